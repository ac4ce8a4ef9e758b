// The browser build played for real: served on 127.0.0.1, opened in Debian's chromium (headless,
// kept off the network), started with a mouse click on its start button, tapped by touch and by
// mouse, looked at, then reloaded to find the profile (coins, best score, a setting) kept in the
// browser's storage. It is an installable app: its manifest is served and valid, its service
// worker controls the page, a reload with the server gone and the page offline still plays with
// the same profile, and a new build replaces the cached one whole. Hiding the page pauses the game.
//
//   node --test tests/web/browser.test.mjs      (after scripts/web --build-only)
//
// QUORVANE_WEB_SITE names the built folder (default build/web/site); screenshots go to
// QUORVANE_WEB_SHOTS (default build/web/test-shots). Two more play it as a slow machine would:
// QUORVANE_WEB_CPU_SLOWDOWN=N runs the page's scripts N times slower, and QUORVANE_WEB_ADS gives
// the ad network's settings (latency=30,duration=1: the first defeats come before the ad).
//
// Every wait is for a condition, with a deadline generous enough for a loaded machine: frames
// come when they come, so nothing here counts on how many arrive in a given time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { startServer } from '../../web/serve.mjs';
import { decodePng, describePicture } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const siteDir = process.env.QUORVANE_WEB_SITE || path.join(root, 'build', 'web', 'site');
const shotsDir = process.env.QUORVANE_WEB_SHOTS || path.join(root, 'build', 'web', 'test-shots');

// Everything the page may reach is this machine: chromium's own services stay off, and any host
// name but the loopback address fails to resolve.
const QUIET_FLAGS = [
  '--disable-quic',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--disable-domain-reliability',
  '--disable-client-side-phishing-detection',
  '--no-pings',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];
// WebGL 2 without a GPU: chromium's software renderer, which --disable-gpu still allows in most
// versions; where it does not any more, SwiftShader is asked for by name.
const GPU_FLAG_SETS = [['--disable-gpu'], ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']];

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir || '.', name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launchWithWebGl2(executablePath, userDataDir) {
  const args = [...QUIET_FLAGS];
  // Chromium's sandbox cannot start for root (CI); for anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let lastRenderer = '';
  for (const gpuFlags of GPU_FLAG_SETS) {
    const browser = await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir,
      args: [...args, ...gpuFlags],
      protocolTimeout: 120000,
    });
    const page = await browser.newPage();
    lastRenderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      return gl ? String(gl.getParameter(gl.RENDERER)) : '';
    });
    await page.close();
    if (lastRenderer) return { browser, gpuFlags, renderer: lastRenderer };
    await browser.close();
  }
  throw new Error('chromium offers no WebGL 2 with any of the software renderers tried');
}

async function waitForGame(page) {
  await page.waitForFunction(() => window.quorvaneReady || window.quorvaneFailure, { timeout: 90000 });
  const failure = await page.evaluate(() => window.quorvaneFailure || null);
  assert.equal(failure, null, `the page reported: ${failure}`);
}

// Frames counted over a stretch of wall-clock time: for a look at the pace only, never for a
// verdict, since a loaded machine may draw a frame a second.
async function framesAdvance(page, ms = 600) {
  const before = await page.evaluate(() => Module.quorvane.frames());
  await sleep(ms);
  const after = await page.evaluate(() => Module.quorvane.frames());
  return after - before;
}

// Waits for `count` more frames: the game has run that often since, and whatever the page handed it
// before (input, a new window size) has been acted on.
async function framesPass(page, count = 3, timeout = 60000) {
  const from = await page.evaluate(() => Module.quorvane.frames());
  await page
    .waitForFunction((f) => Module.quorvane.frames() >= f, { timeout, polling: 20 }, from + count)
    .catch(() => {
      throw new Error(`the frame loop stopped: fewer than ${count} frames in ${timeout} ms`);
    });
}

async function rectOf(page, name) {
  return page.evaluate((n) => Module.quorvane.objectRect(n), name);
}

async function waitUntilShown(page, name, shown, timeout = 30000) {
  await page.waitForFunction((n, s) => (Module.quorvane.objectRect(n) !== null) === s, { timeout, polling: 50 }, name, shown);
}

const sameRect = (a, b) => a && b && Math.abs(a.x - b.x) < 0.5 && Math.abs(a.y - b.y) < 0.5 && Math.abs(a.width - b.width) < 0.5;

