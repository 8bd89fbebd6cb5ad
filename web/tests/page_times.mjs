// Measures the page in headless Chromium (WebGL 2 on SwiftShader), for
// web/tests/measure.sh: how long the page takes from navigation to its first
// scene running (the menu; best of five loads, each in a fresh browser
// context, served from this machine), and the frame time of the showcase,
// whose stand keeps moving so every frame is drawn, at a size and quality.
// A tool to measure with, not a test.
// usage: node web/tests/page_times.mjs SITE_DIR WIDTH HEIGHT QUALITY
import {chromium} from 'playwright-core';

import {serveSite} from './site_server.mjs';

const [site, width, height, quality] = process.argv.slice(2);
const server = await serveSite(site);
const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
const viewport = {width: +width, height: +height};

async function open(query) {
  const context = await browser.newContext({viewport, deviceScaleFactor: 1});
  context.setDefaultTimeout(120000);
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(`${server.url}index.html?${query}`, {waitUntil: 'domcontentloaded'});
  await page.waitForFunction(() => window.carmechTimes.started, null, {timeout: 120000});
  return {context, page, ms: Date.now() - t0, pageMs: await page.evaluate(() => window.carmechTimes.started)};
}
const state = (page) => page.evaluate(() => JSON.parse(Module.ccall('carmech_state', 'string', [], [])));

let best = Infinity, bestPage = Infinity;
for (let i = 0; i < 5; ++i) {
  const {context, ms, pageMs} = await open(`quality=${quality}`);
  best = Math.min(best, ms);
  bestPage = Math.min(bestPage, pageMs);
  await context.close();
}
console.log(`page start to the menu running: ${best} ms from navigation, ${bestPage.toFixed(0)} ms from the page's script`);

// The frame loop starts drawing with the first tap ("tap to start").
const {context, page} = await open(`showcase&quality=${quality}`);
page.on('console', (m) => { if (m.text().startsWith('frame time')) console.log('  ' + m.text()); });
await page.locator('#tap').click();
console.log('  canvas context: ' + await page.evaluate(() =>
  JSON.stringify(document.querySelector('canvas').getContext('webgl2').getContextAttributes())));
await page.waitForTimeout(3000);
const a = await state(page), ta = Date.now();
await page.waitForTimeout(10000);
const b = await state(page), tb = Date.now();
console.log(`showcase frame at ${width}x${height}, quality ${quality}: ${((tb - ta) / (b.frames - a.frames)).toFixed(2)} ms` +
            ` (${b.frames - a.frames} frames in ${((tb - ta) / 1000).toFixed(1)} s)`);
await page.evaluate(() => Module.ccall('carmech_print_frame_times', null, [], []));
await page.waitForTimeout(200);
await context.close();
await browser.close();
server.close();
