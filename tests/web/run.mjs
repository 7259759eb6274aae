// Browser tests of the web build: the site (build/web/site, made by scripts/web.sh) served on a free
// port of 127.0.0.1 and played in headless Chromium, at a phone's size with touch and at 540 x 960.
//
//   node tests/web/run.mjs [--site DIR] [--only TEXT] [--native PROGRAM]
//
// PROGRAM is the native game that replays the page's recordings (build/web-native/app/twinfall).
//
// Each test has its own time limit. The last line printed is "N passed, N failed"; the exit status is
// 1 when any failed. The server and the browser are stopped whatever happens.

import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { spawn, spawnSync } from 'node:child_process';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import zlib from 'node:zlib';

import {
  PHONE, START_BUTTON, TALL, defaultSite, frameCount, framesDuring, launchBrowser, openPage, pictureStats, repo,
  sceneName, sleep, startServer, storeGet, tap, waitFirstFrame, waitFor,
} from './lib.mjs';

const args = process.argv.slice(2);
const option = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
const site = path.resolve(option('--site') || defaultSite);
const only = option('--only');
// The native build that replays the page's runs (scripts/web.sh test builds it).
const native = path.resolve(option('--native') || path.join(repo, 'build', 'web-native', 'app', 'twinfall'));
const shots = path.join(repo, 'build', 'web', 'screenshots');
/// The rows of the page's open leaderboard view: [rank, player, score, date, 'best'?] each.
const leaderboardRows = (page) => page.evaluate(() => Module.ccall('twinfall_leaderboard_rows', 'string'))
  .then((text) => text.split('\n').filter(Boolean).map((line) => line.split('\t')));
/// The start menu's score button (lower when a best run is kept, with WATCH BEST RUN above it), and
/// the game over panel's MENU.
const SCORE_BUTTON = { x: 150, y: -670 };
const SCORE_BUTTON_NO_BEST_RUN = { x: 150, y: -470 };
const MENU_BUTTON = { x: 0, y: -344 };

// The online board, built natively, that serves the site in the board's test.
const boardProgram = path.resolve(option('--board-server') ||
                                  path.join(repo, 'build', 'web-native', 'server', 'twinfall-board'));

/// A twinfall-board on a free loopback port with a database of its own, serving the site; stops
/// itself when the test process ends.
function startBoard(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(boardProgram, ['--db', path.join(dir, 'board.sqlite3'), '--listen', '127.0.0.1:0',
                                       '--site', site, '--verifiers', '1'], { stdio: ['ignore', 'pipe', 'pipe'] });
    const log = [];
    let out = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('the board did not start in 20 s')); }, 20000);
    const stopped = new Promise((done) => child.once('exit', done));
    child.stderr.on('data', (chunk) => log.push(String(chunk)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      log.push(String(chunk));
      const m = /^listening 127\.0\.0\.1:(\d+)$/m.exec(out);
      if (m && timer) {
        clearTimeout(timer);
        resolve({
          url: `http://127.0.0.1:${m[1]}`, port: Number(m[1]), log,
          stop: async () => {
            if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
            const late = setTimeout(() => child.kill('SIGKILL'), 3000);
            await stopped;
            clearTimeout(late);
          },
        });
      }
    });
    child.once('error', reject);
    process.once('exit', () => child.kill('SIGKILL'));
  });
}



/// A picture counts as drawn when it has many colours and is not nearly all black.
const MIN_COLOURS = 200;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

/// Saves a screenshot of the page and fails when it looks blank.
async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  const file = path.join(shots, name);
  writeFileSync(file, png);
  const stats = pictureStats(png);
  check(stats.colours >= MIN_COLOURS && stats.lit > 0.05,
        `${name} looks blank: ${stats.colours} colours, ${(stats.lit * 100).toFixed(1)} % lit`);
  return `${path.relative(repo, file)}: ${stats.width}x${stats.height}, ${stats.colours} colours`;
}

/// Frames in a second that show a page still running: a liveness check, not a speed one (the frame
/// rate is measured by scripts/web.sh measure; on a two-core machine under load it can be low).
const RUNNING_FRAMES = 5;

/// The page is up: the first frame has been reported and frames keep coming on the start menu.
async function expectRunningMenu(page) {
  await waitFirstFrame(page);
  const frames = await framesDuring(page, 1000);
  check(frames >= RUNNING_FRAMES, `only ${frames} frames in 1 s on the menu`);
  const scene = await sceneName(page);
  check(scene === 'StartGameUI', `the first scene is "${scene}", not "StartGameUI"`);
  return frames;
}

