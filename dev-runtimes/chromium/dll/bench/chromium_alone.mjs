// The same measurement in Chromium headless alone (no Wine, no client): the
// animated page at 1280 x 860, screencast frames per second, and click to the
// first frame after it (the animation paused, so that frame is the click's).
// usage: node dev-runtimes/chromium/dll/bench/chromium_alone.mjs [seconds] [clicks]
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

const seconds = Number(process.argv[2] || 10);
const clicks = Number(process.argv[3] || 20);
// The page both sides animate, the same file the runtime's benchmark embeds.
const page_html = readFileSync(new URL('./animation.html', import.meta.url), 'utf8');

// Started with the runtime's own switches (dev-runtimes/chromium/core/
// launch_plan.cpp, the same binary without Debian's wrapper and its switches)
// and the same extra ones (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS,
// which the runtime honours too), so both sides run the same browser.
const profile = mkdtempSync(join(tmpdir(), 'chromium-alone-'));
const extra = (process.env.WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS || '').split(/\s+/).filter(Boolean);
const child = spawn(process.env.ORVIX_CHROMIUM || '/usr/lib/chromium/chromium', [
  '--headless', '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
  `--user-data-dir=${profile}`, '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-popup-blocking', '--lang=en-US', ...extra, 'about:blank',
], {stdio: 'ignore'});
// No browser outlives the measurement, even when it fails.
process.on('exit', () => child.kill());
let port = 0;
for (let i = 0; i < 600 && !port; i++) {
  try {
    port = Number(readFileSync(join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0]);
  } catch {
    await new Promise((r) => setTimeout(r, 100));
  }
}
const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
const page = browser.contexts()[0].pages()[0] || await browser.contexts()[0].newPage();
const cdp = await page.context().newCDPSession(page);
// The viewport as the runtime sets it for a 1280 x 860 window at 96 dpi.
await cdp.send('Emulation.setDeviceMetricsOverride',
    {width: 1280, height: 860, deviceScaleFactor: 1, mobile: false});
await page.setContent(page_html);
let frames = 0;
let waiter = null;
// The browser's capture time (metadata) to this client having the frame: the
// same span as the runtime's browser_to_ui, without Wine or the runtime.
const capture_to_client = [];
cdp.on('Page.screencastFrame', async (frame) => {
  frames++;
  if (frame.metadata.timestamp) capture_to_client.push(Date.now() - frame.metadata.timestamp * 1000);
  if (waiter) waiter();
  await cdp.send('Page.screencastFrameAck', {sessionId: frame.sessionId}).catch(() => {});
});
// The parameters the runtime asks for in a 1280 x 860 window.
await cdp.send('Page.startScreencast',
    {format: 'jpeg', quality: 80, maxWidth: 1280, maxHeight: 860, everyNthFrame: 1});
await new Promise((r) => setTimeout(r, 3000));
frames = 0;
const start = Date.now();
await new Promise((r) => setTimeout(r, seconds * 1000));
const elapsed = (Date.now() - start) / 1000;
console.log(`frames: ${frames} in ${elapsed.toFixed(1)} s = ${(frames / elapsed).toFixed(1)} frames/s`);
capture_to_client.sort((a, b) => a - b);
if (capture_to_client.length) {
  console.log(`capture to client: median ${capture_to_client[capture_to_client.length >> 1].toFixed(1)} ms over ${capture_to_client.length} frames`);
}

await page.evaluate(() => { document.getElementById('box').style.animationPlayState = 'paused'; });
await new Promise((r) => setTimeout(r, 500));
const latencies = [];
for (let i = 0; i < clicks; i++) {
  const next = new Promise((r) => { waiter = r; });
  const t0 = performance.now();
  await cdp.send('Input.dispatchMouseEvent', {type: 'mousePressed', x: 1100, y: 700, button: 'left', clickCount: 1});
  await cdp.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x: 1100, y: 700, button: 'left', clickCount: 1});
  await next;
  latencies.push(performance.now() - t0);
  waiter = null;
  await new Promise((r) => setTimeout(r, 300));
}
latencies.sort((a, b) => a - b);
console.log(`click to frame (paused): median ${latencies[latencies.length >> 1].toFixed(0)} ms, min ${latencies[0].toFixed(0)} ms, max ${latencies[latencies.length - 1].toFixed(0)} ms over ${latencies.length} clicks`);
await browser.close();
if (child.exitCode === null && child.signalCode === null) {
  const exited = new Promise((r) => child.once('exit', r));
  child.kill();
  await exited;
}
// Its helper processes may still be writing into the profile for a moment.
for (let i = 0; i < 50; i++) {
  try {
    rmSync(profile, {recursive: true, force: true});
    break;
  } catch {
    await new Promise((r) => setTimeout(r, 100));
  }
}
