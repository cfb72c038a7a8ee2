// A tiny static server for the built site, on the loopback interface only:
//   node web/serve.mjs [folder]      (PORT picks the port, 8080 by default; 0 takes a free one)
// It prints the address once it listens. No dependency: node's own http.
// SERVE_COMPRESS=1 compresses what a static host compresses (not the PNG icons), brotli where the
// browser takes it and gzip otherwise, as such a host serves the site.
// SERVE_CONTROL=1 (for the tests only) adds /__hold?path=P, /__release?path=P and /__held?path=P:
// a request for P then waits until released, as a slow network would keep it. /__stall?path=P
// sends the headers and the first kilobyte of P and then nothing, until released (the answer is
// then cut off); /__pace?path=P&parts=N&every=MS sends P in N parts, one every MS milliseconds.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const root = resolve(process.argv[2] ?? 'build/web');
const port = Number(process.env.PORT ?? 8080);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

async function file(pathname) {
  const path = normalize(join(root, decodeURIComponent(pathname)));
  if (path !== root && !path.startsWith(root + sep)) return null;
  const info = await stat(path).catch(() => null);
  if (!info) return null;
  if (info.isDirectory()) return file(join(pathname, 'index.html'));
  return { path, body: await readFile(path) };
}

const compress = process.env.SERVE_COMPRESS === '1';
const compressed = new Map(); // `${encoding} ${path}` -> bytes
function encoded(req, found) {
  if (!compress || extname(found.path) === '.png') return null;
  const accepted = req.headers['accept-encoding'] ?? '';
  const encoding = /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
  if (!encoding) return null;
  const key = `${encoding} ${found.path}`;
  if (!compressed.has(key))
    compressed.set(key, encoding === 'br'
      ? brotliCompressSync(found.body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })
      : gzipSync(found.body, { level: 9 }));
  return { encoding, body: compressed.get(key) };
}

const control = process.env.SERVE_CONTROL === '1';
const holds = new Map(); // path -> the requests waiting for it, or [] while held
const stalls = new Map(); // path -> the answers standing still, or [] while stalled
const paces = new Map(); // path -> {parts, every}
function controlled(url, res) {
  const path = url.searchParams.get('path');
  if (url.pathname === '/__hold') holds.set(path, holds.get(path) ?? []);
  else if (url.pathname === '/__stall') stalls.set(path, stalls.get(path) ?? []);
  else if (url.pathname === '/__pace')
    paces.set(path, { parts: Number(url.searchParams.get('parts')), every: Number(url.searchParams.get('every')) });
  else if (url.pathname === '/__release') {
    for (const go of holds.get(path) ?? []) go();
    for (const stalled of stalls.get(path) ?? []) stalled.destroy();
    holds.delete(path);
    stalls.delete(path);
    paces.delete(path);
  } else if (url.pathname !== '/__held') return false;
  res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(`${holds.get(path)?.length ?? 0}\n`);
  return true;
}

const server = createServer(async (req, res) => {
  try {
    const url = new URL(req.url, 'http://localhost');
    if (control && controlled(url, res)) return;
    if (control && holds.has(url.pathname)) await new Promise((go) => holds.get(url.pathname).push(go));
    const found = req.method === 'GET' || req.method === 'HEAD' ? await file(url.pathname) : null;
    if (!found) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('not found\n');
      return;
    }
    const packed = encoded(req, found);
    if (packed) found.body = packed.body;
    res.writeHead(200, {
      'Content-Type': types[extname(found.path)] ?? 'application/octet-stream',
      'Content-Length': found.body.length,
      ...(packed ? { 'Content-Encoding': packed.encoding } : {}),
      ...(compress ? { Vary: 'Accept-Encoding' } : {}),
      // Always asked again, so a new version reaches the service worker's next check.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') res.end();
    else if (control && stalls.has(url.pathname)) {
      res.write(found.body.subarray(0, 1024));
      stalls.get(url.pathname).push(res);
    } else if (control && paces.has(url.pathname)) {
      const { parts, every } = paces.get(url.pathname);
      const size = Math.ceil(found.body.length / parts);
      for (let at = 0; at < found.body.length; at += size) {
        if (at > 0) await new Promise((go) => setTimeout(go, every));
        res.write(found.body.subarray(at, at + size));
      }
      res.end();
    } else res.end(found.body);
  } catch (error) {
    res.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
    res.end(`${error}\n`);
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`http://localhost:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