// Where the object is once a press at its centre would reach it (the game may be fading a screen
// in, or have a panel over it) and it has stopped moving (panels slide and grow).
async function steadyRect(page, name, timeout = 30000, { shotOnFailure = true } = {}) {
  const deadline = Date.now() + timeout;
  let last = null;
  while (Date.now() < deadline) {
    const r = await page.evaluate((n) => Module.quorvane.clickableRect(n), name);
    if (sameRect(r, last)) return r;
    last = r;
    await sleep(100);
  }
  const shown = await page.evaluate((n) => Module.quorvane.objectRect(n), name);
  if (shotOnFailure) await screenshot(page, `not-clickable-${name}.png`).catch(() => {});
  throw new Error(`${name} did not become clickable in ${timeout} ms (${shown ? 'shown but covered, moving or disabled' : 'not shown'}; see not-clickable-${name}.png)`);
}

// Clicks the object with the mouse once it can be reached and stands still.
async function clickObject(page, name, timeout = 30000, options = {}) {
  const r = await steadyRect(page, name, timeout, options);
  await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
}

// From the defeat panel back to the menu and into a new climb, as a player gets there: the menu
// may first offer its gift (or coins for an advertisement, or ask for a rating), and its play
// button may bring an interstitial advertisement first. Each is taken or closed in turn.
async function climbAgain(page, timeout = 180000) {
  await clickObject(page, 'ReturnButton');
  await waitUntilShown(page, 'ReturnButton', false);
  const deadline = Date.now() + timeout;
  let last = null;
  while (Date.now() < deadline) {
    const seen = await page.evaluate(() => {
      const q = Module.quorvane;
      const ad = q.ad();
      if (ad) return { ad };
      for (const name of ['FreeCoinButton', 'CloseButton', 'PlayButton']) {
        const rect = q.clickableRect(name);
        if (rect) return { name, rect };
      }
      return { climbing: q.objectRect('PlayButton') === null && q.clickableRect('InputArea') !== null };
    });
    if (seen.climbing) return;
    if (seen.ad) {
      if (seen.ad.closeRect) {
        const c = seen.ad.closeRect;
        await page.mouse.click(c.x + c.width / 2, c.y + c.height / 2);
        await page.waitForFunction(() => Module.quorvane.ad() === null, { timeout: 30000, polling: 50 });
        // After an interstitial the game starts the climb by itself a moment later (or, offline,
        // leaves the menu up): a press on the play button meanwhile would start a second one.
        const t0 = await page.evaluate(() => Module.quorvane.gameTime());
        await page.waitForFunction((t) => Module.quorvane.objectRect('PlayButton') === null || Module.quorvane.gameTime() > t + 2,
          { timeout: 60000, polling: 50 }, t0);
      }
      last = null;
    } else if (seen.name && last && last.name === seen.name && sameRect(seen.rect, last.rect)) {
      await page.mouse.click(seen.rect.x + seen.rect.width / 2, seen.rect.y + seen.rect.height / 2);
      await framesPass(page);
      last = null;
    } else {
      last = seen.name ? seen : null;
    }
    await sleep(100);
  }
  await screenshot(page, 'not-climbing.png').catch(() => {});
  throw new Error(`no new climb began within ${timeout} ms of leaving the defeat panel (see not-climbing.png)`);
}

// The page as the browser has it when the tab goes to the background. A tab that is really hidden
// gets no animation frames at all, so its game time would stop whether or not the game pauses;
// here the frames go on, and only the game's own pause can hold its time still.
async function setPageHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await page.waitForFunction((h) => Module.quorvane.paused() === h, { timeout: 30000, polling: 50 }, hidden);
}

async function screenshot(page, name) {
  const frame = await page.$('#frame');
  const png = Buffer.from(await frame.screenshot({ type: 'png' }));
  mkdirSync(shotsDir, { recursive: true });
  writeFileSync(path.join(shotsDir, name), png);
  return describePicture(decodePng(png));
}

const chromium = findOnPath(['chromium', 'chromium-browser']);
const built = (() => {
  try {
    accessSync(path.join(siteDir, 'quorvane.wasm'));
    return true;
  } catch {
    return false;
  }
})();

