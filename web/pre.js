// Runs inside quorvane.js before anything else of ours. The profile folder is mounted from the
// browser's IndexedDB and read in before main, so the game's first look at its store sees what was
// saved last time.
//
// One game per profile: every tab of a site shares its storage, so two tabs playing at once would
// each save over the other's coins. The first tab holds the Web Lock "quorvane-profile" for as long
// as it lives; a later tab says so on its page and waits, and starts by itself once the lock is free.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('quorvane-profile');
  function load() {
    FS.syncfs(true, function(error) {
      if (error) console.error('quorvane: the saved profile could not be read from the browser storage: ' + error);
      removeRunDependency('quorvane-profile');
    });
  }
  var locks = typeof navigator === 'object' && navigator.locks;
  if (!locks) {
    console.warn('quorvane: this browser has no Web Locks; two tabs could play on one profile');
    load();
    return;
  }
  var forever = function() { return new Promise(function() {}); };
  locks.request('quorvane-profile', {ifAvailable: true}, function(lock) {
    if (lock) {
      load();
      return forever();
    }
    var message = 'profile ' + location.origin + ' is in use by another Quorvane (another tab). ' +
                  'Close that tab and this one starts.';
    console.warn('quorvane: ' + message);
    if (Module['showProfileInUse']) Module['showProfileInUse'](message);
    locks.request('quorvane-profile', function() {
      if (Module['profileFree']) Module['profileFree']();
      load();
      return forever();
    });
  });
});

// For the page and for tests that drive it: a look at the running game.
Module['onRuntimeInitialized'] = (function(previous) {
  return function() {
    var objectRect = Module['cwrap']('QuorvaneWebObjectRect', 'number', ['string', 'number', 'number']);
    var adState = Module['cwrap']('QuorvaneWebAd', 'number', ['number']);
    // Calls `fill` with room for a rectangle in canvas pixels; answers it in CSS pixels of the page,
    // or null when `fill` answers 0.
    function pageRect(fill, extra) {
      var buffer = Module['_malloc'](16);
      try {
        var answer = fill(buffer);
        if (!answer) return null;
        var f = Module['HEAPF32'].subarray(buffer >> 2, (buffer >> 2) + 4);
        var canvas = Module['canvas'];
        var box = canvas.getBoundingClientRect();
        var sx = box.width / canvas.width, sy = box.height / canvas.height;
        var r = {x: box.left + f[0] * sx, y: box.top + f[1] * sy, width: f[2] * sx, height: f[3] * sy};
        return extra ? extra(answer, r) : r;
      } finally {
        Module['_free'](buffer);
      }
    }
    function rect(name, reachable) {
      return pageRect(function(buffer) { return objectRect(name, reachable ? 1 : 0, buffer); });
    }
    Module['quorvane'] = {
      // The stored int under `key`, or `fallback` when there is none.
      prefInt: Module['cwrap']('QuorvaneWebPrefInt', 'number', ['string', 'number']),
      frames: Module['cwrap']('QuorvaneWebFrames', 'number', []),
      // Game time in seconds, and whether the game stands still (page hidden, or an ad over it).
      gameTime: Module['cwrap']('QuorvaneWebGameTime', 'number', []),
      paused: function() { return Module['_QuorvaneWebPaused']() !== 0; },
      // Clicks and taps the page has handed to the game.
      clicks: Module['cwrap']('QuorvaneWebClicks', 'number', []),
      // Sounds playing now.
      soundsPlaying: Module['cwrap']('QuorvaneWebSoundsPlaying', 'number', []),
      // The text the named object shows ('' when it is not shown).
      objectText: Module['cwrap']('QuorvaneWebObjectText', 'string', ['string']),
      // Where the named user-interface object is shown, in CSS pixels of the page; null when it is not.
      objectRect: function(name) { return rect(name, false); },
      // The same, only while a press at its centre would reach it (nothing covers it, it is enabled).
      clickableRect: function(name) { return rect(name, true); },
      // The full-screen advertisement showing, or null: {closeRect (null until it may be closed),
      // rewarded (it has paid)}.
      ad: function() {
        return pageRect(adState, function(answer, r) {
          return {closeRect: answer & 2 ? r : null, rewarded: (answer & 4) !== 0};
        });
      },
    };
    if (previous) previous();
  };
})(Module['onRuntimeInitialized']);
