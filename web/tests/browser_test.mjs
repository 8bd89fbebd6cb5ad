// The browser build in Debian's Chromium, headless, with WebGL 2 on
// SwiftShader. Each test opens the page from a local server and works it as
// a player would: taps and touches on the canvas. The program's test hook
// (src/frontend/hosts/web/test_hook.cpp) only reads: the scene, the settings, a telemetry
// column, where the controls were laid out.
//
// usage: CARMECH_SITE=build-web/site node browser_test.mjs
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, afterEach, before, test} from 'node:test';

import {chromium} from 'playwright-core';

import {decodePng} from './png.mjs';
import {serveSite} from './site_server.mjs';

const site = path.resolve(process.env.CARMECH_SITE || 'build-web/site');
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
let server, browser;

before(async () => {
  server = await serveSite(site);
  // Sound waits for a gesture on the page, as in Chrome on phones and
  // desktops. (The policy named user-gesture-required holds back only
  // cross-origin frames: under it this page's sound would start unasked.)
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--autoplay-policy=document-user-activation-required'];
  // Chromium's sandbox cannot start as root (CI runs as root).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
});

// A browser context whose page calls (navigation, screenshots, taps) wait as
// long as the slowest machine here needs: SwiftShader draws on the CPU, and
// on two busy cores one frame of a large page can take seconds.
async function newContext(options) {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(120000);
  return context;
}

after(async () => {
  await browser?.close();
  server?.close();
});

// A test that failed half-way leaves its page running, and that page's frame
// loop would take the machine from the tests after it.
afterEach(async () => {
  for (const context of browser.contexts()) await context.close();
});

// A page in a browser context of its own (its own stored settings), with
// touch input, paced by a timer: headless Chromium's animation frames come
// unevenly, and input tests need frames to see their events. The input
// tests draw small and at low quality: SwiftShader renders on the CPU.
const small = {width: 800, height: 480};
// A phone held upright.
const phone = {width: 390, height: 844};
async function openPage(query = '&quality=0', viewport = small, deviceScaleFactor = 1, prepare = async () => {},
                        hasTouch = true) {
  const context = await newContext({viewport, deviceScaleFactor, hasTouch});
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  // WebGL reports a refused draw as a console warning, not an error.
  page.on('console', (m) => {
    if (m.type() === 'error' || /GL_INVALID|WebGL:/.test(m.text())) problems.push(m.text());
  });
  const outside = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(server.url) && !r.url().startsWith('data:')) outside.push(r.url());
  });
  const touch = await context.newCDPSession(page);
  fingers.clear();  // none left down by a test that failed half-way
  const session = {context, page, problems, outside, touch, query, hasTouch};
  await prepare(session);
  await load(session);
  return session;
}

async function load(session, query = session.query) {
  const loaded = Date.now();
  // Not until the load event: on a busy machine the page's script may hold
  // that back longer than the navigation's timeout.
  await session.page.goto(`${session.base || server.url}index.html?loop=timer${query}`, {waitUntil: 'domcontentloaded'});
  await session.page.waitForFunction(() => window.carmechTimes.started, null, {timeout: 120000});
  session.startedMs = Date.now() - loaded;
  // The first tap (or click) starts the sound and uncovers the canvas.
  if (session.hasTouch)
    await session.page.locator('#tap').tap();
  else
    await session.page.locator('#tap').click();
  await session.page.waitForSelector('#start', {state: 'hidden'});
  await afterFrames(session, 2);
  // The keys help shows at the first start where there is a keyboard; a key closes it.
  session.helpAtStart = (await state(session)).help;
  if (session.helpAtStart) {
    await session.page.keyboard.press('h');
    await until(session, 'the help to close', async () => !(await state(session)).help);
  }
}

const state = (s) => s.page.evaluate(() => JSON.parse(Module.ccall('carmech_state', 'string', [], [])));
const read = (s, object, what, component = '', field = '') =>
  s.page.evaluate((a) => Module.ccall('carmech_read', 'string', ['string', 'string', 'string', 'string'], a),
                  [object, what, component, field]);
const controls = (s) => s.page.evaluate(() => JSON.parse(Module.ccall('carmech_controls', 'string', [], [])));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Frames and game time, not the wall clock: SwiftShader on a busy machine
// may draw only a few frames a second.
async function afterFrames(s, n) {
  const end = (await state(s)).frames + n;
  await until(s, `frame ${end}`, async () => (await state(s)).frames >= end, 120000);
}
async function afterGameSeconds(s, seconds) {
  const end = (await state(s)).time + seconds;
  await until(s, `game time ${end}`, async () => (await state(s)).time >= end, 120000);
}

