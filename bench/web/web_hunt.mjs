// One browser run of the bench: loads the page in headless chromium at
// 1280x720 (SwiftShader's software GL), opens the first forest hunt, closes
// its briefing and records the frames of `--seconds` of it. Prints one JSON
// line: the page's first frame, the bytes downloaded, the frames.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

// puppeteer-core as the browser test installs it (tools/web/test).
const puppeteer = createRequire(new URL('../../tools/web/test/package.json', import.meta.url))('puppeteer-core');

const arg = name => { const i = process.argv.indexOf('--' + name); return i > 0 ? process.argv[i + 1] : undefined; };
const url = arg('url'), seconds = Number(arg('seconds') || 15), settle = Number(arg('settle') || 3);
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const sleep = ms => new Promise(r => setTimeout(r, ms));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'huntscope-bench-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', args, userDataDir: profile });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.huntscope && huntscope.firstFrameMs() !== null, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => huntscope.firstFrameMs());
  const step = s => page.evaluate(x => huntscope.step(x), s);
  const dump = async watch => JSON.parse(await step({ dump: 'b', watch }));
  while ((await dump([])).scene !== 'MainMenu_MQ') await sleep(100);
  // The same set-up steps as the native run's script.
  await step({ set_state: { 'Game_Controller_MQ.Forest': true, 'GlobalScripts.CurrLevelIndex': 0 } });
  await step({ load_scene: 'Game_Play_MQ' });
  const OK = 'Canvas/ObjectivePanel/Card/OkButton';
  for (;;) {
    const d = await dump([OK]);
    if (d.scene === 'Game_Play_MQ' && d.watch[OK].active) break;
    await sleep(100);
  }
  await step({ click: OK });
  await sleep(settle * 1000);
  await page.evaluate(() => { huntscope.frames(); huntscope.recordFrames = true; });
  await sleep(seconds * 1000);
  const frames = await page.evaluate(() => huntscope.frames());
  console.log(JSON.stringify({ first_frame_ms: firstFrameMs, download_bytes: bytes, frames }));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
