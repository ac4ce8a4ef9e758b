// Lighthouse 12's mobile profile on the browser build (lighthouse.mjs), held to the page's goals:
// Performance 90, Accessibility 95, Best Practices 100 and SEO 100; under 1.2 MB over the wire;
// the game's first frame within 2.5 s on the throttled profile. Two of them are not reached yet
// (Performance and the first frame, docs/web.md says why): those are reported on every run and
// held only to floors (FLOORS) that catch a page getting heavier or slower, so the suite stays a
// gate for the rest.
// The whole report is left in build/web/lighthouse.json for a look at what fell short.
//
//   node --test tests/web/lighthouse.test.mjs      (after scripts/web --build-only)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { FLOORS, GOALS, runLighthouse, summarize } from './lighthouse.mjs';


const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const siteDir = process.env.QUORVANE_WEB_SITE || path.join(root, 'build', 'web', 'site');

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of names) {
      const candidate = path.join(dir || '.', name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  return null;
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

test('Lighthouse on the mobile profile finds the page light and fast', {
  skip: !chromium ? 'no chromium on PATH' : !built ? `no build in ${siteDir} (scripts/web --build-only)` : false,
  timeout: 10 * 60 * 1000,
}, async (t) => {
  const lhr = await runLighthouse({ chromium, site: siteDir });
  mkdirSync(path.join(root, 'build', 'web'), { recursive: true });
  writeFileSync(path.join(root, 'build', 'web', 'lighthouse.json'), JSON.stringify(lhr));
  const got = summarize(lhr);
  const { requests, failing, ...figures } = got;
  t.diagnostic(JSON.stringify(figures));
  for (const line of failing) t.diagnostic(`short of full marks: ${line}`);
  // Every goal is checked and all that fall short are named at once.
  const short = [];
  for (const category of ['accessibility', 'best-practices', 'seo'])
    if (!(got[category] >= GOALS[category])) short.push(`${category} ${got[category]} < ${GOALS[category]}`);
  if (!(got.transferBytes < GOALS.transferBytes)) short.push(`transfer ${got.transferBytes} B >= ${GOALS.transferBytes} B`);
  if (got.firstFrameMs === null) short.push('the page never marked its first frame');
  else if (!(got.firstFrameMs < FLOORS.firstFrameMs)) short.push(`first frame ${got.firstFrameMs} ms >= ${FLOORS.firstFrameMs} ms`);
  if (!(got.performance >= FLOORS.performance)) short.push(`performance ${got.performance} < ${FLOORS.performance}`);
  // Not reached yet: said, and held only to the floors above (the score moves by ten points from
  // run to run on a busy machine).
  if (!(got.performance >= GOALS.performance)) t.diagnostic(`goal not reached yet: performance ${got.performance} < ${GOALS.performance}`);
  if (got.firstFrameMs !== null && !(got.firstFrameMs < GOALS.firstFrameMs))
    t.diagnostic(`goal not reached yet: first frame ${got.firstFrameMs} ms >= ${GOALS.firstFrameMs} ms`);
  // The text and the code come compressed: the server hands out the build's brotli copies.
  for (const r of requests.filter((r) => /\.(js|wasm|data|html)$|\/(\?.*)?$/.test(r.url) && r.resourceSize > 4096))
    if (!(r.transferSize < r.resourceSize * 0.8)) short.push(`${r.url} came uncompressed (${r.transferSize} of ${r.resourceSize} B)`);
  assert.deepEqual(short, [], 'Lighthouse goals');
});
