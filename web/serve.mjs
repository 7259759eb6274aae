// Serves the web build's site folder on 127.0.0.1 for playing and testing.
//
//   node web/serve.mjs [--port PORT] [--root DIR] [--log]
//
// Port 0 picks a free port. The first line on stdout is "serving DIR at http://127.0.0.1:PORT/";
// with --log every answer follows as a line of JSON: method, path, status, encoding, body bytes.
// Only files under the site folder are served (no "..", no hidden files, no links out of it), with
// their MIME types (application/wasm for the game's code, which streaming compilation needs). A
// precompressed FILE.gz beside a file is sent with Content-Encoding: gzip to a client that accepts
// it. Every answer says "no-cache": the browser asks again each time and gets a 304 when nothing
// changed, so a new build, and a new service worker above all, is seen at the next load.

import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import process from 'node:process';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

function parseArguments(argv) {
  const options = { port: 8080, root: 'build/web/site', log: false };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--log') {
      options.log = true;
    } else if ((a === '--port' || a === '--root') && i + 1 < argv.length) {
      options[a.slice(2)] = argv[++i];
    } else {
      throw new Error(`unknown argument "${a}" (use --port PORT --root DIR)`);
    }
  }
  options.port = Number(options.port);
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('the port must be a number from 0 to 65535');
  }
  return options;
}

/// The file under `root` that the URL path names, or null when it names none that may be served.
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const parts = decoded.split('/').filter((p) => p !== '');
  if (parts.some((p) => p === '..' || p.startsWith('.'))) return null;
  let file = path.join(root, ...parts);
  let info = await stat(file).catch(() => null);
  if (info && info.isDirectory()) {
    file = path.join(file, 'index.html');
    info = await stat(file).catch(() => null);
  }
  if (!info || !info.isFile()) return null;
  // A link inside the folder must not lead out of it.
  const real = await realpath(file).catch(() => null);
  if (!real || !(real === root || real.startsWith(root + path.sep))) return null;
  return { file: real, info };
}

/// Whether an Accept-Encoding header takes gzip (by name or "*", with a q above 0).
function acceptsGzip(header) {
  return String(header || '').split(',').some((item) => {
    const [name, ...params] = item.trim().toLowerCase().split(';').map((p) => p.trim());
    if (name !== 'gzip' && name !== '*') return false;
    const q = params.find((p) => p.startsWith('q='));
    return q === undefined || Number(q.slice(2)) > 0;
  });
}

function send(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  response.end(text + '\n');
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    return send(response, 405, 'method not allowed');
  }
  const url = new URL(request.url, 'http://127.0.0.1');
  const found = await resolveFile(root, url.pathname);
  if (!found) return send(response, 404, 'not found');

  const type = TYPES[path.extname(found.file).toLowerCase()] || 'application/octet-stream';
  let { file, info } = found;
  let encoding = null;
  if (acceptsGzip(request.headers['accept-encoding'])) {
    const packed = await stat(file + '.gz').catch(() => null);
    if (packed && packed.isFile()) {
      file += '.gz';
      info = packed;
      encoding = 'gzip';
    }
  }
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-gz' : ''}"`;
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': info.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  const match = request.headers['if-none-match'];
  if (match && match.split(',').some((t) => t.trim().replace(/^W\//, '') === etag)) {
    response.writeHead(304, headers);
    return response.end();
  }
  headers['Content-Length'] = info.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') return response.end();
  response.sentEncoding = encoding;
  response.sentBytes = info.size;
  createReadStream(file).on('error', () => response.destroy()).pipe(response);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const root = await realpath(path.resolve(options.root)).catch(() => null);
  if (!root || !(await stat(root)).isDirectory()) {
    throw new Error(`no site folder at ${options.root} (build it with scripts/web.sh)`);
  }
  const server = createServer((request, response) => {
    if (options.log) {
      response.on('finish', () => {
        console.log(JSON.stringify({ method: request.method, path: request.url, status: response.statusCode,
                                     encoding: response.sentEncoding || null, bytes: response.sentBytes || 0 }));
      });
    }
    handle(root, request, response).catch((error) => {
      console.error(error);
      if (!response.headersSent) send(response, 500, 'server error');
      else response.destroy();
    });
  });
  server.on('error', (error) => {
    console.error(`twinfall server: ${error.message}`);
    process.exit(1);
  });
  server.listen(options.port, '127.0.0.1', () => {
    console.log(`serving ${root} at http://127.0.0.1:${server.address().port}/`);
  });
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((error) => {
  console.error(`twinfall server: ${error.message}`);
  process.exit(1);
});
