// Walks the path a player takes through the browser build on phone and
// tablet screens and saves a screenshot at each step, for a developer to
// look at: the loading bar mid-download (the network throttled through the
// DevTools protocol), "tap to start", the menu, Car 2, Body view, a quality,
// Play and the level loading, the drive by touch (start key, clutch, gear up,
// accelerator with a second finger on Right), Home, and the showcase (a drag
// orbits, a pinch zooms). Headless Chromium with touch emulation and a
// mobile viewport, WebGL 2 on SwiftShader, frames paced by animation frames
// as on a phone (the page's timer loop starves the compositor: a screenshot
// then takes half a minute). Not a test: it asserts nothing,
// and notes what a player would notice (console errors, a page that scrolled
// or zoomed, a canvas not at device pixels) in OUTDIR/notes.txt.
//
// usage: node web/tests/walkthrough.mjs OUTDIR [SITE] [DEVICE...]
//   SITE defaults to build-web/site; DEVICE is one of the names below (all by default).
import fs from 'node:fs';
import path from 'node:path';

import {chromium} from 'playwright-core';

import {serveSite} from './site_server.mjs';

// The phones have a notch and a home bar: their safe-area insets, in CSS pixels.
const devices = {
  'phone-portrait': {width: 390, height: 844, scale: 3, insets: {top: 47, bottom: 34}},
  'phone-landscape': {width: 844, height: 390, scale: 3, insets: {left: 47, right: 47, bottom: 21}},
  'tablet-portrait': {width: 820, height: 1180, scale: 2},
  'tablet-landscape': {width: 1180, height: 820, scale: 2},
  'small-phone': {width: 360, height: 640, scale: 2},
};

const [outArg, siteArg, ...chosen] = process.argv.slice(2);
if (!outArg || chosen.some((d) => !devices[d])) {
  console.error(`usage: node walkthrough.mjs OUTDIR [SITE] [${Object.keys(devices).join('|')}...]`);
  process.exit(2);
}
const out = path.resolve(outArg);
const site = path.resolve(siteArg || 'build-web/site');
fs.mkdirSync(out, {recursive: true});
const notes = [];
const note = (text) => {
  notes.push(text);
  console.log(text);
};

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(what, check, timeout = 120000) {
  for (const end = Date.now() + timeout; ;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(30);
  }
}