test('the browser game plays and keeps its profile', {
  skip: !chromium ? 'no chromium on PATH' : !built ? `no build in ${siteDir} (scripts/web --build-only)` : false,
  timeout: 15 * 60 * 1000,
}, async (t) => {
  rmSync(shotsDir, { recursive: true, force: true });
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'quorvane-chromium-'));
  // A copy of the site is served, so that the test can put a next build in its place.
  const servedDir = mkdtempSync(path.join(tmpdir(), 'quorvane-site-'));
  // With their times: the server tells a compressed copy made after its file from a stale one.
  cpSync(siteDir, servedDir, { recursive: true, preserveTimestamps: true });
  let site = await startServer({ root: servedDir });
  const port = Number(new URL(site.url).port);
  const { browser, gpuFlags, renderer } = await launchWithWebGl2(chromium, userDataDir);
  t.diagnostic(`chromium ${await browser.version()} with ${gpuFlags.join(' ')}: ${renderer}`);
  const problems = [];
  let offline = false;
  const analytics = [];
  const consoleLines = [];
  try {
    const page = await browser.newPage();
    // A slow machine on demand: chromium runs the page's scripts this many times slower.
    const slowdown = Number(process.env.QUORVANE_WEB_CPU_SLOWDOWN || 1);
    if (slowdown > 1) await page.emulateCPUThrottling(slowdown);
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1, hasTouch: true });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      const text = message.text();
      if (!text.includes('GL Driver Message')) consoleLines.push(`${message.type()}: ${text}`);
      if (text.startsWith('analytics: ')) analytics.push(text.slice('analytics: '.length));
      // Offline, the clock check's request fails as it should, and chromium says so.
      if (message.type() === 'error' && !(offline && /net::ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(text)))
        problems.push(`console error: ${text}`);
    });
    // The test's own server is the game's time server: the clock check is answered, same origin.
    // QUORVANE_WEB_ADS replaces the ad network's settings: a long latency makes the first defeats
    // come before the advertisement is there, as on a slow machine.
    const ads = process.env.QUORVANE_WEB_ADS || 'latency=0.2,duration=1';
    const query = new URLSearchParams({ seed: '7', ads, 'time-server': site.url });
    // Whether the page asks the browser to keep its storage (headless chromium may say no).
    await page.evaluateOnNewDocument(() => {
      window.quorvanePersistAsked = 0;
      const storage = navigator.storage;
      if (!storage || !storage.persist) return;
      const persist = storage.persist.bind(storage);
      const persisted = storage.persisted.bind(storage);
      storage.persist = () => {
        window.quorvanePersistAsked += 1;
        return persist();
      };
      // Asked afresh, as on a first visit.
      storage.persisted = () => persisted().then(() => false);
    });
    await page.goto(`${site.url}?${query}`, { waitUntil: 'load' });

    await t.test('boots into a phone-shaped canvas that follows the window', async (t) => {
      await waitForGame(page);
      await framesPass(page, 4);
      const measure = () =>
        page.evaluate(() => {
          const c = document.getElementById('canvas');
          const r = c.getBoundingClientRect();
          return { cssWidth: r.width, cssHeight: r.height, width: c.width, height: c.height, dpr: devicePixelRatio };
        });
      const wide = await measure();
      assert.ok(Math.abs(wide.cssHeight - 800) < 1, `fills the height of a wide window: ${JSON.stringify(wide)}`);
      assert.ok(Math.abs(wide.cssWidth / wide.cssHeight - 9 / 16) < 0.01, `upright 9:16: ${JSON.stringify(wide)}`);
      assert.ok(Math.abs(wide.width - wide.cssWidth) <= 1 && Math.abs(wide.height - wide.cssHeight) <= 1, `one pixel per CSS pixel at 1x: ${JSON.stringify(wide)}`);

      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
      await framesPass(page);
      const phone = await measure();
      assert.ok(Math.abs(phone.cssWidth - 390) < 1, `fills the width of a phone: ${JSON.stringify(phone)}`);
      assert.ok(Math.abs(phone.cssWidth / phone.cssHeight - 9 / 16) < 0.01, `still 9:16: ${JSON.stringify(phone)}`);
      // A 3x screen gets a 2x surface.
      assert.ok(Math.abs(phone.width - 2 * phone.cssWidth) <= 1 && Math.abs(phone.height - 2 * phone.cssHeight) <= 1, `sharp at 2x: ${JSON.stringify(phone)}`);
      const shot = await screenshot(page, 'start.png');
      assert.ok(shot.colours >= 16 && shot.brightnessSpread > 8, `the start screen shows something: ${JSON.stringify(shot)}`);
      // The rest plays at one pixel per CSS pixel: software WebGL on a small machine keeps its pace.
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true });
      await framesPass(page);
      const fps = (await framesAdvance(page, 1000));
      t.diagnostic(`${fps} frames a second at ${JSON.stringify(await measure())}`);
    });

    await t.test('is an installable app: the manifest is served and valid', async () => {
      const response = await fetch(new URL('manifest.webmanifest', site.url));
      assert.equal(response.status, 200);
      assert.match(response.headers.get('content-type'), /^application\/manifest\+json/);
      const manifest = await response.json();
      assert.equal(manifest.name, 'Quorvane');
      assert.equal(manifest.display, 'standalone');
      assert.equal(manifest.orientation, 'portrait');
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.equal(await page.evaluate(() => document.querySelector('link[rel=manifest]')?.href), new URL('manifest.webmanifest', site.url).href);
      // Every icon is there, a PNG of the size it claims; a launcher wants 192 and 512.
      const sizes = [];
      for (const icon of manifest.icons) {
        const png = Buffer.from(await (await fetch(new URL(icon.src, site.url))).arrayBuffer());
        const picture = decodePng(png);
        assert.equal(`${picture.width}x${picture.height}`, icon.sizes, icon.src);
        sizes.push(icon.sizes);
      }
      assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `icon sizes: ${sizes}`);
      // A launcher that cuts icons to its own shape has one drawn for that: full bleed, no
      // transparent corner.
      const maskable = manifest.icons.filter((icon) => icon.purpose.split(' ').includes('maskable'));
      assert.ok(maskable.some((icon) => icon.sizes === '512x512'), `a maskable 512 icon: ${JSON.stringify(manifest.icons)}`);
      for (const icon of maskable) {
        const picture = decodePng(Buffer.from(await (await fetch(new URL(icon.src, site.url))).arrayBuffer()));
        const corner = picture.pixels.subarray(0, 4);
        assert.equal(corner[3], 255, `${icon.src} has an opaque corner`);
      }
      // And chromium reads it as we meant it, without complaint.
      const cdp = await page.createCDPSession();
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      await cdp.detach();
      assert.equal(url, new URL('manifest.webmanifest', site.url).href);
      assert.deepEqual(errors, [], 'chromium found faults in the manifest');
      assert.deepEqual(JSON.parse(data), manifest);
    });

    let worker;
    await t.test('the page is described for search and lets the reader zoom', async () => {
      const head = await page.evaluate(() => ({
        description: document.querySelector('meta[name=description]')?.content || '',
        viewport: document.querySelector('meta[name=viewport]')?.content || '',
      }));
      assert.ok(head.description.length >= 50, `a description of the game: ${head.description}`);
      assert.doesNotMatch(head.viewport, /user-scalable|maximum-scale/, 'zoom is not locked');
      // The coins live in the browser's storage: the page asks for it to be kept.
      await page.waitForFunction(() => window.quorvanePersistAsked > 0, { timeout: 30000, polling: 50 });
    });

    await t.test('the server hands out the build\'s compressed copies to a browser that takes them', async () => {
      const { request } = await import('node:http');
      const get = (file, acceptEncoding) => new Promise((resolve, reject) => {
        const headers = acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding };
        request(new URL(file, site.url), { headers }, (response) => {
          const chunks = [];
          response.on('data', (c) => chunks.push(c));
          response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks), status: response.statusCode }));
        }).on('error', reject).end();
      });
      const { brotliDecompressSync, gunzipSync } = await import('node:zlib');
      const plain = readFileSync(path.join(servedDir, 'quorvane.wasm'));
      const cases = [
        { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
        { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
        { accept: 'br;q=0, gzip;q=1', encoding: 'gzip', decode: gunzipSync },
        { accept: null, encoding: undefined, decode: (b) => b },
      ];
      for (const c of cases) {
        const got = await get('quorvane.wasm', c.accept);
        assert.equal(got.status, 200);
        assert.equal(got.headers['content-encoding'], c.encoding, `Accept-Encoding: ${c.accept}`);
        assert.equal(got.headers['vary'], 'Accept-Encoding');
        assert.equal(got.headers['content-type'], 'application/wasm');
        assert.equal(Number(got.headers['content-length']), got.body.length);
        assert.ok(c.decode(got.body).equals(plain), `the ${c.encoding || 'plain'} copy is the program`);
      }
      // A file changed after its copies were made goes out itself, never the stale copy.
      const manifestFile = path.join(servedDir, 'manifest.webmanifest');
      const later = new Date(Date.now() + 60000);
      utimesSync(manifestFile, later, later);
      const changed = await get('manifest.webmanifest', 'br, gzip');
      assert.equal(changed.headers['content-encoding'], undefined, 'a stale copy went out');
      assert.ok(changed.body.equals(readFileSync(manifestFile)));
      // Pictures and sounds are compressed already: they go as they are.
      const ogg = await get('audio/Music.ogg', 'br');
      assert.equal(ogg.headers['content-encoding'], undefined);
      assert.equal(ogg.headers['content-type'], 'audio/ogg');
    });

    await t.test('the page is controlled by its service worker, which holds the whole build', async () => {
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000, polling: 100 });
      worker = await page.evaluate(async () => {
        const names = (await caches.keys()).filter((n) => n.startsWith('quorvane-'));
        const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
        return { script: navigator.serviceWorker.controller.scriptURL, caches: names, files };
      });
      assert.equal(worker.script, new URL('sw.js', site.url).href);
      assert.equal(worker.caches.length, 1, `one cache of the game's: ${worker.caches}`);
      for (const file of ['/index.html', '/quorvane.js', '/quorvane.wasm', '/quorvane.data', '/manifest.webmanifest',
                          '/audio/sounds.json', '/audio/Music.ogg', '/audio/Jump.ogg'])
        assert.ok(worker.files.includes(file), `${file} is cached: ${worker.files}`);
    });

    await t.test('the start button takes a mouse click', async () => {
      const clicks = await page.evaluate(() => Module.quorvane.clicks());
      await clickObject(page, 'StartButton');
      await waitUntilShown(page, 'StartButton', false);
      assert.equal(await page.evaluate(() => Module.quorvane.clicks()), clicks + 1);
      // The click let the page's audio start: the tune plays.
      await page.waitForFunction(() => Module.quorvane.soundsPlaying() > 0, { timeout: 30000, polling: 100 });
    });

    let musicSetting;
    await t.test('the settings panel switches the music off', async () => {
      // A setting the player changes through the game's own buttons, so the reload below has a
      // value to find that differs from the default whatever the play earns.
      const before = await page.evaluate(() => Module.quorvane.prefInt('GameMusic', -1));
      await clickObject(page, 'SettingButton');
      await clickObject(page, 'MusicButton');
      await page.waitForFunction((m) => Module.quorvane.prefInt('GameMusic', -1) !== m, { timeout: 30000 }, before);
      musicSetting = await page.evaluate(() => Module.quorvane.prefInt('GameMusic', -1));
      await clickObject(page, 'SettingButton');
      await waitUntilShown(page, 'MusicButton', false);
    });

    await t.test('the jump hint speaks of the pointer: a click at a desk, a tap on a phone', async () => {
      const { fine, hint } = await page.evaluate(() => ({
        fine: matchMedia('(pointer: fine)').matches,
        hint: Module.quorvane.objectText('InfoText'),
      }));
      assert.equal(hint, fine ? 'Click or press Space to jump' : 'Tap anywhere to jump');
    });

    await t.test('touch and mouse both tap, once each', async () => {
      await page.waitForFunction(() => Module.quorvane.clickableRect('InputArea'), { timeout: 30000, polling: 50 });
      const field = await rectOf(page, 'InputArea');
      const at = { x: field.x + field.width / 2, y: field.y + field.height * 0.6 };
      const clicks = await page.evaluate(() => Module.quorvane.clicks());
      // Whatever else a press brings (a touch's emulated mouse events) has come once frames have.
      await page.touchscreen.tap(at.x, at.y);
      await framesPass(page);
      assert.equal(await page.evaluate(() => Module.quorvane.clicks()), clicks + 1, 'a touch is one tap, not a tap and a mouse click');
      await page.mouse.click(at.x, at.y);
      await framesPass(page);
      assert.equal(await page.evaluate(() => Module.quorvane.clicks()), clicks + 2);
      // Play a little, until a trap ends the climb: a tap on the defeat panel would press one of
      // its buttons.
      for (let i = 0; i < 12 && !(await rectOf(page, 'ReturnButton')); ++i) {
        if (i % 2) await page.touchscreen.tap(at.x, at.y);
        else await page.mouse.click(at.x, at.y);
        await sleep(350);
      }
      await framesPass(page, 1);
    });

    await t.test('draws the game, not a blank canvas', async () => {
      const shot = await screenshot(page, 'play.png');
      assert.ok(shot.colours >= 16, `too few colours for a game frame: ${JSON.stringify(shot)}`);
      assert.ok(shot.brightnessSpread > 8, `no contrast in the frame: ${JSON.stringify(shot)}`);
    });

    await t.test('a rewarded advertisement shows over the game and closes with its control', async (t) => {
      // Left alone, the climber soon meets a trap; the defeat panel offers to go on for an ad. The
      // ad is there once the game has found its time server (ours) and the ad has loaded, and the
      // panel decides when it opens: after a defeat that comes sooner (a slow machine gets there
      // first) the test goes back to the menu and climbs again.
      let offered = false;
      for (let defeat = 1; defeat <= 6 && !offered; ++defeat) {
        await waitUntilShown(page, 'ReturnButton', true, 120000);
        // Once the panel stands still its ads button is as it stays.
        await steadyRect(page, 'ReturnButton');
        offered = (await page.evaluate(() => Module.quorvane.clickableRect('PlayForAdsButton'))) !== null;
        if (offered) {
          await clickObject(page, 'PlayForAdsButton');
        } else {
          t.diagnostic(`defeat ${defeat} came before the advertisement was there: back to the menu, climbing again`);
          await climbAgain(page);
        }
      }
      assert.ok(offered, 'the defeat panel never offered an advertisement');
      await page.waitForFunction(() => Module.quorvane.ad() !== null, { timeout: 30000, polling: 50 });
      // While it shows, a click on the game under it does nothing: the defeat panel stays up and
      // its menu button does not take the player to the menu.
      const menu = await rectOf(page, 'ReturnButton');
      assert.ok(menu, 'the defeat panel is under the advertisement');
      const clicks = await page.evaluate(() => Module.quorvane.clicks());
      await page.mouse.click(menu.x + menu.width / 2, menu.y + menu.height / 2);
      await page.waitForFunction((c) => Module.quorvane.clicks() > c, { timeout: 30000, polling: 20 }, clicks);
      await framesPass(page);
      assert.ok(await rectOf(page, 'ReturnButton'), 'the click went through the advertisement: the defeat panel went');
      assert.equal(await rectOf(page, 'PlayButton'), null, 'the click went through the advertisement: the menu came');
      // Watched to the end, it pays; then its close control takes it away.
      await page.waitForFunction(() => Module.quorvane.ad()?.rewarded, { timeout: 60000, polling: 50 });
      const close = (await page.evaluate(() => Module.quorvane.ad())).closeRect;
      assert.ok(close, 'the close control is up');
      const shot = await screenshot(page, 'advertisement.png');
      assert.ok(shot.colours >= 8, `the advertisement is drawn: ${JSON.stringify(shot)}`);
      await page.mouse.click(close.x + close.width / 2, close.y + close.height / 2);
      await page.waitForFunction(() => Module.quorvane.ad() === null, { timeout: 30000, polling: 50 });
      // Rewarded: the climb goes on from the same floor.
      await waitUntilShown(page, 'ReturnButton', false, 60000);
    });

    await t.test('coins, best score and a setting survive a reload', async () => {
      // Left alone, the climber soon meets a trap, and on the defeat panel the profile holds still.
      // In a browser frames come when they come, so the climb can run on for a while: after 20 s the
      // settings panel pauses it instead (unless a trap got there first), which holds it just as still.
      try {
        await waitUntilShown(page, 'ReturnButton', true, 20000);
      } catch {
        try {
          await clickObject(page, 'SettingButton', 30000, { shotOnFailure: false });
          await waitUntilShown(page, 'MusicButton', true);
        } catch {
          await waitUntilShown(page, 'ReturnButton', true, 30000);
        }
      }
      const kept = await page.evaluate(() => ({
        coins: Module.quorvane.prefInt('Coins', 0),
        best: Module.quorvane.prefInt('Score_best', 0),
        music: Module.quorvane.prefInt('GameMusic', -1),
      }));
      t.diagnostic(`before the reload: ${JSON.stringify(kept)}`);
      assert.equal(kept.music, musicSetting);
      await page.evaluate(() => Module.whenProfileSaved());

      await page.reload({ waitUntil: 'load' });
      await waitForGame(page);
      const found = await page.evaluate(() => ({
        coins: Module.quorvane.prefInt('Coins', 0),
        best: Module.quorvane.prefInt('Score_best', 0),
        music: Module.quorvane.prefInt('GameMusic', -1),
      }));
      assert.deepEqual(found, kept);
      const shot = await screenshot(page, 'after-reload.png');
      assert.ok(shot.colours >= 16, `the reloaded page shows the game: ${JSON.stringify(shot)}`);
      // And the game shows them once it starts, before a coin more is picked up.
      await clickObject(page, 'StartButton');
      // Both are read at the moment the coins show as expected: a coin picked up a little later
      // must not count against it.
      const shown = await page
        .waitForFunction((c) => {
          const now = { coins: Module.quorvane.objectText('CoinsValue'), best: Module.quorvane.objectText('BestValue') };
          return now.coins === c && now;
        }, { timeout: 30000, polling: 50 }, String(found.coins))
        .then((handle) => handle.jsonValue())
        .catch(() => page.evaluate(() => ({ coins: Module.quorvane.objectText('CoinsValue'), best: Module.quorvane.objectText('BestValue') })));
      t.diagnostic(`shown after the reload: ${JSON.stringify(shown)}`);
      assert.equal(shown.coins, String(found.coins), 'coins shown');
      assert.match(shown.best, new RegExp(`(^|\\D)${found.best}$`), 'best score shown');
      await screenshot(page, 'after-reload-start.png');
    });

    await t.test('hiding the page stops game time, and showing it again resumes', async () => {
      // The reload above left a run going: its time moves.
      const start = await page.evaluate(() => Module.quorvane.gameTime());
      await page.waitForFunction((t0) => Module.quorvane.gameTime() > t0 + 0.2, { timeout: 60000, polling: 50 }, start);
      await setPageHidden(page, true);
      try {
        const hiddenAt = await page.evaluate(() => Module.quorvane.gameTime());
        // Frames still come, so only the pause can stop the time.
        await framesPass(page, 20);
        const state = await page.evaluate(() => ({ time: Module.quorvane.gameTime(), paused: Module.quorvane.paused() }));
        assert.equal(state.time, hiddenAt, 'game time stands still while hidden');
        assert.equal(state.paused, true, 'the game says it is paused');
      } finally {
        await setPageHidden(page, false);
      }
      const shownAt = await page.evaluate(() => Module.quorvane.gameTime());
      await page.waitForFunction((t0) => Module.quorvane.gameTime() > t0 + 0.2, { timeout: 60000, polling: 50 }, shownAt);
    });

    await t.test('a window that loses the focus stands the game still until it gets it back', async () => {
      const start = await page.evaluate(() => Module.quorvane.gameTime());
      await page.waitForFunction((t0) => Module.quorvane.gameTime() > t0 + 0.2, { timeout: 60000, polling: 50 }, start);
      // A blur on an element inside the page is not the window's.
      await page.evaluate(() => document.getElementById('canvas').dispatchEvent(new FocusEvent('blur')));
      await framesPass(page, 5);
      assert.equal(await page.evaluate(() => Module.quorvane.paused()), false, 'an element losing the focus pauses nothing');
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await page.waitForFunction(() => Module.quorvane.paused(), { timeout: 30000, polling: 50 });
      const blurredAt = await page.evaluate(() => Module.quorvane.gameTime());
      await framesPass(page, 20);
      assert.equal(await page.evaluate(() => Module.quorvane.gameTime()), blurredAt, 'game time stands still without the focus');
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
      await page.waitForFunction(() => !Module.quorvane.paused(), { timeout: 30000, polling: 50 });
      await page.waitForFunction((t0) => Module.quorvane.gameTime() > t0 + 0.2, { timeout: 60000, polling: 50 }, blurredAt);
    });

    await t.test('offline, with the server gone, a reload starts, plays and keeps the profile', async () => {
      // The run the earlier subtests left going could pick up a coin between reading the profile and
      // the reload; a hidden page holds it still. The reload brings a new document, shown.
      await setPageHidden(page, true);
      await page.evaluate(() => Module.whenProfileSaved());
      const kept = await page.evaluate(() => ({
        coins: Module.quorvane.prefInt('Coins', 0),
        best: Module.quorvane.prefInt('Score_best', 0),
        music: Module.quorvane.prefInt('GameMusic', -1),
      }));
      await page.evaluate(() => Module.whenProfileSaved());
      await site.close();
      offline = true;
      await page.setOfflineMode(true);
      try {
        await page.reload({ waitUntil: 'load' });
        await waitForGame(page);
        assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'served by the worker');
        const found = await page.evaluate(() => ({
          coins: Module.quorvane.prefInt('Coins', 0),
          best: Module.quorvane.prefInt('Score_best', 0),
          music: Module.quorvane.prefInt('GameMusic', -1),
        }));
        assert.deepEqual(found, kept);
        await clickObject(page, 'StartButton');
        await waitUntilShown(page, 'StartButton', false);
        await page.waitForFunction(() => Module.quorvane.clickableRect('InputArea'), { timeout: 30000, polling: 50 });
        const field = await rectOf(page, 'InputArea');
        const clicks = await page.evaluate(() => Module.quorvane.clicks());
        for (let i = 0; i < 4; ++i) {
          await page.touchscreen.tap(field.x + field.width / 2, field.y + field.height * 0.6);
          await sleep(300);
        }
        assert.ok((await page.evaluate(() => Module.quorvane.clicks())) >= clicks + 4, 'the taps reach the game');
        await framesPass(page, 1);
        const shot = await screenshot(page, 'offline.png');
        assert.ok(shot.colours >= 16 && shot.brightnessSpread > 8, `the offline game is drawn: ${JSON.stringify(shot)}`);
      } finally {
        await page.setOfflineMode(false);
        offline = false;
        site = await startServer({ root: servedDir, port });
      }
    });

    await t.test('a new build replaces the cached one whole', async () => {
      // The next build: another page, so another version of the worker.
      const page1 = path.join(servedDir, 'index.html');
      writeFileSync(page1, readFileSync(page1, 'utf8').replace('</body>', '<!-- the next build -->\n</body>'));
      const sw = path.join(servedDir, 'sw.js');
      const next = `${worker.caches[0].slice('quorvane-'.length)}-next`;
      writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*';/, `const VERSION = '${next}';`));
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(
        async (name) => JSON.stringify((await caches.keys()).filter((n) => n.startsWith('quorvane-'))) === JSON.stringify([name]),
        { timeout: 60000, polling: 200 }, `quorvane-${next}`);
      await page.reload({ waitUntil: 'load' });
      await waitForGame(page);
      assert.ok(await page.evaluate(() => document.body.innerHTML.includes('the next build')), 'the reload shows the next build');
    });

    await t.test('analytics go to the console as JSON lines', () => {
      for (const line of analytics) {
        const event = JSON.parse(line);
        assert.equal(typeof event.name, 'string');
        assert.match(event.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      }
      t.diagnostic(`${analytics.length} analytics events`);
    });

    assert.deepEqual(problems, [], 'no errors on the page');

    await t.test('a second tab on the profile says it is in use, and starts once the first tab goes', async () => {
      const second = await browser.newPage();
      try {
        await second.goto(`${site.url}?seed=7&offline`, { waitUntil: 'load' });
        await second.waitForFunction(() => window.quorvaneProfileInUse || window.quorvaneReady || window.quorvaneFailure, { timeout: 90000 });
        const said = await second.evaluate(() => ({
          message: window.quorvaneProfileInUse || '',
          shown: !document.getElementById('notice').classList.contains('gone'),
          text: document.getElementById('status').textContent,
          ready: window.quorvaneReady || false,
        }));
        assert.match(said.message, /^profile http:\/\/127\.0\.0\.1:\d+ is in use by another Quorvane \(another tab\)/);
        assert.ok(said.shown && said.text === said.message, `said on the page: ${JSON.stringify(said)}`);
        assert.equal(said.ready, false, 'the second tab does not play on the profile in use');
        await screenshot(second, 'profile-in-use.png');

        // The first tab is closed: the second one takes the profile and plays, with the coins it left.
        const coins = await page.evaluate(() => window.Module.quorvane.prefInt('Coins', -1));
        await page.close();
        await waitForGame(second);
        assert.equal(await second.evaluate(() => document.getElementById('notice').classList.contains('gone')), true, 'the notice goes');
        assert.equal(await second.evaluate(() => window.Module.quorvane.prefInt('Coins', -1)), coins);
      } finally {
        await second.close();
      }
    });

    await t.test('a page address the game cannot take is a clear message, not a blank page', async () => {
      const other = await browser.newPage();
      try {
        await other.goto(`${site.url}?ads=fill=2`, { waitUntil: 'load' });
        await other.waitForFunction(() => window.quorvaneReady || window.quorvaneFailure, { timeout: 90000 });
        const failure = await other.evaluate(() => window.quorvaneFailure || '');
        assert.match(failure, /--ads: 'fill=2': must be from 0 to 1/);
        assert.equal(await other.evaluate(() => document.getElementById('notice').classList.contains('gone')), false, 'the message is shown');
      } finally {
        await other.close();
      }
    });
  } finally {
    // What the page said, beside the screenshots, for a look when something went wrong.
    mkdirSync(shotsDir, { recursive: true });
    writeFileSync(path.join(shotsDir, 'console.txt'), consoleLines.join('\n') + '\n');
    await browser.close();
    await site.close();
    rmSync(userDataDir, { recursive: true, force: true });
    rmSync(servedDir, { recursive: true, force: true });
  }
});
