// The browser build played on a phone-sized screen in the system's
// chromium, with the browser's own touch events: from launch through the
// menus into the first forest hunt, a drag to look and the fire pad until
// a kill is paid; then a reload keeps the coins and the opened level, a
// second tab plays without touching the store, and a visit with the
// network cut still starts. The page's step stream is read only through
// `dump` steps, to know where widgets are and what the game shows.
//
//   node browser_test.mjs --url http://127.0.0.1:PORT/ [--shots DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : 'true']);
  return acc;
}, []));
const url = args.url;
if (!url) throw new Error('usage: node browser_test.mjs --url ADDRESS [--shots DIR]');
const shots = args.shots || '';
if (shots) fs.mkdirSync(shots, { recursive: true });

// The chromium on PATH (or CHROMIUM), never one a package downloads.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (tools/bootstrap installs it)');
}

export function browserArgs() {
  const a = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required'];
  // Chromium will not start as root with its sandbox; players are not root.
  if (process.getuid && process.getuid() === 0) a.push('--no-sandbox');
  return a;
}

const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true };
const sleep = ms => new Promise(r => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
function fail(what) {
  check(false, what);
  throw new Error(what);
}

async function open(page) {
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  await page.waitForFunction(() => window.huntscope && window.huntscope.firstFrameMs() !== null, { timeout: 60000 });
}

// One dump through the page's step stream.
async function dump(page, watch = [], fields = []) {
  const line = await page.evaluate((w, f) => huntscope.step({ dump: 'test', watch: w, fields: f }), watch, fields);
  const d = JSON.parse(line);
  if (d.error) fail(`dump answered ${line}`);
  return d;
}

async function until(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const r = await test();
    if (r) return r;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Waits for the widget to be shown (and, for a button, interactable), then
// taps its centre with a finger.
async function tap(page, widget, seconds = 30) {
  const w = await until(page, widget, async () => {
    const e = (await dump(page, [widget])).watch[widget];
    return e.exists && e.active && e.rect && e.rect[2] > 0 && e.interactable !== false ? e : null;
  }, seconds);
  const [x, y, wd, ht] = w.rect;
  await page.touchscreen.tap(x + wd / 2, y + ht / 2);
  await sleep(150);
}

async function shot(page, name) {
  if (!shots) return;
  await page.screenshot({ path: path.join(shots, name) });
  console.log(`     screenshot ${path.join(shots, name)}`);
}

// The view's yaw and pitch in degrees from the camera and a child of it at
// a known offset (our frame: +X right, +Y up, +Z forward).
const CAMERA = 'Player/FPSCamera', MARKER = 'Player/FPSCamera/FollowCamEnd', MARKER_OFFSET = [0.3, 0.15, -0.7];
function rotate([x, y, z], yaw, pitch) {
  // pitch about X (up positive), then yaw about Y (right positive)
  const cp = Math.cos(pitch), sp = Math.sin(pitch), cy = Math.cos(yaw), sy = Math.sin(yaw);
  const y1 = y * cp + z * sp, z1 = -y * sp + z * cp;
  return [x * cy + z1 * sy, y1, -x * sy + z1 * cy];
}
function viewAngles(cam, marker) {
  const want = [marker[0] - cam[0], marker[1] - cam[1], marker[2] - cam[2]];
  let best = [0, 0], bestErr = Infinity;
  // Coarse search, then refinement: cheap and free of local minima.
  for (let step = 0.1, round = 0; round < 6; round++, step /= 4) {
    const [by, bp] = best;
    for (let i = -20; i <= 20; i++) for (let j = -20; j <= 20; j++) {
      const yaw = round === 0 ? i * Math.PI / 20 : by + i * step, pitch = round === 0 ? j * Math.PI / 40 : bp + j * step;
      const r = rotate(MARKER_OFFSET, yaw, pitch);
      const err = (r[0] - want[0]) ** 2 + (r[1] - want[1]) ** 2 + (r[2] - want[2]) ** 2;
      if (err < bestErr) { bestErr = err; best = [yaw, pitch]; }
    }
  }
  return best;
}
function angleTo(cam, target) {
  const d = [target[0] - cam[0], target[1] - cam[1], target[2] - cam[2]];
  return [Math.atan2(d[0], d[2]), Math.atan2(d[1], Math.hypot(d[0], d[2]))];
}
const wrap = a => Math.atan2(Math.sin(a), Math.cos(a));

async function drag(page, dx, dy) {
  // From a spot with no widget or pad under it: the left third of the screen.
  const x0 = PHONE.width * 0.35, y0 = PHONE.height * 0.5;
  await page.touchscreen.touchStart(x0, y0);
  const steps = 4;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(x0 + dx * i / steps, y0 + dy * i / steps);
    await sleep(20);
  }
  await page.touchscreen.touchEnd();
}

// A point of the fire pad (its rect is a field of the touch layout, in
// shares of the screen) that no shown widget covers.
async function firePadSpot(page) {
  const COVERS = ['Canvas/ScopeButton', 'Canvas/DropButton', 'Canvas/ZoomSlider', 'Canvas/ZoomSlider/Handle',
    'Canvas/InfraredButton', ...[0, 1, 2, 3, 4].map(k => `Canvas/Tutorial/Hint${k}`)];
  const d = await dump(page, COVERS, [['Player/TouchControls/Shoot', 'TouchButtonArea', 'rect']]);
  const [sx, sy, sw, sh] = d.fields[0].value;
  const boxes = COVERS.map(p => d.watch[p]).filter(e => e.exists && e.active && e.rect).map(e => e.rect);
  for (let j = 1; j < 8; j++) for (let i = 1; i < 8; i++) {
    const x = (sx + sw * i / 8) * PHONE.width, y = (sy + sh * j / 8) * PHONE.height;
    if (!boxes.some(([bx, by, bw, bh]) => x >= bx - 4 && x <= bx + bw + 4 && y >= by - 4 && y <= by + bh + 4)) return [x, y];
  }
  fail('every point of the fire pad is under a widget');
}

async function hunt(page) {
  const AIM = 'Canvas/SimpleAim', COUNT = 'Canvas/KillCounter/Count', SUCCESS = 'Canvas/SuccessPanel';
  const MARKS = [AIM, 'Canvas/Scope0/Reticle', 'Canvas/Scope1/Reticle', 'Canvas/Scope2/Reticle'];
  // The first forest level's quarry: stags, copied into the scene's root.
  const HEARTS = [0, 1, 2, 3].map(k => `Stag${k ? '#' + k : ''}/Root/Spine/Heart`);
  const ZONE = 'Canvas/Zone', FAILED = 'Canvas/FailedPanel';
  const watch = [CAMERA, MARKER, COUNT, SUCCESS, FAILED, ZONE, ...MARKS, ...HEARTS];
  let target = -1;
  const coinsAtStart = (await dump(page)).store.Coins || 0;
  let gain = 0.004;  // radians of view per pixel dragged; learnt as it goes
  let scoped = false, shotTaken = false, fired = 0, still = 0, greenFor = 0, lastSpot = null;
  const SEARCH = [[0, 0]];
  for (let ring = 1; ring <= 5; ring++) {
    for (let k = 0; k < 8; k++) SEARCH.push([0.003 * ring * Math.cos(k * Math.PI / 4), 0.003 * ring * Math.sin(k * Math.PI / 4)]);
  }
  const end = Date.now() + 420000;
  while (Date.now() < end) {
    const d = await dump(page, watch);
    const w = d.watch;
    if (w[SUCCESS].active) return { coinsAtStart, dump: d, fired };
    if (w[FAILED].active) {
      // Time ran out: again, as a player would.
      await tap(page, `${FAILED}/Card/RestartButton`, 10);
      await tap(page, 'Canvas/ObjectivePanel/Card/OkButton', 90);
      scoped = false;
      target = -1;
      continue;
    }
    const [yaw, pitch] = viewAngles(w[CAMERA].position, w[MARKER].position);
    // The stag nearest the view, kept until it stays out of reach (behind
    // a tree, say) for a while.
    const alive = HEARTS.map((h, k) => [k, w[h]]).filter(([, e]) => e.exists && e.active);
    if (!alive.length) { await sleep(200); continue; }
    if (target < 0 || !w[HEARTS[target]].exists || !w[HEARTS[target]].active || still > 4 * SEARCH.length) {
      const apart = ([, e]) => { const [a, b] = angleTo(w[CAMERA].position, e.position); return Math.hypot(wrap(a - yaw), b - pitch); };
      const others = alive.filter(([k]) => k !== target);
      target = (others.length ? others : alive).sort((x, y) => apart(x) - apart(y))[0][0];
      still = 0;
    }
    const animal = w[HEARTS[target]];
    const [wantYaw, wantPitch] = angleTo(w[CAMERA].position, animal.position);
    // Held on the heart without the mark turning green (a branch, the
    // mark's own offset): search around it, a little wider each time.
    const [oy, op] = SEARCH[Math.floor(still / 4) % SEARCH.length];
    const ey = wrap(wantYaw + oy - yaw), ep = wantPitch + op - pitch;
    // The aim mark's colour (kept while the scope's reticle shows instead).
    const mark = MARKS.map(m => w[m]).find(m => m.exists && m.active) || {};
    const c = w[AIM].color || [0, 0, 0, 0];
    const green = c[1] > 0.5 && c[1] > c[0] + 0.2 && c[1] > c[2] + 0.2;
    // A still stag's vitals under a green mark make a sure shot; a moving
    // one, or the body only, is taken after a moment's wait.
    const moved = lastSpot ? Math.hypot(animal.position[0] - lastSpot[0], animal.position[2] - lastSpot[2]) : 1;
    lastSpot = animal.position;
    const zone = (w[ZONE].text || '').toUpperCase();
    const vital = /HEART|LUNG|BRAIN/.test(zone);
    greenFor = green ? greenFor + 1 : 0;
    if (green && ((vital && moved < 0.15) || greenFor > 6)) {
      greenFor = 0;
      // The fire pad at the lower right, where no widget (a hint, a
      // button) takes the finger first.
      const [fx, fy] = await firePadSpot(page);
      await page.touchscreen.tap(fx, fy);
      if (process.env.HS_TEST_DEBUG) console.log(`fire: zone ${zone} moved ${moved.toFixed(2)} stag ${target} at ${fx.toFixed(0)},${fy.toFixed(0)} coins ${(d.store.Coins || 0)}`);
      fired++;
      await sleep(1200);  // the bullet, the bolt
      continue;
    }
    if (green) {
      await sleep(60);
      continue;
    }
    const err = Math.hypot(ey, ep);
    still = err < 0.004 ? still + 1 : Math.max(0, still - 1);
    if (process.env.HS_TEST_DEBUG) console.log(`aim yaw ${yaw.toFixed(3)} pitch ${pitch.toFixed(3)} error ${ey.toFixed(3)} ${ep.toFixed(3)} gain ${gain.toFixed(5)} colour ${c.map(v => v.toFixed(2))} animal ${animal.position.map(v => v.toFixed(1))}`);
    if (!scoped && err < 0.12) {
      // Close: raise the scope and close in.
      await tap(page, 'text:SCOPE', 5);
      scoped = true;
      await sleep(500);
      // And the zoom slider's handle slid to the top.
      const z = (await dump(page, ['Canvas/ZoomSlider', 'Canvas/ZoomSlider/Handle'])).watch;
      if (z['Canvas/ZoomSlider'].rect && z['Canvas/ZoomSlider/Handle'].rect) {
        const [hx, hy, hw, hh] = z['Canvas/ZoomSlider/Handle'].rect, top = z['Canvas/ZoomSlider'].rect[1];
        await page.touchscreen.touchStart(hx + hw / 2, hy + hh / 2);
        for (let i = 1; i <= 5; i++) {
          await page.touchscreen.touchMove(hx + hw / 2, hy + hh / 2 + (top - hy) * i / 5);
          await sleep(30);
        }
        await page.touchscreen.touchEnd();
        await sleep(300);
      }
      continue;
    }
    if (scoped && !shotTaken && mark !== w[AIM]) {
      await shot(page, 'scope.png');
      shotTaken = true;
    }
    // A drag that turns the view by the error, at the gain learnt so far.
    const limit = 250;
    const dx = Math.max(-limit, Math.min(limit, ey / gain)), dy = Math.max(-limit, Math.min(limit, -ep / gain));
    if (Math.abs(dx) < 0.05 && Math.abs(dy) < 0.05) { await sleep(150); continue; }
    await drag(page, dx, dy);
    await sleep(120);
    const after = await dump(page, [CAMERA, MARKER]);
    const [yaw2, pitch2] = viewAngles(after.watch[CAMERA].position, after.watch[MARKER].position);
    const turned = Math.hypot(wrap(yaw2 - yaw), pitch2 - pitch), dragged = Math.hypot(dx, dy);
    if (dragged > 2 && turned > 0.0005) gain = 0.5 * gain + 0.5 * turned / dragged;
  }
  fail(`no kill paid in time (${fired} shots fired)`);
}

// Gyro aiming: off at first, turned on by its button, it turns the view
// as the phone turns; off again, it leaves the view alone.
async function gyro(page, turnPhone) {
  const yaw = async () => {
    const w = (await dump(page, [CAMERA, MARKER])).watch;
    return viewAngles(w[CAMERA].position, w[MARKER].position)[0];
  };
  const tapButton = async () => {
    const r = await page.$eval('#gyro', el => { const b = el.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; });
    await page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
    await sleep(300);
  };
  check((await dump(page)).store.GyroAim === undefined, 'gyro aiming is off by default');
  let before = await yaw();
  await turnPhone(-0.5, 0.6);  // about 17 degrees to the right
  check(Math.abs(wrap((await yaw()) - before)) < 0.01, 'with gyro aiming off, turning the phone leaves the view alone');
  await page.waitForSelector('#gyro', { visible: true, timeout: 5000 });
  await tapButton();
  check((await dump(page)).store.GyroAim === 1, 'its button turns gyro aiming on, kept in the store');
  before = await yaw();
  await turnPhone(-0.5, 0.6);
  const turned = wrap((await yaw()) - before);
  check(turned > 0.1, `turning the phone to the right turns the view right (${(turned * 180 / Math.PI).toFixed(1)} degrees)`);
  await tapButton();
  check((await dump(page)).store.GyroAim === 0, 'and its button turns it off again');
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'huntscope-browser-'));
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: 'new', args: browserArgs(),
                                            userDataDir: profile });
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: PHONE, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
    // A phone's motion sensors, emulated by the browser, held still for now.
    const sensors = await page.createCDPSession();
    for (const type of ['gyroscope', 'accelerometer', 'linear-acceleration']) {
      await sensors.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    }
    await sensors.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: 0, y: 0, z: 9.8 } } });
    await sensors.send('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    const turnPhone = async (y, seconds) => {
      await sensors.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y, z: 0 } } });
      await sleep(seconds * 1000);
      await sensors.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
      await sleep(200);
    };
    await sensors.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    page.on('pageerror', e => console.log('page error:', e.message));
    await open(page);
    const first = await dump(page);
    check(first.scene === 'StartScreen' && Object.keys(first.store).length === 0, 'a first visit starts at the start screen with a fresh store');

    // Launch to the hunt, every step a finger on the screen.
    await tap(page, 'text:AGREE');
    await until(page, 'the main menu', async () => (await dump(page)).scene === 'MainMenu_MQ', 20);
    await sleep(1000);
    await shot(page, 'menu.png');
    await tap(page, 'text:PLAY');
    await sleep(600);
    await shot(page, 'modes.png');
    for (const label of ['HUNTING', 'FOREST', '1', 'START', 'SELECT']) {
      await tap(page, `text:${label}`);
      await sleep(400);
    }
    await until(page, 'the hunt', async () => (await dump(page)).scene === 'Game_Play_MQ', 90);
    await tap(page, 'Canvas/ObjectivePanel/Card/OkButton', 60);
    await gyro(page, turnPhone);
    const result = await hunt(page);
    await sleep(1500);
    await shot(page, 'success.png');
    const won = await dump(page, ['Canvas/SuccessPanel']);
    const coins = won.store.Coins || 0, unlocked = won.store.Unlocked || 0;
    check(coins > result.coinsAtStart, `the kill paid coins (${result.coinsAtStart} -> ${coins}, ${result.fired} shots)`);
    check(won.watch['Canvas/SuccessPanel'].active && unlocked >= 1, `the level is won and the next opened (Unlocked ${unlocked})`);

    // A reload: what the game acknowledged is in the browser's storage.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.huntscope && window.huntscope.firstFrameMs() !== null, { timeout: 60000 });
    const again = await dump(page);
    check(again.store.Coins === coins && again.store.Unlocked === unlocked,
          `a reload keeps the coins and the opened level (${again.store.Coins}, ${again.store.Unlocked})`);

    // A second tab plays on, and saves nothing over the first's store.
    const second = await browser.newPage();
    await second.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    await open(second);
    const owned = await second.evaluate(() => huntscope.storeOwned());
    const notice = await second.evaluate(() => getComputedStyle(document.getElementById('notice')).display !== 'none' &&
                                                document.getElementById('notice').textContent);
    check(!owned && !!notice, `a second tab says its progress is not saved ("${notice}")`);
    await second.evaluate(() => huntscope.step({ set_store: { Coins: 1 } }));
    await sleep(500);
    await second.close();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.huntscope && window.huntscope.firstFrameMs() !== null, { timeout: 60000 });
    check((await dump(page)).store.Coins === coins, 'the second tab left the first tab\'s store alone');

    // The offline copy: once the service worker holds the game, a visit
    // with no network still starts.
    const cached = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      for (let i = 0; i < 300 && !navigator.serviceWorker.controller; i++) await new Promise(r => setTimeout(r, 100));
      const keys = await caches.keys();
      const cache = keys.length ? await caches.open(keys[0]) : null;
      return { active: !!reg.active, files: cache ? (await cache.keys()).length : 0 };
    });
    check(cached.active && cached.files >= 9, `the service worker keeps the game (${cached.files} files)`);
    await page.setOfflineMode(true);
    const t0 = Date.now();
    await open(page);
    const offline = await dump(page);
    check(offline.scene === 'StartScreen' && offline.store.Coins === coins,
          `with the network cut it still starts (${Date.now() - t0} ms), saves and all`);
    await page.setOfflineMode(false);

    // EXIT, which cannot close a page, goes back to the title.
    await until(page, 'the main menu', async () => (await dump(page)).scene === 'MainMenu_MQ', 20);
    await tap(page, 'text:EXIT');
    await tap(page, 'text:YES');
    // The title is the start screen, which a second time round opens the
    // main menu at once: a fresh menu, the question gone, the game running.
    const back = await until(page, 'the title', async () =>
      (await page.evaluate(() => huntscope.errors())).some(l => /back to the title/.test(l)), 10);
    const menu = await until(page, 'the main menu again', async () => {
      const d = await dump(page, ['text:PLAY', 'text:YES']);
      return d.scene === 'MainMenu_MQ' && d.watch['text:PLAY'].active && !d.watch['text:YES'].active ? d : null;
    }, 20);
    await sleep(500);
    check(back && !!menu && (await dump(page)).frame > menu.frame, 'EXIT goes back to the title and the game plays on');

    // A damaged store: set aside, never deleted, and a fresh one started,
    // with one message, as on a computer.
    await page.evaluate(() => new Promise(done => {
      Module.FS.writeFile('/data/progress.db', 'these bytes are no store');
      Module.FS.syncfs(false, done);
    }));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.huntscope && window.huntscope.firstFrameMs() !== null, { timeout: 60000 });
    const mended = await dump(page);
    const files = await page.evaluate(() => Module.FS.readdir('/data'));
    const said = (await page.evaluate(() => huntscope.errors())).filter(l => /progress\.db/.test(l));
    check(Object.keys(mended.store).length === 0 && files.some(f => f.startsWith('progress.db.corrupt-')) && said.length === 1,
          `a damaged store is moved aside and play starts afresh (${files.join(' ')}; "${said[0] || ''}")`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(failures ? `${failures} check(s) failed` : 'all browser checks passed');
  process.exit(failures ? 1 : 0);
}, e => {
  console.error(e.stack || String(e));
  process.exit(1);
});
