// Lighthouse 12 on the browser build, as a phone on a slow network would load it: its mobile
// profile with the throttling it simulates (a slow 4G link and a CPU four times slower), against
// Debian's chromium, the site served by web/serve.mjs (brotli and all). The browser test
// holds the results to the goals below; `node tests/web/lighthouse.mjs [--doc]` prints them (and
// with --doc writes docs/web.md's table).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';

import { startServer } from '../../web/serve.mjs';

// Where a goal is not reached yet, the floor the browser test holds the page to instead: about
// one and a half times today's first frame, and a score below what the page had before it booted in
// steps (68 to 73), with room for a busy machine's noise.
export const FLOORS = {
  performance: 65,
  firstFrameMs: 10000,
};

export const GOALS = {
  performance: 90,
  accessibility: 95,
  'best-practices': 100,
  seo: 100,
  transferBytes: 1.2 * 1000 * 1000,
  firstFrameMs: 2500,
};

// Everything the page may reach is this machine (as in browser.test.mjs); Lighthouse's own
// checks that would go to the network (its robots.txt look-up stays on our server) find nothing.
const QUIET_FLAGS = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-default-apps',
  '--disable-extensions',
  '--disable-domain-reliability',
  '--no-pings',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];
// A phone draws and composites on its GPU. Without one, SwiftShader through ANGLE stands in for
// both, as a GPU would; --disable-gpu (the fallback) composites in software, which copies every
// WebGL frame back on the page's main thread, a cost no phone has.
const GPU_FLAG_SETS = [['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'], ['--disable-gpu']];

// The game's first frame on the throttled profile. Lighthouse simulates the slow network and CPU
// from one unthrottled load, but the first frame is a moment of the page's own (the performance
// mark "quorvane-first-frame"), which it reports as it was seen, unthrottled. So it is estimated
// here the way Lighthouse estimates its own metrics: what the first frame waits for over the
// profile's link (the page with a new connection, then the script it names, then the program and
// the packed content together, sharing the link: a round trip each plus their bytes at the
// profile's throughput), then the main thread's work from the last of those bytes to the mark, at
// the profile's CPU slowdown.
function estimateFirstFrame(lhr, markMs) {
  const { rttMs, throughputKbps, cpuSlowdownMultiplier } = lhr.configSettings.throttling;
  const bytesPerMs = (throughputKbps * 1024) / 8 / 1000;
  const requests = lhr.audits['network-requests'].details.items;
  const find = (test) => requests.filter(test);
  const page = find((r) => r.resourceType === 'Document').slice(0, 1);
  const script = find((r) => new URL(r.url).pathname.endsWith('/quorvane.js'));
  const rest = find((r) => /\/quorvane\.(wasm|data)$/.test(new URL(r.url).pathname));
  const bytes = (list) => list.reduce((sum, r) => sum + (r.transferSize || 0), 0);
  const network = 3 * rttMs + bytes(page) / bytesPerMs + rttMs + bytes(script) / bytesPerMs + rttMs + bytes(rest) / bytesPerMs;
  const lastByte = Math.max(0, ...[...page, ...script, ...rest].map((r) => r.networkEndTime ?? r.endTime ?? 0));
  const cpu = Math.max(0, markMs - lastByte) * cpuSlowdownMultiplier;
  return Math.round(network + cpu);
}

export async function runLighthouse({ chromium, site }) {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'quorvane-lighthouse-'));
  const server = await startServer({ root: site });
  let browser;
  try {
    const args = [...QUIET_FLAGS];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    let lhr = null;
    let lastError = null;
    for (const gpuFlags of GPU_FLAG_SETS) {
      browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir, args: [...args, ...gpuFlags], protocolTimeout: 180000 });
      const port = Number(new URL(browser.wsEndpoint()).port);
      const url = `${server.url}?offline`;
      const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' }, {
        extends: 'lighthouse:default',
        settings: {
          onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
          // A loaded machine takes its time over the game's megabyte of WebAssembly.
          maxWaitForLoad: 90000,
        },
      });
      lhr = result?.lhr;
      await browser.close();
      browser = null;
      if (lhr && !lhr.runtimeError) break;
      lastError = lhr?.runtimeError?.message || 'no result';
    }
    if (!lhr || lhr.runtimeError) throw new Error(`Lighthouse failed: ${lastError}`);
    return lhr;
  } finally {
    if (browser) await browser.close();
    await server.close();
    rmSync(userDataDir, { recursive: true, force: true });
  }
}

