// The page side of the browser front end, linked into quorvane.js. The profile folder, the page's
// input listeners and the messages the game shows outside its canvas.
mergeInto(LibraryManager.library, {
  $QuorvanePage__deps: ['$FS', '$IDBFS'],
  $QuorvanePage__postset: 'Module["whenProfileSaved"] = function() { return QuorvanePage.whenSaved(); };',
  $QuorvanePage: {
    saving: false,
    saveAgain: false,
    waiting: [],
    listeners: null,

    save: function() {
      if (QuorvanePage.saving) {
        QuorvanePage.saveAgain = true;
        return;
      }
      QuorvanePage.saving = true;
      FS.syncfs(false, function(error) {
        if (error) console.error('quorvane: the profile could not be saved to the browser storage: ' + error);
        QuorvanePage.saving = false;
        if (QuorvanePage.saveAgain) {
          QuorvanePage.saveAgain = false;
          QuorvanePage.save();
          return;
        }
        var waiting = QuorvanePage.waiting;
        QuorvanePage.waiting = [];
        waiting.forEach(function(resolve) { resolve(); });
      });
    },

    // Resolves once every write made so far is in IndexedDB.
    whenSaved: function() {
      if (!QuorvanePage.saving) return Promise.resolve();
      return new Promise(function(resolve) { QuorvanePage.waiting.push(resolve); });
    },

    keyName: function(event) {
      switch (event.key) {
        case ' ': case 'Spacebar': return 'space';
        case 'Enter': return 'enter';
        case 'Escape': case 'Esc': return 'escape';
        case 'ArrowUp': return 'up';
        case 'ArrowDown': return 'down';
        case 'ArrowLeft': return 'left';
        case 'ArrowRight': return 'right';
        case 'Backspace': return 'backspace';
        case 'Tab': return 'tab';
      }
      if (/^F([1-9]|1[0-2])$/.test(event.key)) return event.key.toLowerCase();
      if (/^[a-zA-Z0-9]$/.test(event.key)) return event.key.toLowerCase();
      return '';
    },
  },

  quorvane_web_listen__deps: ['$QuorvanePage'],
  quorvane_web_listen: function(canvasPointer) {
    var canvas = Module['canvas'];
    var page = QuorvanePage;
    if (page.listeners) {
      page.listeners.forEach(function(l) { l.target.removeEventListener(l.type, l.handler, true); });
      page.listeners = null;
    }
    if (!canvasPointer) return;
    var pointer = Module['cwrap']('QuorvaneWebPointer', null, ['number', 'number', 'number', 'number', 'number', 'number']);
    var key = Module['cwrap']('QuorvaneWebKey', null, ['string']);
    var visibility = Module['cwrap']('QuorvaneWebVisibility', null, ['number']);
    function position(event) {
      var rect = canvas.getBoundingClientRect();
      return [event.clientX - rect.left, event.clientY - rect.top];
    }
    function send(kind) {
      return function(event) {
        if (!event.isPrimary) return;
        var p = position(event);
        if (kind === 0) {
          // Releases outside the canvas still come here, so no press is left hanging.
          try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
        }
        var button = event.button === 2 ? 1 : event.button === 0 || event.button === -1 ? 0 : -1;
        pointer(kind, event.pointerId, button, p[0], p[1]);
        if (kind !== 2) event.preventDefault();
      };
    }
    var listeners = [
      {target: canvas, type: 'pointerdown', handler: send(0)},
      {target: canvas, type: 'pointerup', handler: send(1)},
      {target: canvas, type: 'pointercancel', handler: send(3)},
      {target: canvas, type: 'pointermove', handler: send(2)},
      {target: canvas, type: 'contextmenu', handler: function(e) { e.preventDefault(); }},
      {target: window, type: 'keydown', handler: function(event) {
        var name = page.keyName(event);
        if (!name || event.repeat || event.ctrlKey || event.metaKey || event.altKey) return;
        key(name);
        // Space and the arrows would scroll the page.
        if (name === 'space' || name === 'up' || name === 'down' || name === 'left' || name === 'right') event.preventDefault();
      }},
    ];
    // A hidden page is an app in the background: the game stands still until it is shown again.
    // So is a window that lost the focus to another: playing on under it would be a death the
    // player never saw. Only a blur counts, not a page that never had the focus (a test's, a
    // frame's): the game starts playing.
    var blurred = false;
    function away() { visibility(document.hidden || blurred ? 1 : 0); }
    listeners.push({target: document, type: 'visibilitychange', handler: away});
    listeners.push({target: window, type: 'blur', handler: function(event) {
      if (event.target !== window) return;
      blurred = true;
      away();
    }});
    listeners.push({target: window, type: 'focus', handler: function(event) {
      if (event.target !== window) return;
      blurred = false;
      away();
    }});
    listeners.forEach(function(l) { l.target.addEventListener(l.type, l.handler, true); });
    page.listeners = listeners;
    if (document.hidden) visibility(1);
  },

  quorvane_web_save_profile__deps: ['$QuorvanePage'],
  quorvane_web_save_profile: function() { QuorvanePage.save(); },

  quorvane_web_show_error: function(text, length) {
    var message = UTF8ToString(text, length);
    console.error('quorvane: ' + message);
    if (Module['showError']) Module['showError'](message);
  },

  // A span of the boot in the page's performance timeline ("quorvane-boot-NAME"), beside the
  // browser's own long tasks.
  quorvane_web_measure: function(name, start, end) {
    if (typeof performance === 'object' && performance.measure)
      try { performance.measure('quorvane-boot-' + UTF8ToString(name), {start: start, end: end}); } catch (e) {}
  },

  // A desk's browser has a fine pointer; a phone's a coarse one (its finger).
  quorvane_web_fine_pointer: function() {
    return typeof matchMedia === 'function' && matchMedia('(pointer: fine)').matches ? 1 : 0;
  },

  quorvane_web_first_frame: function() {
    if (typeof performance === 'object' && performance.mark) performance.mark('quorvane-first-frame');
    window.quorvaneFirstFrame = performance.now();
  },

  // The sounds come after the game's first frame, so that it waits for none of them: the list the
  // build wrote (audio/sounds.json), then each file, into the sound folder, told to the game as it
  // lands. One that fails stays silent; the game plays on.
  quorvane_web_fetch_sounds__deps: ['$FS'],
  quorvane_web_fetch_sounds: function(folderPointer) {
    var folder = UTF8ToString(folderPointer);
    var arrived = Module['cwrap']('QuorvaneWebSoundArrived', null, ['string']);
    var done = Module['cwrap']('QuorvaneWebSoundsDone', null, []);
    try { FS.mkdir(folder); } catch (e) {}
    function get(name, as) {
      return fetch('audio/' + encodeURIComponent(name)).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response[as]();
      });
    }
    // A short Ogg clip is decoded by the browser, off the page's thread, and handed over as 16-bit
    // PCM WAV, which the game reads as it is: decoded by the game, a clip would hold the thread for
    // tens of milliseconds (four times that on a phone). Long clips (WebAudio::StreamAboveSeconds)
    // stay Ogg, decoded bit by bit as they play; so does any clip the browser cannot decode.
    var streamAboveSeconds = 8;
    var decoder = typeof OfflineAudioContext === 'function' ? new OfflineAudioContext(1, 1, 44100) : null;
    function asWav(audio) {
      var channels = audio.numberOfChannels, frames = audio.length;
      var view = new DataView(new ArrayBuffer(44 + frames * channels * 2));
      function text(at, word) { for (var i = 0; i < 4; ++i) view.setUint8(at + i, word.charCodeAt(i)); }
      text(0, 'RIFF'); view.setUint32(4, 36 + frames * channels * 2, true); text(8, 'WAVE');
      text(12, 'fmt '); view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, channels, true);
      view.setUint32(24, audio.sampleRate, true); view.setUint32(28, audio.sampleRate * channels * 2, true);
      view.setUint16(32, channels * 2, true); view.setUint16(34, 16, true);
      text(36, 'data'); view.setUint32(40, frames * channels * 2, true);
      var data = [];
      for (var c = 0; c < channels; ++c) data.push(audio.getChannelData(c));
      for (var f = 0, at = 44; f < frames; ++f)
        for (var c = 0; c < channels; ++c, at += 2) {
          var v = Math.max(-1, Math.min(1, data[c][f]));
          view.setInt16(at, v < 0 ? v * 0x8000 : v * 0x7FFF, true);
        }
      return new Uint8Array(view.buffer);
    }
    function land(name, bytes) {
      var ogg = /\.ogg$/i.test(name);
      if (!ogg || !decoder) return Promise.resolve([name, new Uint8Array(bytes)]);
      // decodeAudioData takes the buffer it is given: the game's copy goes separately.
      var original = new Uint8Array(bytes.slice(0));
      return decoder.decodeAudioData(bytes).then(function(audio) {
        if (audio.duration > streamAboveSeconds || audio.numberOfChannels > 2) return [name, original];
        return [name.replace(/\.ogg$/i, '.wav'), asWav(audio)];
      }, function() { return [name, original]; });
    }
    get('sounds.json', 'json').then(function(names) {
      return Promise.all(names.map(function(name) {
        return get(name, 'arrayBuffer').then(function(bytes) {
          return land(name, bytes);
        }).then(function(landed) {
          FS.writeFile(folder + '/' + landed[0], landed[1]);
          arrived(landed[0]);
        }).catch(function(error) {
          console.warn('quorvane: the sound ' + name + ' did not come (' + error.message + '); it stays silent');
        });
      }));
    }).catch(function(error) {
      console.warn('quorvane: no sounds (' + error.message + ')');
    }).then(function() {
      done();
      if (Module['onSoundsFetched']) Module['onSoundsFetched']();
    });
  },

  quorvane_web_ready: function() {
    if (Module['onGameReady']) Module['onGameReady']();
  },

  quorvane_web_analytics: function(text, length) {
    console.info('analytics: ' + UTF8ToString(text, length));
  },

});