async function tapStartGame(page, touch) {
  await tap(page, START_BUTTON, touch);
  await waitFor('GameScene after tapping START GAME', async () => (await sceneName(page)) === 'GameScene', 10000);
  const frames = await framesDuring(page, 1000);
  check(frames >= RUNNING_FRAMES, `only ${frames} frames in 1 s of the run`);
  return frames;
}

// The tests share one server and, at each size, one page, in this order: a test builds on the
// state the one before it left (the run started, the record stored, the service worker installed).
const state = {};

/// One plain HTTP request to the test server, the path sent as it is written.
function get(port, rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: rawPath, headers }, (response) => {
      const body = [];
      response.on('data', (chunk) => body.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(body) }));
    });
    request.on('error', reject);
    request.end();
  });
}

const tests = [
  {
    name: 'the server answers with the right types, gzip when asked, and nothing outside the site',
    seconds: 20,
    async run() {
      const { port } = state.server;
      const gzip = { 'Accept-Encoding': 'gzip, deflate, br' };
      const cases = [
        { path: '/', status: 200, type: 'text/html; charset=utf-8' },
        { path: '/twinfall.wasm', status: 200, type: 'application/wasm', headers: gzip, encoding: 'gzip' },
        { path: '/twinfall.wasm', status: 200, type: 'application/wasm', encoding: undefined },
        { path: '/twinfall.wasm', status: 200, headers: { 'Accept-Encoding': 'gzip;q=0' }, encoding: undefined },
        { path: '/twinfall.js?v=2', status: 200, type: 'text/javascript; charset=utf-8', headers: gzip, encoding: 'gzip' },
        { path: '/manifest.webmanifest', status: 200, type: 'application/manifest+json' },
        { path: '/icons/icon-192.png', status: 200, type: 'image/png', headers: gzip, encoding: undefined },
        { path: '/sw.js', status: 200, cache: 'no-cache' },
        { path: '/no-such-file', status: 404 },
        { path: '/../serve.mjs', status: 404 },
        { path: '/%2e%2e/%2e%2e/README.md', status: 404 },
        { path: '/icons/..%2f..%2findex.html', status: 404 },
        // Dot segments, written plainly or encoded, are folded into the path before it is looked up:
        // they cannot climb above the site.
        { path: '/icons/%2e%2e/%2e%2e/%2e%2e/index.html', status: 200, type: 'text/html; charset=utf-8' },
        { path: '/%00index.html', status: 404 },
        { path: '/.hidden', status: 404 },
      ];
      for (const c of cases) {
        const r = await get(port, c.path, c.headers);
        const where = `${c.path} (${JSON.stringify(c.headers || {})})`;
        check(r.status === c.status, `${where}: status ${r.status}, not ${c.status}`);
        if (c.type) check(r.headers['content-type'] === c.type, `${where}: type ${r.headers['content-type']}`);
        if ('encoding' in c) check(r.headers['content-encoding'] === c.encoding, `${where}: encoding ${r.headers['content-encoding']}`);
        if (c.cache) check(r.headers['cache-control'] === c.cache, `${where}: cache ${r.headers['cache-control']}`);
      }
      const first = await get(port, '/twinfall.js');
      const again = await get(port, '/twinfall.js', { 'If-None-Match': first.headers.etag });
      check(again.status === 304 && again.body.length === 0, `an unchanged file answered ${again.status}, not 304`);
      const packed = await get(port, '/twinfall.wasm', gzip);
      const plain = await get(port, '/twinfall.wasm');
      check(zlib.gunzipSync(packed.body).equals(plain.body), 'the gzip copy of twinfall.wasm is not the file');
      check(plain.body.subarray(0, 4).equals(Buffer.from([0, 0x61, 0x73, 0x6d])), 'twinfall.wasm is no WebAssembly module');
      return `${cases.length + 3} answers as expected`;
    },
  },
  {
    name: 'phone 390x844: the page fills the screen and draws its first frame',
    seconds: 60,
    async run() {
      state.phone = await openPage(state.browser, PHONE);
      const { page } = state.phone;
      const response = await page.goto(state.server.url, { waitUntil: 'load' });
      check(response.ok(), `the page answered ${response.status()}`);
      const frames = await expectRunningMenu(page);
      const layout = await page.evaluate(() => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        const e = document.scrollingElement;
        return { w: c.width, h: c.height, scrollW: e.scrollWidth, scrollH: e.scrollHeight, iw: innerWidth, ih: innerHeight,
                 loader: getComputedStyle(document.getElementById('loader')).display };
      });
      check(layout.w === 390 && layout.h === 844, `the canvas is ${layout.w}x${layout.h} CSS pixels, not 390x844`);
      check(layout.scrollW <= layout.iw && layout.scrollH <= layout.ih, 'the page scrolls');
      await waitFor('the loading screen to go', () => page.evaluate(
        () => getComputedStyle(document.getElementById('loader')).display === 'none'), 3000);
      const shot = await screenshot(page, 'menu-390x844.png');
      return `${frames} frames/s on the menu; ${shot}`;
    },
  },
  {
    name: 'phone 390x844: a tap on START GAME starts a run',
    seconds: 30,
    async run() {
      const { page } = state.phone;
      const frames = await tapStartGame(page, true);
      await sleep(1500);  // the first walls are on their way
      const shot = await screenshot(page, 'run-390x844.png');
      return `${frames} frames/s in GameScene; ${shot}`;
    },
  },
  {
    name: 'phone 390x844: the best score of a finished run is still there when the tab is closed at once',
    seconds: 180,
    async run() {
      let { page } = state.phone;
      // No one steers: the figures hit the walls, the continue offer counts down and continues once,
      // the next loss ends the run, and the record is written.
      const before = await storeGet(page, 'best_score');
      check(before === 0, `a fresh profile already has a best score of ${before}`);
      // The tab is closed in the moment the record shows, before the store's next upkeep: leaving
      // the page must commit it and write it to IndexedDB before the page goes.
      let seen;
      const recorded = new Promise((resolve) => { seen = resolve; });
      await page.exposeFunction('twinfallRecordSeen', (v) => seen(v));
      await page.evaluate(() => {
        const poll = setInterval(() => {
          const v = Module.ccall('twinfall_store_get', 'number', ['string'], ['best_score']);
          if (v <= 0) return;
          clearInterval(poll);
          window.twinfallRecordSeen(v);
        }, 1);
      });
      const best = await Promise.race([recorded, sleep(170000).then(() => 0)]);
      check(best > 0, 'no best score was stored within 170 s');
      await page.close();
      page = await state.phone.context.newPage();
      await page.setViewport(PHONE);
      state.phone.page = page;
      await page.goto(state.server.url, { waitUntil: 'load' });
      await expectRunningMenu(page);
      const after = await storeGet(page, 'best_score');
      check(after === best, `best_score is ${after} in the new tab, ${best} before the close`);
      await sleep(500);
      const shot = await screenshot(page, 'menu-after-run-390x844.png');
      return `best_score ${best} before the close and in the new tab; ${shot}`;
    },
  },
  {
    name: '540x960: the page draws its first frame and a click on START GAME starts a run',
    seconds: 60,
    async run() {
      state.tall = await openPage(state.browser, TALL);
      const { page } = state.tall;
      await page.goto(state.server.url, { waitUntil: 'load' });
      const menu = await expectRunningMenu(page);
      const shot = await screenshot(page, 'menu-540x960.png');
      const run = await tapStartGame(page, false);
      await sleep(1500);
      const runShot = await screenshot(page, 'run-540x960.png');
      return `${menu} frames/s on the menu, ${run} in the run; ${shot}; ${runShot}`;
    },
  },
  {
    name: 'a new build on the server is what the next load plays, and the old cache goes',
    seconds: 150,
    async run() {
      // A copy of the site, served on its own, then changed as a new build would change it: a new
      // page and a new service worker version.
      const copy = mkdtempSync(path.join(os.tmpdir(), 'twinfall-site-'));
      let server;
      let view;
      try {
        cpSync(site, copy, { recursive: true });
        server = await startServer(copy);
        view = await openPage(state.browser, TALL);
        const { page } = view;
        await page.goto(server.url, { waitUntil: 'load' });
        await waitFirstFrame(page);
        await waitFor('the first service worker', () => page.evaluate(
          () => !!navigator.serviceWorker.controller), 20000);
        const oldCaches = await page.evaluate(() => caches.keys());
        check(oldCaches.length === 1, `caches after the first visit: ${oldCaches.join(', ')}`);

        const swFile = path.join(copy, 'sw.js');
        const sw = readFileSync(swFile, 'utf8');
        check(/const VERSION = '[^']+';/.test(sw), 'sw.js carries no version');
        writeFileSync(swFile, sw.replace(/const VERSION = '([^']+)';/, "const VERSION = '$1-next';"));
        const page2 = readFileSync(path.join(copy, 'index.html'), 'utf8')
          .replace('<head>', '<head>\n<meta name="twinfall-build" content="next">');
        writeFileSync(path.join(copy, 'index.html'), page2);
        for (const f of ['sw.js.gz', 'index.html.gz']) if (existsSync(path.join(copy, f))) unlinkSync(path.join(copy, f));

        // The next load still plays the build the worker holds, and the browser finds the new worker;
        // once that has taken over (the old cache gone), the load after shows the new page.
        await page.reload({ waitUntil: 'load' });
        await waitFirstFrame(page);
        const caches = await waitFor('the new worker to take over', async () => {
          const names = await page.evaluate(() => caches.keys());
          return names.length === 1 && names[0].endsWith('-next') ? names : null;
        }, 90000, 200);  // a loaded two-core machine can take long to install the new worker
        await page.reload({ waitUntil: 'load' });
        await waitFirstFrame(page);
        check(await page.evaluate(() => !!document.querySelector('meta[name="twinfall-build"]')),
              'the load after the update still shows the old page');
        return `caches ${oldCaches[0]} -> ${caches[0]}`;
      } finally {
        if (view) await view.context.close().catch(() => {});
        if (server) await server.stop();
        rmSync(copy, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'a page that cannot load the game says so',
    seconds: 60,
    async run() {
      // Each case: what is wrong with the site or the browser, and the message the page must show.
      const cases = [
        { what: 'no twinfall.wasm on the server', remove: ['twinfall.wasm', 'twinfall.wasm.gz'],
          message: /could not be loaded \(twinfall\.wasm: HTTP 404\)/ },
        { what: 'no twinfall.data on the server', remove: ['twinfall.data', 'twinfall.data.gz'],
          message: /could not be loaded \(.*twinfall\.data/ },
        { what: 'no twinfall.js on the server', remove: ['twinfall.js', 'twinfall.js.gz'],
          message: /could not be loaded/ },
        { what: 'a browser without WebAssembly', remove: [], noWasm: true, message: /no WebAssembly/ },
      ];
      const seen = [];
      for (const c of cases) {
        const copy = mkdtempSync(path.join(os.tmpdir(), 'twinfall-site-'));
        let server;
        let view;
        try {
          cpSync(site, copy, { recursive: true });
          for (const f of c.remove) rmSync(path.join(copy, f), { force: true });
          server = await startServer(copy);
          view = await openPage(state.browser, PHONE);
          if (c.noWasm) await view.page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
          await view.page.goto(server.url, { waitUntil: 'load' });
          const text = await waitFor(`the failure message (${c.what})`, () => view.page.evaluate(() => {
            const loader = document.getElementById('loader');
            return loader.classList.contains('failed') && getComputedStyle(loader).display !== 'none'
              ? document.getElementById('status').textContent : null;
          }), 15000);
          check(c.message.test(text), `${c.what}: the page says "${text}"`);
          seen.push(`${c.what}: "${text}"`);
        } finally {
          if (view) await view.context.close().catch(() => {});
          if (server) await server.stop();
          rmSync(copy, { recursive: true, force: true });
        }
      }
      return seen.join('\n     ');
    },
  },
  {
    name: 'a run recorded in the page re-simulates natively to the same summary, and a native run in the page',
    seconds: 120,
    async run() {
      check(existsSync(native), `no native build at ${native}`);
      const scratch = mkdtempSync(path.join(os.tmpdir(), 'twinfall-replays-'));
      // The summary line a headless run prints: in the page it reaches the console.
      const summaryOf = async (view) => JSON.parse(await waitFor('the summary line', () => {
        const line = view.log.find((l) => /^log: \{"(levels|scene)"/.test(l));
        return line ? line.slice('log: '.length) : null;
      }, 60000));
      const nativeRun = (...a) => {
        const r = spawnSync(native, a, { encoding: 'utf8', timeout: 60000 });
        const line = r.stdout.split('\n').find((l) => l.startsWith('{"levels"'));
        return { status: r.status, summary: line ? JSON.parse(line) : null, stderr: r.stderr };
      };
      const same = (a, b) => a.score === b.score && a.levels === b.levels && a.lives_lost === b.lives_lost;
      const seen = [];
      try {
        // Seeds and lengths: a ten-minute run, and shorter ones with other levels and losses.
        // Nobody plays the last: lives are lost, the continue overlay answered, the run ends.
        for (const [seed, seconds, nobody] of [[3, 600], [11, 120], [2026, 120], [5, 120, true]]) {
          const view = await openPage(state.browser, TALL);
          try {
            await view.page.goto(`${state.server.url}?record=${seed}&seconds=${seconds}${nobody ? '&play=none' : ''}`,
                                 { waitUntil: 'load' });
            const web = await summaryOf(view);
            const file = path.join(scratch, `web-${seed}.twr`);
            writeFileSync(file, Buffer.from(await view.page.evaluate(() => Array.from(twinfallRecording()))));
            const replay = nativeRun('--headless', '--replay', file);
            check(replay.status === 0 && replay.summary && replay.summary.matches === true,
                  `seed ${seed}: the native replay of the page's run exits ${replay.status}: ${replay.stderr.trim()}`);
            // (A run nobody plays prints the scene's line; its file holds the summary.)
            check(nobody || same(web, replay.summary), `seed ${seed}: the page scored ${JSON.stringify(web)}, ` +
                  `the native replay ${JSON.stringify(replay.summary)}`);
            // The same seed played natively makes the very same file.
            const own = path.join(scratch, `native-${seed}.twr`);
            const recorded = nativeRun('--headless', ...(nobody ? ['--scene', 'GameScene'] : ['--autoplay']),
                                       '--seed', String(seed), '--seconds', String(seconds), '--record', own);
            check(recorded.status === 0 && readFileSync(own).equals(readFileSync(file)),
                  `seed ${seed}: the native run's file is not the page's`);
            const r = replay.summary;
            seen.push(`seed ${seed}, ${seconds} s${nobody ? ', nobody playing' : ''}: score ${r.score}, level ${r.levels}, ` +
                      `${r.lives_lost} lives lost, ${readFileSync(file).length} bytes; replayed natively, same file`);
          } finally {
            await view.context.close().catch(() => {});
          }
        }
        // The other way: a native run re-simulated in the page.
        const own = path.join(scratch, 'native-77.twr');
        const recorded = nativeRun('--headless', '--autoplay', '--seed', '77', '--seconds', '180', '--record', own);
        check(recorded.status === 0, `the native run exits ${recorded.status}`);
        const view = await openPage(state.browser, TALL);
        try {
          await view.page.evaluateOnNewDocument((bytes) => { window.twinfallReplayFile = new Uint8Array(bytes); },
                                                [...readFileSync(own)]);
          await view.page.goto(`${state.server.url}?replay`, { waitUntil: 'load' });
          const web = await summaryOf(view);
          check(web.matches === true && same(web, recorded.summary),
                `the page's replay of a native run: ${JSON.stringify(web)}, recorded ${JSON.stringify(recorded.summary)}`);
          seen.push(`native seed 77, 180 s: score ${web.score}, replayed in the page`);
        } finally {
          await view.context.close().catch(() => {});
        }
      } finally {
        rmSync(scratch, { recursive: true, force: true });
      }
      return seen.join('\n     ');
    },
  },
  {
    name: 'a page served by a board plays on it: its run is verified, listed, and shown in the page and on the desktop',
    seconds: 300,
    async run() {
      check(existsSync(boardProgram), `no board program at ${boardProgram}`);
      const dir = mkdtempSync(path.join(os.tmpdir(), 'twinfall-board-web-'));
      const board = await startBoard(dir);
      const view = await openPage(state.browser, TALL);
      try {
        await view.page.goto(board.url, { waitUntil: 'load' });
        await expectRunningMenu(view.page);
        await tapStartGame(view.page, false);
        // Nobody plays: the run ends by itself, is signed in the page and verified by the board.
        const listed = await waitFor('the run on the board', async () => {
          const r = await get(board.port, '/v1/leaderboard?limit=10');
          const body = r.status === 200 ? JSON.parse(r.body) : null;
          return body && body.entries.length > 0 ? body : null;
        }, 200000, 1000);
        const entry = listed.entries[0];
        check(listed.total === 1 && entry.rank === 1 && entry.score > 0, `the board lists ${JSON.stringify(listed)}`);
        check(board.log.join('').includes(`verified: score ${entry.score},`), 'the board logged no verified run');
        // The game over panel's MENU, then the menu's score button: the board's view lists that run
        // as the player's own.
        await tap(view.page, MENU_BUTTON, false);
        await waitFor('the start menu', async () => (await sceneName(view.page)) === 'StartGameUI', 10000);
        await sleep(500);
        await tap(view.page, SCORE_BUTTON, false);
        const rows = await waitFor('the leaderboard view', async () => {
          const shown = await leaderboardRows(view.page);
          return shown.length ? shown : null;
        }, 15000);
        check(rows.length === 1 && rows[0][0] === '1' && rows[0][1] === entry.name &&
              rows[0][2] === String(entry.score) && rows[0][4] === 'best',
              `the view shows ${JSON.stringify(rows)}, the board ${JSON.stringify(entry)}`);
        const picture = await screenshot(view.page, 'board-overlay.png');
        // The desktop game's view of the same board lists the page's run: a picture of it, with
        // the rows it shows written out.
        const desktopPicture = path.join(dir, 'desktop-board.png');
        const desktop = spawnSync(native, ['--screenshot', desktopPicture, '--board', board.url, '--verbose'],
                                  { encoding: 'utf8', timeout: 60000,
                                    env: { ...process.env, SDL_VIDEODRIVER: process.env.SDL_VIDEODRIVER || 'dummy' } });
        const desktopRows = desktop.stderr.split('\n').filter((l) => l.startsWith('twinfall: board view row: '))
          .map((l) => l.slice('twinfall: board view row: '.length).split(' | '));
        check(desktop.status === 0 && desktopRows.length === 1 &&
              desktopRows[0].join('|') === [entry.rank, entry.name, entry.score, entry.date].join('|'),
              `the desktop game's view (exit ${desktop.status}) shows ${JSON.stringify(desktopRows)}: ` +
              desktop.stderr.split('\n').filter((l) => !l.includes('[debug]')).slice(-5).join(' / '));
        cpSync(desktopPicture, path.join(shots, 'board-overlay-desktop.png'));
        return `score ${entry.score} (level ${entry.level}, ${entry.steps} steps) verified and listed as rank 1 ` +
               `for "${entry.name}"; the page's view shows ${JSON.stringify(rows[0])}, ` +
               `the desktop game's ${JSON.stringify(desktopRows[0])}; ${picture}`;
      } finally {
        await view.context.close().catch(() => {});
        await board.stop();
        rmSync(dir, { recursive: true, force: true });
      }
    },
  },
  {
    name: "the page's ?board= address: another board or off for the visit, one with a password is not taken",
    seconds: 90,
    async run() {
      const dir = mkdtempSync(path.join(os.tmpdir(), 'twinfall-board-web-'));
      const board = await startBoard(dir);
      const registered = () => board.log.join('').split('\n').filter((l) => / registered$/.test(l)).length;
      const seen = [];
      try {
        // The page signs in as it starts; an install that joins the board registers at once.
        const cases = [
          { query: '?board=off', joins: false },
          // Another board for this visit (nobody listens there): the page's own is not asked.
          { query: `?board=${encodeURIComponent('http://127.0.0.1:9')}`, joins: false },
          // Were it taken, the page would try that other address and never reach this board.
          { query: `?board=${encodeURIComponent('http://player:secret@127.0.0.1:9/')}`, joins: true },
          { query: '', joins: true },
        ];
        for (const c of cases) {
          const before = registered();
          const view = await openPage(state.browser, TALL);
          try {
            await view.page.goto(`${board.url}/${c.query}`, { waitUntil: 'load' });
            await expectRunningMenu(view.page);
            if (c.joins) {
              await waitFor(`${c.query || 'no query'}: the install to register`, () => registered() > before, 15000);
            } else {
              await sleep(4000);
              check(registered() === before, `${c.query}: the page registered on the board`);
            }
            const everything = board.log.join('') + view.log.join('\n');
            check(!everything.includes('secret'), `${c.query}: the password of the address reached a log`);
            seen.push(`${c.query || 'no query'}: ${c.joins ? "the page's own board" : 'not this board'}`);
          } finally {
            await view.context.close().catch(() => {});
          }
        }
      } finally {
        await board.stop();
        rmSync(dir, { recursive: true, force: true });
      }
      return seen.join('; ');
    },
  },
  {
    name: 'a board answer the page cannot read is logged, and the next request still goes to the board',
    seconds: 60,
    async run() {
      const dir = mkdtempSync(path.join(os.tmpdir(), 'twinfall-board-web-'));
      const board = await startBoard(dir);
      const view = await openPage(state.browser, TALL);
      try {
        // The first leaderboard answer has a rank that is no number; later ones come from the board.
        await view.page.setBypassServiceWorker(true);
        await view.page.setRequestInterception(true);
        let asked = 0;
        view.page.on('request', (request) => {
          if (!request.url().includes('/v1/leaderboard?limit=10')) return request.continue();
          asked += 1;
          if (asked > 1) return request.continue();
          return request.respond({ status: 200, contentType: 'application/json',
                                   body: JSON.stringify({ entries: [{ rank: 'first', name: 'x', score: 1 }], total: 1 }) });
        });
        await view.page.goto(board.url, { waitUntil: 'load' });
        await expectRunningMenu(view.page);
        await waitFor('the install to register', () => / registered$/m.test(board.log.join('')), 15000);
        await sleep(500);
        await tap(view.page, SCORE_BUTTON_NO_BEST_RUN, false);
        const logged = await waitFor('the unreadable answer in the log', async () =>
          view.log.find((l) => l.includes('Online board:') && l.includes('type must be number')), 15000);
        await sleep(300);
        await tap(view.page, SCORE_BUTTON_NO_BEST_RUN, false);
        await waitFor('a second leaderboard request', async () => asked >= 2, 15000);
        return `"${logged.replace(/^[a-z]+: /, '')}", then the board was asked again`;
      } finally {
        await view.context.close().catch(() => {});
        await board.stop();
        rmSync(dir, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'an address that asks for a recording with anything but digits plays the game as usual',
    seconds: 60,
    async run() {
      const bad = ['?record=1%3Brm&seconds=5', '?record=..%2Fx', '?record=5&seconds=601', '?record=5&seconds=0',
                   '?record=5&seconds=1e2', '?record=12345678901234567890'];
      for (const query of bad) {
        const view = await openPage(state.browser, TALL);
        try {
          await view.page.goto(`${state.server.url}${query}`, { waitUntil: 'load' });
          await waitFirstFrame(view.page);
          check(!view.log.some((l) => /"levels"/.test(l)), `${query}: the page ran headless`);
          check((await sceneName(view.page)) === 'StartGameUI', `${query}: the page is not on the start menu`);
        } finally {
          await view.context.close().catch(() => {});
        }
      }
      return `${bad.length} addresses refused, the start menu shown`;
    },
  },
  {
    name: 'phone 390x844: with the server stopped the service worker serves the game',
    seconds: 60,
    async run() {
      const { page } = state.phone;
      await waitFor('the service worker to control the page',
                    () => page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller)), 20000);
      await state.server.stop();
      const response = await page.reload({ waitUntil: 'load' });
      check(response && response.fromServiceWorker(), 'the page did not come from the service worker');
      await expectRunningMenu(page);
      const frames = await frameCount(page);
      return `offline reload drew ${frames} frames`;
    },
  },
];

function withTimeout(promise, seconds) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`took longer than ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function main() {
  let passed = 0, failed = 0;
  const chosen = tests.filter((t) => !only || t.name.includes(only));
  try {
    check(existsSync(path.join(site, 'index.html')), `no site at ${site}: build it with scripts/web.sh`);
    state.server = await startServer(site);
    state.browser = (state.launched = await launchBrowser()).browser;
    for (const test of chosen) {
      const started = Date.now();
      try {
        const note = await withTimeout(test.run(), test.seconds);
        ++passed;
        console.log(`PASS ${test.name} (${((Date.now() - started) / 1000).toFixed(1)} s)${note ? `\n     ${note}` : ''}`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${test.name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n     ${error.message}`);
        for (const view of [state.phone, state.tall]) {
          if (view) for (const line of view.log.slice(-8)) console.log(`     | ${line}`);
        }
      }
    }
  } catch (error) {
    console.log(`ERROR ${error.message}`);
    failed += Math.max(1, chosen.length - passed - failed);
  } finally {
    if (state.launched) await state.launched.close().catch(() => {});
    if (state.server) await state.server.stop().catch(() => {});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

await main();