// One device's walk; s.shot names the screenshots NN-device-step.png.
async function walk(browser, server, name, device) {
  const context = await browser.newContext({viewport: {width: device.width, height: device.height},
                                            deviceScaleFactor: device.scale, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  page.on('pageerror', (e) => note(`${name}: page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') note(`${name}: console ${m.type()}: ${m.text()}`);
  });
  const cdp = await context.newCDPSession(page);
  if (device.insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: device.insets});
  let step = 0;
  const shot = async (what) => {
    const file = `${String(++step).padStart(2, '0')}-${name}-${what}.png`;
    await page.screenshot({path: path.join(out, file), timeout: 120000});
    // What a player would see go wrong with the page itself.
    const look = await page.evaluate(() => ({
      scroll: [scrollX, scrollY], zoom: visualViewport.scale, page: [innerWidth, innerHeight],
      overflow: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      canvas: [canvas.width, canvas.height], box: [canvas.clientWidth, canvas.clientHeight],
      ratio: devicePixelRatio, running: !!window.carmechTimes.started}));
    const problems = [];
    if (look.scroll[0] || look.scroll[1]) problems.push(`scrolled to ${look.scroll}`);
    if (look.zoom !== 1) problems.push(`zoomed ${look.zoom}`);
    if (look.overflow[0] > look.page[0] || look.overflow[1] > look.page[1])
      problems.push(`content ${look.overflow} overflows the ${look.page} page`);
    const inset = {left: 0, right: 0, top: 0, bottom: 0, ...device.insets};
    const safe = [look.page[0] - inset.left - inset.right, look.page[1] - inset.top - inset.bottom];
    if (look.box[0] !== safe[0] || look.box[1] !== safe[1])
      problems.push(`canvas box ${look.box} on a ${look.page} page whose safe area is ${safe}`);
    if (look.running && (look.canvas[0] !== Math.round(look.box[0] * look.ratio) ||
                         look.canvas[1] !== Math.round(look.box[1] * look.ratio)))
      problems.push(`drawing buffer ${look.canvas} for a ${look.box} box at ratio ${look.ratio}`);
    note(`${file}${problems.length ? ': ' + problems.join('; ') : ''}`);
  };

  const state = () => page.evaluate(() => window.Module && Module.ccall ?
    JSON.parse(Module.ccall('carmech_state', 'string', [], [])) : {});
  const controls = () => page.evaluate(() => JSON.parse(Module.ccall('carmech_controls', 'string', [], [])));
  const afterFrames = async (n) => {
    const end = (await state()).frames + n;
    await until(`frame ${end}`, async () => (await state()).frames >= end);
  };
  const afterGameSeconds = async (seconds) => {
    const end = (await state()).time + seconds;
    await until(`game time ${end}`, async () => (await state()).time >= end);
  };
  // Fingers through the DevTools protocol, as a touch screen sends them.
  const fingers = new Map();
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map(([id, p]) => ({id, x: p.x, y: p.y}))});
  const settle = () => Promise.all([afterFrames(2), pause(100)]);
  // The program lays out in the canvas's pixels; the canvas starts at the safe area's corner.
  const onPage = async (p) => {
    const [x, y] = await page.evaluate(() => [canvas.getBoundingClientRect().x, canvas.getBoundingClientRect().y]);
    return {x: p.x + x, y: p.y + y};
  };
  const controlAt = async (label, travel) => {
    const close = (await state()).advertClose;
    if (close) {
      note(`${name}: an advert covered the screen; closed`);
      await tapAt(await onPage({x: close[0] + close[2] / 2, y: close[1] + close[3] / 2}));
    }
    const c = await until(`a control labelled "${label}"`,
                          async () => (await controls()).find((c) => c.label === label && c.kind !== 'label'));
    return onPage({x: c.x + c.w / 2, y: travel === undefined ? c.y + c.h / 2 : c.y + c.h * (1 - travel)});
  };
  const down = async (id, where, travel) => {
    fingers.set(id, typeof where === 'string' ? await controlAt(where, travel) : where);
    await touch('touchStart', [...fingers]);
    await settle();
  };
  const move = async (id, where) => {
    fingers.set(id, where);
    await touch('touchMove', [...fingers]);
    await afterFrames(1);
  };
  const up = async (id) => {
    const lifted = [id, fingers.get(id)];
    fingers.delete(id);
    await touch('touchEnd', [lifted]);
    await settle();
  };
  const tapAt = async (where) => {
    await down(99, where);
    await up(99);
  };

  // Loading: a phone on a slow connection, so that the bar shows mid-way.
  const open = async (query, throttled) => {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', throttled ?
      {offline: false, latency: 40, downloadThroughput: 600 * 1024, uploadThroughput: 100 * 1024} :
      {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    const started = Date.now();
    await page.goto(`${server.url}index.html?${query}`);
    if (throttled) {
      await until('the bar mid-way', () => page.evaluate(() => parseFloat(document.getElementById('fill').style.width) >= 30));
      await shot('loading');
      await cdp.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      await until('the scene to load', () => page.evaluate(() => document.getElementById('status').textContent !== 'Downloading…'));
      await shot('loading-scene');
    }
    await until('the simulator to start', () => page.evaluate(() => window.carmechTimes.started));
    note(`${name}: page load to the running program: ${Date.now() - started} ms${throttled ? ' (throttled)' : ''}`);
    await shot('tap-to-start');
    const box = await page.evaluate(() => {
      const r = document.getElementById('tap').getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    });
    await touch('touchStart', [[1, box]]);
    await pause(100);
    await touch('touchEnd', [[1, box]]);
    await until('the cover to lift', () => page.evaluate(() => document.getElementById('start').classList.contains('hidden')));
    await afterFrames(3);
    if ((await state()).help) {
      await shot('help');
      await tapAt(await onPage({x: 10, y: 10}));
      await until('the help to close', async () => !(await state()).help);
    }
  };

  await open('', true);
  await shot('menu');
  await tapAt('Car 2');
  await shot('car2');
  await tapAt('Body view');
  await afterFrames(2);
  await shot('body-view');
  await tapAt('Quality medium');
  await afterGameSeconds(0.2);
  await shot('quality-pending');
  await afterGameSeconds(1.2);
  await shot('quality-medium');

  // The level loads in the background while the menu's needle turns: the
  // first frames after the finger lifts show it.
  const play = await controlAt('Play');
  await touch('touchStart', [[98, play]]);
  await afterFrames(1);
  await touch('touchEnd', [[98, play]]);
  const playStart = Date.now();
  await afterFrames(1);
  if ((await state()).scene === 'menu') await shot('level-loading');
  await until('the level', async () => (await state()).scene === 'level');
  note(`${name}: Play to the running level: ${Date.now() - playStart} ms`);
  await afterFrames(5);
  await shot('level');
  await down(1, 'Start');
  await afterGameSeconds(2.5);
  await up(1);
  await down(2, 'Clutch');
  await afterGameSeconds(0.6);
  await tapAt('Gear up');
  await down(3, 'Accelerator', 0.6);
  await up(2);
  await afterGameSeconds(2);
  await shot('driving');
  await down(4, 'Right');
  await afterGameSeconds(1.5);
  await shot('turning');
  await up(4);
  await up(3);
  await tapAt('Home');
  await until('the menu', async () => (await state()).scene === 'menu');
  await afterFrames(5);
  await shot('home');

  await open('showcase', false);
  await shot('showcase');
  const [w, h] = [device.width, device.height];
  await down(7, {x: w * 0.3, y: h * 0.5});
  for (let i = 1; i <= 8; ++i) await move(7, {x: w * (0.3 + 0.05 * i), y: h * 0.5});
  await up(7);
  await shot('showcase-orbited');
  await down(7, {x: w * 0.4, y: h * 0.5});
  await down(8, {x: w * 0.5, y: h * 0.5});
  for (let i = 1; i <= 6; ++i) await move(8, {x: w * (0.5 + 0.05 * i), y: h * 0.5});
  await up(8);
  await up(7);
  await shot('showcase-pinched');
  await context.close();
}

const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
const server = await serveSite(site);
try {
  for (const name of chosen.length ? chosen : Object.keys(devices)) {
    try {
      await walk(browser, server, name, devices[name]);
    } catch (e) {
      note(`${name}: the walk stopped: ${e.message}`);
      process.exitCode = 1;
    }
  }
} finally {
  fs.writeFileSync(path.join(out, 'notes.txt'), notes.join('\n') + '\n');
  await browser.close();
  server.close();
}