async function until(s, what, check, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; state ${JSON.stringify(await state(s))}`);
    await pause(50);
  }
}

// The program lays out in the canvas's pixels; the canvas starts at the
// safe area's corner, the page's own on a screen without a notch.
async function onPage(s, p) {
  const [x, y] = await s.page.evaluate(() => [canvas.getBoundingClientRect().x, canvas.getBoundingClientRect().y]);
  return {x: p.x + x, y: p.y + y};
}

// A point on the control labelled `label`, in page pixels: its centre, or
// for a slider the point `travel` (0 to 1) along it, from the bottom.
async function controlAt(s, label, travel) {
  // A full-screen advert covers the controls until it is closed, as a player would.
  const close = (await state(s)).advertClose;
  if (close) {
    await tapAt(s, await onPage(s, {x: close[0] + close[2] / 2, y: close[1] + close[3] / 2}));
    await until(s, 'the advert to close', async () => !(await state(s)).advertClose);
    s.advertsClosed = (s.advertsClosed || 0) + 1;
  }
  const c = await until(s, `a control labelled "${label}"`,
                        async () => (await controls(s)).find((c) => c.label === label && c.kind !== 'label'));
  return onPage(s, {x: c.x + c.w / 2, y: travel === undefined ? c.y + c.h / 2 : c.y + c.h * (1 - travel)});
}

// Fingers down (on the control with a label, or at a point) and up through
// Chromium's touch input: a touchStart or touchMove lists every finger that
// is down, a touchEnd the one lifted.
const fingers = new Map();
async function touchEvent(s, type, lifted) {
  const points = lifted ? [lifted] : [...fingers];
  const touchPoints = points.map(([id, p]) => ({id, x: p.x, y: p.y}));
  await s.touch.send('Input.dispatchTouchEvent', {type, touchPoints});
}
// Each change lasts as long as a finger's would: a tenth of a second and at
// least two frames.
async function settle(s) {
  await Promise.all([afterFrames(s, 2), pause(100)]);
}
async function fingerDown(s, id, where, travel) {
  fingers.set(id, typeof where === 'string' ? await controlAt(s, where, travel) : where);
  await touchEvent(s, 'touchStart');
  await settle(s);
}
async function fingerUp(s, id) {
  const lifted = [id, fingers.get(id)];
  fingers.delete(id);
  await touchEvent(s, 'touchEnd', lifted);
  await settle(s);
}
// A tap on the control with a label, or at a point.
async function tapAt(s, where) {
  await fingerDown(s, 99, where);
  await fingerUp(s, 99);
}

async function playLevel(s, car) {
  await tapAt(s, car);
  await tapAt(s, 'Play');
  const start = Date.now();
  await until(s, 'the level', async () => (await state(s)).scene === 'level');
  return Date.now() - start;
}

const number = async (s, ...column) => parseFloat(await read(s, ...column));

test('the menu renders on WebGL 2 and nothing comes from outside the build folder', async (t) => {
  const s = await openPage('', {width: 1024, height: 640});
  t.diagnostic(`page load to the running menu: ${s.startedMs} ms`);
  assert.equal((await state(s)).scene, 'menu');
  // The mixer plays through Web Audio (not SDL's silent driver); the test
  // of the first tap shows that the tap is what starts it.
  assert.equal(await s.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext.state), 'running');
  await pause(500);
  // The timer-paced frame loop leaves the browser no time to compose a
  // screenshot on a busy machine: stopped while it takes one.
  await s.page.evaluate(() => Module.pauseMainLoop());
  const shot = decodePng(await s.page.screenshot());
  await s.page.evaluate(() => Module.resumeMainLoop());
  const colours = new Set();
  let reddish = 0;
  for (let i = 0; i < shot.pixels.length; i += 4) {
    const [r, g, b] = shot.pixels.subarray(i, i + 3);
    colours.add((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    if (r > g + 40 && r > b + 40) ++reddish;
  }
  // A lit scene with two cars and the controls, not a blank or cleared canvas.
  assert.ok(colours.size > 50, `only ${colours.size} colours on screen`);
  assert.ok(reddish > 2000, `car 1's red body covers ${reddish} pixels`);
  assert.deepEqual(s.outside, []);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('without WebGL 2 the page says so and loads nothing more', async () => {
  const context = await newContext();
  const page = await context.newPage();
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  const requested = [];
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
  await page.goto(`${server.url}index.html`);
  await page.waitForSelector('#failed', {state: 'visible'});
  assert.match(await page.textContent('#error'), /needs WebGL 2/);
  // The page's own icon and manifest at most, none of the program.
  assert.deepEqual(requested.filter((p) => !/^\/(icons\/.*\.png|manifest\.webmanifest)$/.test(p)), ['/index.html']);
  await context.close();
});

test('a touch screen starts at quality 1 without the keys help, a mouse and keyboard at 2 with it', async () => {
  const touch = await openPage('');
  assert.equal(touch.helpAtStart, false, 'the keys help opened on a touch screen');
  assert.equal((await state(touch)).quality, 1);
  await touch.context.close();
  const mouse = await openPage('', small, 1, async () => {}, false);
  assert.equal(mouse.helpAtStart, true, 'the keys help did not open with a mouse');
  assert.equal((await state(mouse)).quality, 2);
  assert.deepEqual(mouse.problems, []);
  await mouse.context.close();
});

test('a tap on Car 2 and then Play opens the level with car 2', async (t) => {
  const s = await openPage();
  t.diagnostic(`Play to the running level: ${await playLevel(s, 'Car 2')} ms`);
  await until(s, 'car 2', async () => (await read(s, 'car2', 'z')) !== '');
  assert.equal(await read(s, 'car1', 'z'), '');
  assert.equal((await state(s)).settings.selectedcar, 1);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// What the cockpit shows of the engine's state: the Start control's caption
// and whether it is lit, and the cluster's RUN lamp.
async function engineShown(s) {
  const drawn = await controls(s);
  const start = drawn.find((c) => c.label === 'Start' && c.kind === 'hold');
  const lamp = drawn.find((c) => c.label === 'RUN' && c.kind === 'lamp');
  return {caption: start.caption ?? start.label, lit: start.on, lamp: lamp.on};
}
const stopped = {caption: 'Start', lit: false, lamp: false};
const running = {caption: 'Stop engine', lit: true, lamp: true};

// The drive on a phone held upright, with the level's advert schedule as
// players get it (outside test mode: its attempts fail, nothing covers the
// game) and with test adverts, where the first comes soon after the level
// opens: the game stands still under it, the drive goes on once it is
// closed, and the banner covers nothing the player needs.
const driveCases = [
  {adverts: 'the advert schedule outside test mode', query: '&quality=0'},
  {adverts: 'test adverts', query: '&quality=0&testads'},
];
for (const c of driveCases) test(`on a phone, with ${c.adverts}, holding Start starts the engine; the accelerator held with a second finger on steering moves and turns the car`, async (t) => {
  const s = await openPage(c.query, phone);
  // The services log every load that fails.
  let failedLoads = 0;
  s.page.on('console', (m) => { if (/'inter' did not load: no advert network/.test(m.text())) ++failedLoads; });
  await playLevel(s, 'Car 1');
  if (c.query.includes('testads')) {
    await until(s, 'the first advert', async () => (await state(s)).advertClose, 120000);
    const covered = await state(s);
    const z = await read(s, 'car1', 'z');
    await afterFrames(s, 20);
    assert.equal((await state(s)).time, covered.time, 'game time went on under the advert');
    assert.equal(await read(s, 'car1', 'z'), z, 'the car moved under the advert');
    const close = covered.advertClose;
    await tapAt(s, await onPage(s, {x: close[0] + close[2] / 2, y: close[1] + close[3] / 2}));
    await until(s, 'the advert to close', async () => !(await state(s)).advertClose);
    await afterFrames(s, 2);
    assert.ok((await state(s)).time > covered.time, 'game time stands still after Close');
    const banner = await until(s, 'the banner', async () => (await controls(s)).find((c) => c.kind === 'banner'));
    const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    const coveredByBanner = (await controls(s)).filter((c) => c.kind !== 'banner' && c.w > 0 && c.h > 0 &&
                                                              overlaps(banner, c));
    assert.deepEqual(coveredByBanner.map((c) => `${c.kind} '${c.label}'`), [], 'the banner covers them');
  } else {
    // The first attempt, at 0.1 s, asks for an interstitial that does not come.
    await until(s, 'the first advert attempt', async () => failedLoads > 0);
  }
  const pitch = () => number(s, 'soundengine', '', 'AudioSource', 'pitch');
  assert.ok(await pitch() <= 1, 'the engine is off before the start key');
  assert.deepEqual(await engineShown(s), stopped);
  await fingerDown(s, 1, 'Start');
  await afterGameSeconds(s, 2.5);
  await fingerUp(s, 1);
  // A running engine idles: its sound's pitch climbs and stays up after the key is let go.
  await afterGameSeconds(s, 1.5);
  assert.ok(await pitch() > 2, `engine sound pitch ${await pitch()}: the engine is not running`);
  assert.deepEqual(await engineShown(s), running);

  // First gear with the clutch down, then throttle as the clutch comes up.
  await fingerDown(s, 2, 'Clutch');
  await afterGameSeconds(s, 0.6);
  await tapAt(s, 'Gear up');
  await fingerDown(s, 3, 'Accelerator', 0.6);
  await fingerUp(s, 2);
  const where = async () => ({x: await number(s, 'car1', 'x'), z: await number(s, 'car1', 'z')});
  const travelled = (a, b) => Math.hypot(b.x - a.x, b.z - a.z);
  // Heading of the way from a to b, in degrees: 0 along +z, +90 along +x (to the right).
  const heading = (a, b) => Math.atan2(b.x - a.x, b.z - a.z) * 180 / Math.PI;
  const untilTravelled = async (from, metres) =>
    until(s, `the car to move ${metres} m`, async () => travelled(from, await where()) > metres && await where(), 120000);
  const start = await where();
  const straight = await untilTravelled(start, 1.5);
  const before = heading(start, straight);

  // A second finger on Right while the first stays on the accelerator. The
  // front wheels swing over as the steering turns (about a second of game
  // time); the way the car goes after that is compared with the way before.
  // Game time, not distance from the press: on a busy machine the car may
  // cover metres in the frames a finger takes to land.
  await fingerDown(s, 4, 'Right');
  await afterGameSeconds(s, 1);
  const turning = await where();
  const turned = await untilTravelled(turning, 2);
  const turn = heading(turning, turned) - before;
  t.diagnostic(`heading ${before.toFixed(1)}° before, ${turn.toFixed(1)}° further right a second after the finger went on Right`);
  assert.ok(turn > 10, `the car turned ${turn}° to the right with Right held`);
  assert.ok(await pitch() > 2, 'the engine still runs');
  await fingerUp(s, 4);
  await fingerUp(s, 3);
  if (!c.query.includes('testads')) assert.equal(s.advertsClosed || 0, 0, 'an advert covered the drive');
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// The accelerator is a pedal on a phone held upright: it stands where the
// finger holds it, and lifted or slid off its side it is back at its rest
// (car 2's 1 of 1 to 20), where it used to stay open.
test('on a phone the accelerator returns to rest when the finger lifts or slides off', async () => {
  const s = await openPage('&quality=0', {width: 390, height: 844});
  await playLevel(s, 'Car 2');
  const pedal = async () => (await controls(s)).find((c) => c.label === 'Accelerator' && c.kind === 'slider');
  const rest = (await pedal()).value;
  assert.equal(rest, 1);
  const cases = [
    {how: 'lifted', letGo: async () => fingerUp(s, 5)},
    {how: 'slid off its side', letGo: async () => {
      const p = await pedal();
      fingers.set(5, await onPage(s, {x: p.x - p.w / 2, y: p.y + p.h * 0.2}));
      await touchEvent(s, 'touchMove');
      await settle(s);
    }},
  ];
  for (const c of cases) {
    await fingerDown(s, 5, 'Accelerator', 0.8);
    const held = (await pedal()).value;
    assert.ok(Math.abs(held - (1 + 19 * 0.8)) < 1, `held at 0.8 of its travel, the pedal reads ${held}`);
    await c.letGo();
    assert.equal((await pedal()).value, rest, `${c.how}: the pedal stays at ${(await pedal()).value}`);
    if (fingers.has(5)) await fingerUp(s, 5);
  }
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// Car 2's Start is a toggle: held, the starter cranks until the engine runs
// (a few frames: the desktop test sees "Cranking…"), and a tap on the running
// engine stops it. On a phone the cockpit says which of these it is, so that
// a second tap is never a surprise.
test('on a phone, car 2\'s Start reads Stop engine, lit with the RUN lamp, once the engine runs, and Start after a tap stops it', async (t) => {
  const s = await openPage('&quality=0', phone);
  await playLevel(s, 'Car 2');
  assert.deepEqual(await engineShown(s), stopped);
  await fingerDown(s, 1, 'Start');
  await until(s, 'the engine to run', async () => (await engineShown(s)).lamp, 120000);
  await fingerUp(s, 1);
  await afterGameSeconds(s, 1);
  assert.deepEqual(await engineShown(s), running, 'let go, the engine runs on');
  const revs = (await controls(s)).find((c) => c.label === 'rpm x100' && c.kind === 'dial');
  t.diagnostic(`running, the rev counter reads ${revs.reading}`);
  assert.ok(revs.reading > 3, `the rev needle stands at ${revs.reading}`);
  await tapAt(s, 'Start');
  await until(s, 'the engine to stop', async () => !(await engineShown(s)).lamp);
  assert.deepEqual(await engineShown(s), stopped);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('a finger dragged across the showcase orbits its camera', async () => {
  const s = await openPage('&quality=0&showcase');
  const where = async () => [await number(s, 'Camera', 'x'), await number(s, 'Camera', 'z')];
  const [x0, z0] = await where();
  // Across the middle of the view, clear of the controls at its edges.
  await fingerDown(s, 7, {x: small.width * 0.35, y: small.height * 0.45});
  for (let step = 1; step <= 6; ++step) {
    fingers.set(7, {x: small.width * (0.35 + 0.05 * step), y: small.height * 0.45});
    await touchEvent(s, 'touchMove');
    await afterFrames(s, 1);
  }
  await fingerUp(s, 7);
  const [x1, z1] = await where();
  assert.ok(Math.hypot(x1 - x0, z1 - z0) > 0.5, `the camera moved from ${[x0, z0]} to ${[x1, z1]}`);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('the canvas fills the page in either orientation at the device-pixel ratio', async () => {
  const s = await openPage('&quality=0', small, 2);
  const canvasSize = () => s.page.evaluate(() => [canvas.width, canvas.height, innerWidth, innerHeight]);
  for (const viewport of [small, {width: 360, height: 640}]) {
    await s.page.setViewportSize(viewport);
    // The browser reports the new size with its next rendering update, which
    // a busy headless Chromium may hold back for several of the program's
    // timer-paced frames: wait for it, then for a frame laid out at that size.
    let sizes;
    await until(s, 'the drawing buffer to take the device pixels', async () => {
      sizes = await canvasSize();
      return sizes[0] === sizes[2] * 2 && sizes[1] === sizes[3] * 2 && sizes;
    }).catch((e) => assert.fail(`${e.message}; canvas ${sizes[0]}×${sizes[1]} on a ${sizes[2]}×${sizes[3]} page`));
    await afterFrames(s, 2);
    const [cssW, cssH] = [sizes[2], sizes[3]];
    for (const c of await controls(s))
      assert.ok(c.x >= 0 && c.y >= 0 && c.x + c.w <= cssW && c.y + c.h <= cssH,
                `${c.label} at ${JSON.stringify(c)} is off the ${cssW}×${cssH} page`);
  }
  // Taps come in CSS pixels, each two of the display's here: a fingertip's
  // reach is 44 of them at the display's density of 2.
  const reach = (await controls(s)).find((c) => c.kind === 'pick');
  assert.deepEqual([reach.radius, reach.density], [44, 2]);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('the stored settings survive a reload', async (t) => {
  const s = await openPage('&quality=0', small);
  const first = (await state(s)).settings;
  const stored = await s.page.evaluate(() => Module.carmechPersisted || 0);
  await tapAt(s, 'Car 2');
  assert.equal((await state(s)).settings.selectedcar, 1);
  await until(s, 'the settings to be stored',
              () => s.page.evaluate((before) => Module.carmechPersisted > before, stored));

  // The level read from storage drives the car chosen before the reload.
  await s.page.setViewportSize({width: 640, height: 400});
  await load(s, '&quality=0&scene=/content/scenes/level.json');
  t.diagnostic(`page load to the running level, opened directly: ${s.startedMs} ms`);
  await until(s, 'car 2', async () => (await read(s, 'car2', 'z')) !== '');

  // The menu again: the resolution recorded at the first start stays, the
  // new window size notwithstanding.
  await load(s, '&quality=0');
  const again = (await state(s)).settings;
  assert.equal(again.screenw, first.screenw);
  assert.equal(again.screenh, first.screenh);
  assert.notEqual((await state(s)).width, first.screenw);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// Playwright runs its page calls (evaluate, a locator's tap) as if the player
// had touched the page, which lets sound start; this test reads the page
// through the protocol instead and taps with a bare touch, as a finger would.
test('the sound starts with the first tap, not before', async () => {
  const context = await newContext({viewport: small, hasTouch: true});
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const cdp = await context.newCDPSession(page);
  const look = async (expression) =>
    (await cdp.send('Runtime.evaluate', {expression: `JSON.stringify(${expression})`, returnByValue: true}))
        .result.value;
  const until = async (what, check) => {
    for (const end = Date.now() + 60000; !(await check());) {
      assert.ok(Date.now() < end, `timed out waiting for ${what}`);
      await pause(50);
    }
  };
  const audio = async () => JSON.parse(await look('Module.SDL2.audioContext.state'));
  await page.goto(`${server.url}index.html?loop=timer&quality=0`, {waitUntil: 'domcontentloaded'});
  await until('the simulator to run', async () => JSON.parse(await look('!!window.carmechTimes.started')));
  assert.equal(await look('document.getElementById("start").className'), '"cover"', '"tap to start" shows');
  assert.equal(await audio(), 'suspended');
  assert.equal(JSON.parse(await look('navigator.userActivation.hasBeenActive')), false, 'nothing has touched the page');

  const box = JSON.parse(await look('document.getElementById("tap").getBoundingClientRect()'));
  const finger = {id: 1, x: box.x + box.width / 2, y: box.y + box.height / 2};
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [finger]});
  await pause(100);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [finger]});
  await until('the sound to start', async () => (await audio()) === 'running');
  assert.equal(await look('document.getElementById("start").className'), '"cover hidden"');
  assert.deepEqual(problems, []);
  await context.close();
});

// On a phone held upright. The pinch zooms by the ratio of the fingers'
// spread: five times as far apart would bring the camera from 4.5 m to 0.9 m,
// and it stops at its near limit, 1.5 m; closing again it stops at 5 m. A
// long upward drag turns the view up only until the camera's eye would go
// under the floor.
test('on a phone, a pinch in the showcase zooms by the fingers\' spread within limits, nothing turns, and no drag takes the camera under the floor', async (t) => {
  const s = await openPage('&quality=0&showcase', phone);
  // The camera's offset from the orbit pivot, both read in one frame.
  const offset = () => s.page.evaluate(() => {
    const at = (object) => ['x', 'y', 'z'].map(
        (axis) => parseFloat(Module.ccall('carmech_read', 'string', ['string', 'string', 'string', 'string'],
                                          [object, axis, '', ''])));
    const camera = at('Camera'), pivot = at('Camera pivot');
    return camera.map((c, i) => c - pivot[i]);
  });
  const length = (v) => Math.hypot(...v);
  // One finger stays while the other moves, across the middle of the view.
  const y = phone.height * 0.5;
  const move = async (id, from, to, at) => {
    for (let step = 1; step <= 4; ++step) {
      fingers.set(id, at(from + (to - from) * step / 4));
      await touchEvent(s, 'touchMove');
      await afterFrames(s, 1);
    }
  };
  const across = (f) => ({x: phone.width * f, y});
  const start = await offset();
  await fingerDown(s, 7, across(0.2));
  await fingerDown(s, 8, across(0.35));
  await move(8, 0.35, 0.95, across);
  await settle(s);
  const near = await offset();
  await move(8, 0.95, 0.35, across);
  await settle(s);
  const back = await offset();
  await fingerUp(s, 8);
  await fingerUp(s, 7);
  t.diagnostic(`camera ${length(start)} m from the pivot, ${length(near)} m after spreading 5 times as far, ` +
               `${length(back)} m after closing again`);
  assert.ok(Math.abs(length(near) - 1.5) < 0.05, `spreading: from ${length(start)} to ${length(near)} m`);
  assert.ok(Math.abs(length(back) - 5) < 0.05, `closing: from ${length(near)} to ${length(back)} m`);
  // The orbit's angle is where it was: the moving finger zoomed and did not drag.
  const cos = start.reduce((sum, c, i) => sum + c * back[i], 0) / (length(start) * length(back));
  const turned = Math.acos(Math.min(1, cos)) * 180 / Math.PI;
  assert.ok(turned < 3, `the camera turned by ${turned}°`);

  // Upwards across most of the screen, in steps.
  const down = (f) => ({x: phone.width * 0.5, y: phone.height * f});
  await fingerDown(s, 9, down(0.8));
  let lowest = Infinity;
  for (let f = 0.8; f > 0.2; f -= 0.1) {
    await move(9, f, f - 0.1, down);
    lowest = Math.min(lowest, await number(s, 'Camera', 'y'));
  }
  await fingerUp(s, 9);
  t.diagnostic(`the camera's lowest height during the drag: ${lowest} m`);
  assert.ok(lowest > 0.1, `the camera went down to ${lowest} m, the floor is at 0`);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// The page on a phone held upright: the player's quality choice outlives a
// reload, a hidden tab stands the game and its sound still, Back goes from
// the level to the menu before it leaves the page, and an address the
// program refuses still brings up a working menu, with the reason.
test('on a phone, the showcase\'s help names its on-screen controls, not the keys', async () => {
  const s = await openPage('&quality=0&showcase', phone);
  const help = await until(s, 'the help', async () =>
    (await controls(s)).find((c) => c.kind === 'label' && /help/i.test(c.label)));
  assert.match(help.label, /pinch to zoom/);
  assert.doesNotMatch(help.label, /Keypad|Scroll wheel/);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('on a phone, the quality chosen in the menu wins over the touch default at the next visit', async () => {
  const s = await openPage('', phone);
  assert.equal((await state(s)).quality, 1, 'before any choice a touch screen starts at 1');
  await tapAt(s, 'Quality low');
  await until(s, 'quality 0', async () => (await state(s)).quality === 0);
  await load(s, '');
  assert.equal((await state(s)).quality, 0, 'the choice was lost on reload');
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('on a phone, a hidden tab pauses the game and its sound; shown again, it goes on', async () => {
  const s = await openPage('&quality=0', phone);
  await playLevel(s, 'Car 1');
  const setHidden = (hidden) => s.page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const audio = () => s.page.evaluate(() => Module.SDL2.audioContext.state);
  await setHidden(true);
  const hidden = await state(s);
  await pause(1000);
  assert.equal((await state(s)).time, hidden.time, 'game time went on in a hidden tab');
  assert.equal((await state(s)).frames, hidden.frames, 'frames ran in a hidden tab');
  await until(s, 'the sound to stop', async () => (await audio()) === 'suspended');
  await setHidden(false);
  await afterFrames(s, 3);
  const shown = await state(s);
  assert.ok(shown.time > hidden.time && shown.time < hidden.time + 1, `game time ${hidden.time} to ${shown.time}`);
  await until(s, 'the sound to come back', async () => (await audio()) === 'running');
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

test('on a phone, Back from the level returns to the menu and only then leaves the page', async () => {
  const s = await openPage('&quality=0', phone);
  const entries = await s.page.evaluate(() => history.length);
  await playLevel(s, 'Car 2');
  await until(s, 'the level\'s history entry', () => s.page.evaluate((n) => history.length > n, entries));
  await s.page.evaluate(() => history.back());
  await until(s, 'the menu', async () => (await state(s)).scene === 'menu');
  assert.match(s.page.url(), /index\.html/);
  // Home and Play again, then Home: no entry is left behind for Back to stop at.
  await playLevel(s, 'Car 1');
  await tapAt(s, 'Home');
  await until(s, 'the menu', async () => (await state(s)).scene === 'menu');
  assert.equal(await s.page.evaluate(() => history.state && history.state.carmech), null);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

const refusedCases = [
  {query: '&quality=abc', reason: /--quality needs 0, 1 or 2, not 'abc'/},
  {query: '&scene=/content/scenes/missing.json', reason: /missing\.json/},
];
for (const c of refusedCases) test(`on a phone, the address ${c.query} is refused on the page and the menu works`, async () => {
  const s = await openPage('&quality=0', phone);
  await s.page.goto(`${server.url}index.html?loop=timer${c.query}`, {waitUntil: 'domcontentloaded'});
  await s.page.waitForURL((url) => !url.search.includes(c.query.slice(1)), {timeout: 120000});
  await s.page.waitForFunction(() => window.carmechTimes && window.carmechTimes.started, null, {timeout: 120000});
  assert.match(await s.page.textContent('#notice'), c.reason);
  assert.ok(await s.page.isVisible('#notice'));
  await s.page.locator('#tap').tap();
  assert.equal((await state(s)).scene, 'menu');
  await tapAt(s, 'Car 2');
  assert.equal((await state(s)).settings.selectedcar, 1);
  await s.context.close();
});

// A phone held sideways with its notch on the left and the home bar below:
// the controls at the screen's edges would sit under the notch or where a
// swipe goes home.
test('on a screen with a notch the canvas keeps to the safe area and its controls answer taps there', async () => {
  const insets = {left: 47, right: 47, top: 0, bottom: 21};
  const phone = {width: 844, height: 390};
  const s = await openPage('&quality=0', phone, 2,
                           (session) => session.touch.send('Emulation.setSafeAreaInsetsOverride', {insets}));
  const safe = {x: insets.left, y: insets.top, w: phone.width - insets.left - insets.right,
                h: phone.height - insets.top - insets.bottom};
  const box = await s.page.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height};
  });
  assert.deepEqual(box, safe);
  await until(s, 'the drawing buffer to take the safe area\'s device pixels', async () =>
    (await s.page.evaluate(() => [canvas.width, canvas.height])).join() === [safe.w * 2, safe.h * 2].join());
  await afterFrames(s, 2);
  for (const c of await controls(s))
    assert.ok(c.x >= 0 && c.y >= 0 && c.x + c.w <= safe.w && c.y + c.h <= safe.h,
              `${c.label} at ${JSON.stringify(c)} is outside the ${safe.w}×${safe.h} safe area`);
  await tapAt(s, 'Car 2');
  assert.equal((await state(s)).settings.selectedcar, 1);
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

// The builds the page's service worker keeps (sw.js): one cache per build.
const keptBuilds = (s) => s.page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('carmech-')));
async function untilKept(s) {
  return until(s, 'the service worker to keep the build', async () => {
    const kept = await keptBuilds(s);
    const controlled = await s.page.evaluate(() => !!navigator.serviceWorker.controller);
    return controlled && kept.length === 1 && kept[0];
  }, 120000);
}

test('after the first visit the page opens offline to the menu, and is installable', async () => {
  const s = await openPage();
  await untilKept(s);
  await s.context.setOffline(true);
  await load(s);
  assert.equal((await state(s)).scene, 'menu');
  // The manifest names the program's icons and asks for the whole screen in either orientation.
  const manifest = await s.page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'any');
  for (const icon of manifest.icons) {
    const size = await s.page.evaluate(async (src) => {
      const image = await createImageBitmap(await (await fetch(src)).blob());
      return `${image.width}x${image.height}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  assert.deepEqual(s.problems, []);
  await s.context.close();
});

const marker = (s) => s.page.evaluate(() => document.querySelector('meta[name=carmech-test]')?.content ?? null);

test('a new build served replaces the one the service worker keeps', async (t) => {
  // A copy of the site to change, served on its own port (its own origin).
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'carmech-site-'));
  fs.cpSync(site, copy, {recursive: true, preserveTimestamps: true});
  const other = await serveSite(copy);
  try {
    const s = await openPage('&quality=0', small, 1, async (session) => { session.base = other.url; });
    const first = await untilKept(s);
    assert.equal(await marker(s), null);
    // The next build: a page marked as such, and the site finished as the build finishes it.
    const page = path.join(copy, 'index.html');
    fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<meta charset="utf-8">',
      '<meta charset="utf-8"><meta name="carmech-test" content="the next build">'));
    execFileSync('bash', [path.join(webDir, 'finish_site.sh'), copy, webDir]);
    // The next start still opens the kept build, and the browser finds the
    // new worker, which fetches the new build and drops the old one.
    await load(s);
    const next = await until(s, 'the new build to be kept', async () => {
      const kept = await keptBuilds(s);
      return kept.length === 1 && kept[0] !== first && kept[0];
    }, 120000);
    t.diagnostic(`kept ${first}, then ${next}`);
    await load(s);
    assert.equal(await marker(s), 'the next build');
    // And offline, the new build.
    await s.context.setOffline(true);
    await load(s);
    assert.equal(await marker(s), 'the next build');
    assert.equal((await state(s)).scene, 'menu');
    assert.deepEqual(s.problems, []);
    await s.context.close();
  } finally {
    other.close();
    fs.rmSync(copy, {recursive: true, force: true});
  }
});

// Tilt steering, an option of the page: turned on over the menu (where the
// browser asks for the motion permission, a refusal leaves it off), it holds
// Right or Left as the phone turns from how it was held when the level began,
// and lets go inside the dead zone, so the wheels come back to straight.
test('tilt steering turns the wheels both ways and centres inside the dead zone', async () => {
  const s = await openPage('&quality=0&tilt', {width: 844, height: 390});
  await s.page.evaluate(() => { DeviceOrientationEvent.requestPermission = async () => 'denied'; });
  const toggleReads = (text) => s.page.waitForFunction((t) => document.getElementById('tilt').textContent === t, text);
  await s.page.locator('#tilt').tap();
  await toggleReads('Tilt steering needs motion access');
  assert.equal(await s.page.evaluate(() => carmechTilt.enabled), false);
  await s.page.evaluate(() => { DeviceOrientationEvent.requestPermission = async () => 'granted'; });
  await s.page.locator('#tilt').tap();
  await toggleReads('Tilt steering: on');

  await playLevel(s, 'Car 1');
  await s.page.waitForSelector('#tilt', {state: 'hidden'});
  // Held on its side (screen angle 0 in this emulation: gamma is the turn),
  // tilted 10° when the drive starts: that is straight ahead.
  const tilt = (gamma) => s.page.evaluate((g) => window.dispatchEvent(
    new DeviceOrientationEvent('deviceorientation', {alpha: 0, beta: 30, gamma: g})), gamma);
  const wheel = () => number(s, 'car1', '', 'ecu', 'steeringangle');
  await tilt(10);
  await afterGameSeconds(s, 0.5);
  assert.equal(await wheel(), 0);
  const cases = [
    {gamma: 35, what: 'turned right', check: (a) => a > 10},
    {gamma: 12, what: 'back inside the dead zone', check: (a) => Math.abs(a) < 3},
    {gamma: -15, what: 'turned left', check: (a) => a < -10},
    {gamma: 8, what: 'near where it was held', check: (a) => Math.abs(a) < 3},
  ];
  for (const c of cases) {
    await tilt(c.gamma);
    await afterGameSeconds(s, 1.5);
    const angle = await wheel();
    assert.ok(c.check(angle), `steering angle ${angle}° with the phone ${c.what} (gamma ${c.gamma})`);
  }
  assert.deepEqual(s.problems, []);
});

// A guided tour through the page with a finger, on a phone held upright:
// Learn lists the tours, one opens its car on the level, Next waits for a
// step's condition, a step that asks for Start moves on by itself once the
// engine runs, and Leave ends the tour where the car is.
test('a tour played with touches: Learn, a tour, Next, the asked-for Start, Leave', async () => {
  const s = await openPage('&quality=0', {width: 390, height: 844});
  await tapAt(s, 'Learn');
  await tapAt(s, 'Starting the engine');
  await until(s, 'the tour on the level', async () => (await state(s)).scene === 'level' && (await state(s)).tour);
  const tour = async () => (await state(s)).tour;
  assert.deepEqual(await tour(), {title: 'Starting the engine', step: 1, of: 4, reached: true});
  const panel = (await controls(s)).find((c) => c.label === 'tour' && c.kind === 'window');
  for (const label of ['Back', 'Next', 'Leave']) {
    const b = (await controls(s)).find((c) => c.label === label && c.kind === 'button');
    assert.ok(b && b.w >= 44 && b.h >= 44, `${label} is finger-sized: ${JSON.stringify(b)}`);
    assert.ok(b.y >= panel.y && b.y + b.h <= panel.y + panel.h, `${label} lies on the tour's panel`);
  }
  await tapAt(s, 'Next');
  await until(s, 'step 2', async () => (await tour()).step === 2);
  assert.equal((await tour()).reached, false, 'the step waits for the engine');
  await tapAt(s, 'Next');
  assert.equal((await tour()).step, 2, 'Next waits for the step to be done');
  await tapAt(s, 'Start');
  await until(s, 'step 3 once the engine runs', async () => (await tour()).step === 3, 120000);
  await tapAt(s, 'Leave');
  await until(s, 'the tour to end', async () => !(await state(s)).tour);
  assert.equal((await state(s)).scene, 'level');
  assert.deepEqual(s.problems, []);
});
