// A small static file server for the browser build, on the loopback address only.
//
//   node web/serve.mjs build/web/site [--port 8080]
//
// Also imported by the browser test. Serves GET and HEAD of files under the root, nothing else:
// no listings, no paths outside the root. Every answer says to check back before using a cached
// copy (with its ETag, answered 304 when nothing changed), so a rebuilt game is what the next
// reload gets. Where the build wrote FILE.br or FILE.gz (compress.mjs) and the browser takes that
// encoding, the copy is sent in its place with "Content-Encoding"; "Vary: Accept-Encoding" tells
// caches that the answer depends on it.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';

import { COMPRESSED_TYPES } from './compress.mjs';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.txt': 'text/plain; charset=utf-8',
};

// The encodings the browser takes, best first: brotli, then gzip (a q=0 refuses one).
function acceptedEncodings(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => taken.has(name));
}

async function regularFile(file) {
  try {
    const stat = await fs.stat(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

export async function startServer({ root, port = 0, host = '127.0.0.1', log = () => {} }) {
  const base = await fs.realpath(root);
  const server = createServer(async (request, response) => {
    const send = (status, text) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      response.end(request.method === 'HEAD' ? undefined : text + '\n');
      log(`${request.method} ${request.url} ${status}`);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'only GET and HEAD');
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      return send(400, 'bad address');
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.resolve(base, '.' + pathname);
    if (file !== base && !file.startsWith(base + path.sep)) return send(404, 'not found');
    let stat;
    try {
      const real = await fs.realpath(file);
      if (!real.startsWith(base + path.sep)) return send(404, 'not found');
      stat = await fs.stat(real);
    } catch {
      return send(404, 'not found');
    }
    if (!stat.isFile()) return send(404, 'not found');
    const extension = path.extname(file).toLowerCase();
    const headers = {
      'Content-Type': TYPES[extension] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    };
    let body = file;
    let etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
    if (COMPRESSED_TYPES.includes(extension)) {
      headers['Vary'] = 'Accept-Encoding';
      for (const [encoding, suffix] of acceptedEncodings(request.headers['accept-encoding'])) {
        const packed = await regularFile(file + suffix);
        // The build writes each copy after its file (compress.mjs): a copy older than its file is
        // from before the file changed, and the file itself goes out.
        if (!packed || packed.mtimeMs < stat.mtimeMs) continue;
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        stat = packed;
        etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${encoding}`;
        break;
      }
    }
    headers['ETag'] = etag;
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers);
      log(`${request.method} ${request.url} 304`);
      return response.end();
    }
    headers['Content-Length'] = stat.size;
    response.writeHead(200, headers);
    log(`${request.method} ${request.url} 200${headers['Content-Encoding'] ? ' ' + headers['Content-Encoding'] : ''}`);
    if (request.method === 'HEAD') return response.end();
    createReadStream(body).on('error', () => response.destroy()).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const address = server.address();
  return {
    server,
    url: `http://${host}:${address.port}/`,
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections?.();
    }),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = null;
  let port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (!root) root = args[i];
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs FOLDER [--port N]');
    process.exit(2);
  }
  const { url } = await startServer({ root, port, log: (line) => console.log(line) });
  console.log(`Quorvane is served at ${url} (Ctrl+C stops)`);
}