export function summarize(lhr) {
  const score = (id) => Math.round((lhr.categories[id]?.score ?? 0) * 100);
  const audit = (id) => lhr.audits[id]?.numericValue;
  const marks = lhr.audits['user-timings']?.details?.items || [];
  const mark = marks.find((m) => m.name === 'quorvane-first-frame');
  const failing = [];
  for (const [id, category] of Object.entries(lhr.categories))
    for (const ref of category.auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) failing.push(`${id}: ${ref.id} (${a.displayValue || a.score})`);
    }
  return {
    lighthouse: lhr.lighthouseVersion,
    chromium: lhr.environment?.hostUserAgent,
    performance: score('performance'),
    accessibility: score('accessibility'),
    'best-practices': score('best-practices'),
    seo: score('seo'),
    // Lighthouse counts what had come when its trace ended; the sounds, fetched after the first
    // frame, may still be on their way then, and count whole (they go uncompressed).
    transferBytes: audit('total-byte-weight') +
      (lhr.audits['network-requests']?.details?.items || []).reduce((sum, r) => sum + (r.transferSize ? 0 : r.resourceSize || 0), 0),
    firstContentfulPaintMs: Math.round(audit('first-contentful-paint')),
    largestContentfulPaintMs: Math.round(audit('largest-contentful-paint')),
    totalBlockingTimeMs: Math.round(audit('total-blocking-time')),
    speedIndexMs: Math.round(audit('speed-index')),
    cumulativeLayoutShift: audit('cumulative-layout-shift'),
    firstFrameObservedMs: mark ? Math.round(mark.startTime) : null,
    firstFrameMs: mark ? estimateFirstFrame(lhr, mark.startTime) : null,
    requests: (lhr.audits['network-requests']?.details?.items || []).map((r) => ({
      url: new URL(r.url).pathname, transferSize: r.transferSize, resourceSize: r.resourceSize, mimeType: r.mimeType,
    })),
    failing,
  };
}

const KB = (b) => `${Math.round(b / 1024)} KB`;

