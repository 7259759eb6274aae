// What the browser tests and the measurements share: Debian's Chromium driven by puppeteer-core, the
// site server started on a free port, the game's exported queries, taps placed by the canvas's
// letterbox, and a small PNG reader for telling a drawn picture from a blank one.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const defaultSite = path.join(repo, 'build', 'web', 'site');

/// The game's reference canvas, letterboxed into the page's canvas.
export const REFERENCE = { width: 1080, height: 1920 };
/// The start menu's START GAME button: centred, 170 units above the middle, 760 x 180.
export const START_BUTTON = { x: 0, y: 170 };

// ---- the site server ----

/// Starts web/serve.mjs on `port` (0: a free one) and resolves when it listens. With `onAnswer`
/// the server logs its answers, and each is handed over as an object (see serve.mjs).
export function startServer(root, port = 0, onAnswer = null) {
  return new Promise((resolve, reject) => {
    const argv = [path.join(repo, 'web', 'serve.mjs'), '--root', root, '--port', String(port)];
    if (onAnswer) argv.push('--log');
    const child = spawn(process.execPath, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('the server did not start in 10 s')); }, 10000);
    let listening = false;
    let pending = '';
    child.stdout.on('data', (chunk) => {
      if (listening) {
        pending += chunk;
        const lines = pending.split('\n');
        pending = lines.pop();
        for (const line of lines) if (line.trim() && onAnswer) onAnswer(JSON.parse(line));
        return;
      }
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) {
        listening = true;
        pending = out.slice(out.indexOf('\n') + 1);
        clearTimeout(timer);
        const stopped = new Promise((done) => child.once('exit', done));
        resolve({
          url: m[0],
          port: Number(m[1]),
          stop: async () => {
            if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
            const late = setTimeout(() => child.kill('SIGKILL'), 3000);
            await stopped;
            clearTimeout(late);
          },
        });
      }
    });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server stopped (${code}): ${err.trim()}`));
    });
  });
}

// ---- the browser ----

/// Debian's Chromium, headless, in a fresh profile that is deleted on close().
export async function launchBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'twinfall-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-default-browser-check',
                '--disable-features=Translate,OptimizationHints,MediaRouter', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${profile}`];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.TWINFALL_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args,
      protocolTimeout: 60000,
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = async () => {
    await browser.close().catch(() => browser.process()?.kill('SIGKILL'));
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const TALL = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

/// A page in a browser context of its own (its own storage and service workers) at `viewport`.
export async function openPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return { context, page, log };
}

// ---- waiting and asking the game ----

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Polls `probe` (run in node) until it returns a truthy value; that value, or an error after `ms`.
export async function waitFor(what, probe, ms, every = 100) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    try {
      const v = await probe();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`${what}: not seen in ${ms / 1000} s${last ? ` (${last.message})` : ''}`);
    await sleep(every);
  }
}

/// performance.now() of the first drawn frame, once the game has reported it.
export async function waitFirstFrame(page, ms = 30000) {
  return waitFor('the first frame', () => page.evaluate(() => window.twinfallFirstFrameAt), ms);
}

export const frameCount = (page) => page.evaluate(() => Module.ccall('twinfall_frame_count', 'number'));
export const sceneName = (page) => page.evaluate(() => Module.ccall('twinfall_scene_name', 'string'));
export const storeGet = (page, key) =>
  page.evaluate((k) => Module.ccall('twinfall_store_get', 'number', ['string'], [k]), key);

/// Frames drawn during `ms` of wall time.
export async function framesDuring(page, ms) {
  const before = await frameCount(page);
  await sleep(ms);
  return (await frameCount(page)) - before;
}

/// The page point (CSS pixels) of a point of the reference canvas given from its middle, y up: the
/// game letterboxes the 1080 x 1920 canvas into the page's canvas at min(W/1080, H/1920), centred.
export async function pagePoint(page, from) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const s = Math.min(box.width / REFERENCE.width, box.height / REFERENCE.height);
  return {
    x: box.left + box.width / 2 + from.x * s,
    y: box.top + box.height / 2 - from.y * s,
  };
}

/// A tap at a reference point: a touch where the page has touch, else a mouse click.
export async function tap(page, from, touch) {
  const p = await pagePoint(page, from);
  if (touch) {
    await page.touchscreen.tap(p.x, p.y);
  } else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
  }
}

// ---- pictures ----

/// Decodes an 8-bit, non-interlaced PNG (grey, RGB, grey+alpha or RGBA) into RGBA rows.
export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, type = 0, depth = 0, interlace = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const kind = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === 'IDAT') {
      data.push(body);
    } else if (kind === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, type ${type})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4, s = x * channels;
      const grey = channels < 3;
      rgba[o] = line[s];
      rgba[o + 1] = grey ? line[s] : line[s + 1];
      rgba[o + 2] = grey ? line[s] : line[s + 2];
      rgba[o + 3] = channels === 4 ? line[s + 3] : channels === 2 ? line[s + 1] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

/// Distinct colours of a PNG and the share of its pixels that are not near black.
export function pictureStats(buffer) {
  const { width, height, rgba } = decodePng(buffer);
  const colours = new Set();
  let lit = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    colours.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 48) ++lit;
  }
  return { width, height, colours: colours.size, lit: lit / (width * height) };
}
