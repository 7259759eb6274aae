// Measures the web build served from this machine, in headless Chromium:
//   - the bytes a first visit transfers (counted by the server: the page's own loads and the
//     service worker's), with gzip;
//   - the time from the start of the page load to the first drawn frame: from the service worker, and
//     on a fresh profile served locally and with the network held to 1 MB/s and 150 ms of latency
//     (medians of several runs);
//   - frames a second and the longest frame of the game scene at 540 x 960, after the first level
//     has come.
//
//   node tests/web/measure.mjs [--site DIR] [--runs N] [--throttled-runs N] [--seconds S]

import path from 'node:path';
import process from 'node:process';

import {
  PHONE, START_BUTTON, TALL, defaultSite, launchBrowser, openPage, sceneName, sleep, startServer, tap,
  waitFirstFrame, waitFor,
} from './lib.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const site = path.resolve(option('--site', defaultSite));
const runs = Number(option('--runs', 7));
const throttledRuns = Number(option('--throttled-runs', 3));
const seconds = Number(option('--seconds', 10));

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const answers = [];
const server = await startServer(site, 0, (a) => answers.push(a));
const { browser, close } = await launchBrowser();
let failed = false;
try {
  // 1. A first visit on a fresh profile: everything until the service worker holds its files.
  {
    answers.length = 0;
    const { context, page } = await openPage(browser, PHONE);
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFirstFrame(page, 60000);
    await waitFor('the service worker', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === 'activated');
    }), 30000);
    await sleep(500);
    const got = answers.filter((a) => a.method === 'GET');
    const total = got.reduce((sum, a) => sum + (a.status === 200 ? a.bytes : 0), 0);
    console.log(`first visit: ${got.length} requests, ${kb(total)} transferred (${(total / 1e6).toFixed(2)} MB)`);
    for (const a of got) {
      console.log(`  ${String(a.status).padEnd(4)} ${a.path.padEnd(30)} ${(a.encoding || '').padEnd(5)} ${kb(a.bytes)}`);
    }
    if (total >= 3e6) { failed = true; console.log('  over 3 MB'); }
    // Later visits: the service worker answers, nothing crosses the network.
    answers.length = 0;
    const warm = [];
    for (let i = 0; i < runs; ++i) {
      await page.reload({ waitUntil: 'load' });
      warm.push(await waitFirstFrame(page));
    }
    const fetched = answers.filter((a) => a.status === 200).length;
    console.log(`first frame, from the service worker: median ${median(warm).toFixed(0)} ms over ${runs} loads ` +
                `(${warm.map((t) => t.toFixed(0)).join(', ')}); ${fetched} files fetched from the server`);
    await context.close();
  }

  // 2. Page load to the first frame, each on a fresh profile.
  const firstFrames = async (count, throttle) => {
    const times = [];
    for (let i = 0; i < count; ++i) {
      const { context, page } = await openPage(browser, PHONE);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      if (throttle) {
        await cdp.send('Network.emulateNetworkConditions', {
          offline: false, latency: 150, downloadThroughput: 1024 * 1024, uploadThroughput: 1024 * 1024,
        });
      }
      await page.goto(server.url, { waitUntil: 'load', timeout: 120000 });
      times.push(await waitFirstFrame(page, 120000));
      await context.close();
    }
    return times;
  };
  const local = await firstFrames(runs, false);
  console.log(`first frame, local: median ${median(local).toFixed(0)} ms over ${runs} runs ` +
              `(${local.map((t) => t.toFixed(0)).join(', ')})`);
  const slow = await firstFrames(throttledRuns, true);
  console.log(`first frame, 1 MB/s and 150 ms: median ${median(slow).toFixed(0)} ms over ${throttledRuns} runs ` +
              `(${slow.map((t) => t.toFixed(0)).join(', ')})`);

  // 3. The game scene at 540 x 960: every frame's length from requestAnimationFrame, after the first
  // level has come (4 s after the scene starts).
  {
    const { context, page } = await openPage(browser, TALL);
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFirstFrame(page);
    await sleep(1000);
    await tap(page, START_BUTTON, false);
    await waitFor('GameScene', async () => (await sceneName(page)) === 'GameScene', 10000);
    await sleep(4000);
    const r = await page.evaluate((ms) => new Promise((done) => {
      const stamps = [];
      const startFrames = Module.ccall('twinfall_frame_count', 'number');
      const step = (t) => {
        stamps.push(t);
        if (t - stamps[0] < ms) requestAnimationFrame(step);
        else done({ stamps, frames: Module.ccall('twinfall_frame_count', 'number') - startFrames });
      };
      requestAnimationFrame(step);
    }), seconds * 1000);
    const gaps = r.stamps.slice(1).map((t, i) => t - r.stamps[i]);
    const span = (r.stamps[r.stamps.length - 1] - r.stamps[0]) / 1000;
    const over = (ms) => gaps.filter((g) => g > ms).length;
    console.log(`GameScene at 540x960 (${await sceneName(page)} at the end): ${(gaps.length / span).toFixed(1)} frames/s ` +
                `over ${span.toFixed(1)} s, game frames ${(r.frames / span).toFixed(1)}/s, longest frame ` +
                `${Math.max(...gaps).toFixed(1)} ms, ${over(20)} frames over 20 ms, ${over(50)} over 50 ms`);
    await context.close();
  }
} catch (error) {
  failed = true;
  console.log(`ERROR ${error.message}`);
} finally {
  await close();
  await server.stop();
}
process.exitCode = failed ? 1 : 0;