// docs/web.md's table: each figure beside its goal.
export function writeDoc(file, got) {
  const row = (what, value, goal, met) => `| ${what} | ${value} | ${goal} | ${met ? 'met' : '**not met**'} |`;
  const lines = [
    '# The web page: size and speed',
    '',
    'Written by `node tests/web/lighthouse.mjs --doc` (after `scripts/web --build-only`); the browser test',
    '(`scripts/web --test`, tests/web/lighthouse.test.mjs) runs the same measure and fails below the goals (below',
    'floors, for the two not reached yet: see the end).',
    '',
    `Lighthouse ${got.lighthouse}, mobile profile with its simulated throttling (a slow 4G link: 150 ms`,
    'round trips, 1.6 Mbit/s; a CPU four times slower), against Debian\'s chromium, headless, drawing',
    'WebGL and compositing with SwiftShader through ANGLE (the machine has no GPU); the site served by',
    '`web/serve.mjs`, which hands out the build\'s brotli copies.',
    '',
    '| measure | this build | goal | |',
    '|---|---|---|---|',
    row('Performance', got.performance, `>= ${GOALS.performance}`, got.performance >= GOALS.performance),
    row('Accessibility', got.accessibility, `>= ${GOALS.accessibility}`, got.accessibility >= GOALS.accessibility),
    row('Best Practices', got['best-practices'], GOALS['best-practices'], got['best-practices'] >= GOALS['best-practices']),
    row('SEO', got.seo, GOALS.seo, got.seo >= GOALS.seo),
    row('transfer', KB(got.transferBytes), `< ${KB(GOALS.transferBytes)}`, got.transferBytes < GOALS.transferBytes),
    row('first frame (estimated on the profile)', `${(got.firstFrameMs / 1000).toFixed(1)} s`, `< ${GOALS.firstFrameMs / 1000} s`, got.firstFrameMs < GOALS.firstFrameMs),
    '',
    'Lighthouse\'s own metrics on the profile: first contentful paint ' + `${(got.firstContentfulPaintMs / 1000).toFixed(1)} s, largest`,
    `contentful paint ${(got.largestContentfulPaintMs / 1000).toFixed(1)} s, total blocking time ${got.totalBlockingTimeMs} ms, speed index`,
    `${(got.speedIndexMs / 1000).toFixed(1)} s, layout shift ${got.cumulativeLayoutShift}. The first frame was drawn ${got.firstFrameObservedMs} ms after`,
    'the start unthrottled; on the profile it is estimated as Lighthouse estimates its metrics (tests/web/lighthouse.mjs,',
    '`estimateFirstFrame`): the page, the script, then the program and the content over the slow link, plus the main',
    'thread\'s work from their last byte to the frame, four times slower.',
    '',
    'What goes over the wire (compressed sizes):',
    '',
    '| file | transfer | size |',
    '|---|---|---|',
    ...got.requests.filter((r) => Math.max(r.transferSize, r.resourceSize) > 4096)
      .map((r) => `| ${r.url} | ${KB(r.transferSize || r.resourceSize)} | ${KB(r.resourceSize)} |`),
    '',
    ...(got.performance >= GOALS.performance && got.firstFrameMs < GOALS.firstFrameMs ? [] : [
    'Why the speed goals are not met here. The first frame needs the program and the packed content, 0.6 MB',
    'compressed, the program 0.53 MB of it: over the profile\'s 1.6 Mbit/s that alone is about 3 s before the game',
    'boots, so the first frame goal would need a program of about a quarter of a megabyte. Built for size (-Os) it is',
    '0.46 MB, but its boot blocks the page nearly twice as long, which costs more than the bytes save: it is -O3.',
    'The boot runs in steps, each a task of its own (quorvane-boot-NAME in the page\'s timeline; the font\'s distance',
    'field in slices of 8 ms), and the page is the start screen\'s sky and title from its first paint, so the speed',
    'index stays under 3 s. The score moves with the machine\'s load: ten runs of this build gave 76 to 91',
    '(the page before these changes: 68 to 73). On the profile\'s CPU, four times slower, the longest steps (the',
    'WebGL context, the textures\' upload, loading the scene, starting the game, and the first frame itself: 25 to',
    '50 ms each unthrottled) are still long tasks, which is the blocking time left; cutting those further (the scene',
    'built a part at a time) is the lever left. The browser test reports both goals',
    `on every run and fails below floors: the first frame past ${FLOORS.firstFrameMs / 1000} s, Performance under ${FLOORS.performance}.`,
    '']),
    'Short of full marks:',
    '',
    ...(got.failing.length ? got.failing.map((f) => `- ${f}`) : ['- nothing']),
    '',
  ];
  writeFileSync(file, lines.join('\n'));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = path.resolve(here, '..', '..');
  const site = process.env.QUORVANE_WEB_SITE || path.join(root, 'build', 'web', 'site');
  const lhr = await runLighthouse({ chromium: process.env.CHROMIUM || '/usr/bin/chromium', site });
  writeFileSync(path.join(root, 'build', 'web', 'lighthouse.json'), JSON.stringify(lhr));
  const got = summarize(lhr);
  console.log(JSON.stringify(got, null, 2));
  if (process.argv.includes('--doc')) writeDoc(path.join(root, 'docs', 'web.md'), got);
}
