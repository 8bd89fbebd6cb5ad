// Measures the page in headless Chromium, for
// web/tests/measure.sh: how long the page takes from navigation to its first
// scene running (the menu; best of five loads, each in a fresh browser
// context, served from this machine), and the frame time of the showcase,
// whose stand keeps moving so every frame is drawn, at a size and quality.
// WebGL 2 draws through ANGLE on SwiftShader (Chromium's own software
// rasteriser), or with RASTERISER "mesa" on the host's Mesa OpenGL (llvmpipe,
// the native window's rasteriser; needs an X display, such as Xvfb's), so that
// page and window can be compared on one rasteriser.
// A tool to measure with, not a test.
// usage: node web/tests/page_times.mjs SITE_DIR WIDTH HEIGHT QUALITY [swiftshader|mesa]
import {readFileSync, readdirSync} from 'node:fs';

import {chromium} from 'playwright-core';

import {serveSite} from './site_server.mjs';

const [site, width, height, quality, rasteriser = 'swiftshader'] = process.argv.slice(2);
const rasterisers = {
  swiftshader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  // Chromium refuses software OpenGL by its blocklist unless told otherwise.
  mesa: ['--use-gl=angle', '--use-angle=gl', '--ignore-gpu-blocklist'],
};
if (!rasterisers[rasteriser]) throw new Error(`unknown rasteriser ${rasteriser}: swiftshader or mesa`);
const server = await serveSite(site);
const args = [...rasterisers[rasteriser], ...(process.env.CARMECH_CHROMIUM_FLAGS || '').split(' ').filter(Boolean)];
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
// CPU time (user and system, in ms) of the browser's processes by kind
// (gpu-process, renderer, browser, ...), read from /proc: the rasteriser's
// threads run in the GPU process, the page's own work in the renderer.
function cpuByKind() {
  const out = {};
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('chrom')) continue;
      const kind = (cmd.match(/--type=([a-z-]+)/) || [, 'browser'])[1];
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      out[kind] = (out[kind] || 0) + (+fields[11] + +fields[12]) * 10;  // clock ticks of 10 ms
    } catch {
      // the process ended while being read
    }
  }
  return out;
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
console.log('  canvas context: ' + await page.evaluate(() => {
  const gl = document.querySelector('canvas').getContext('webgl2');
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return JSON.stringify(gl.getContextAttributes()) + ' on ' + gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
}));
await page.waitForTimeout(3000);
const a = await state(page), ta = Date.now(), ca = cpuByKind();
await page.waitForTimeout(10000);
const b = await state(page), tb = Date.now(), cb = cpuByKind();
console.log(`showcase frame at ${width}x${height}, quality ${quality}: ${((tb - ta) / (b.frames - a.frames)).toFixed(2)} ms` +
            ` (${b.frames - a.frames} frames in ${((tb - ta) / 1000).toFixed(1)} s)`);
const frames = b.frames - a.frames;
console.log('  CPU per frame: ' + Object.keys(cb).map((k) => `${k} ${((cb[k] - (ca[k] || 0)) / frames).toFixed(2)} ms`).join(', ') +
            `, in all ${(Object.keys(cb).reduce((t, k) => t + cb[k] - (ca[k] || 0), 0) / frames).toFixed(2)} ms`);
await page.evaluate(() => Module.ccall('carmech_print_frame_times', null, [], []));
await page.waitForTimeout(200);
await context.close();
await browser.close();
server.close();
