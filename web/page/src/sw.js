// Keeps every file of the site, so that after one visit the page works without a network. The
// build writes the version and the list of files; every file but the page, its manifest and
// this worker lies in a folder named for its contents, so one address always means one content.
//
// A new version's worker fills a cache of its own and takes over as soon as it has it: the next
// load of the page is wholly new, and no page can be handed another version's file, whose
// address differs. A page already open, or still starting, asks only for its own
// version's addresses, which the previous cache still answers; older caches go. The caches carry
// the site's path, so two copies of the site under different paths never touch each other's.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const scope = new URL('./', self.location.href);
const PREFIX = `sandsynlighed ${scope.pathname} `;
const CACHE = PREFIX + VERSION;
const urls = FILES.map((file) => new URL(file, scope).href);

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Straight from the server, never from the browser's HTTP cache.
      await cache.addAll(urls.map((url) => new Request(url, { cache: 'reload' })));
      await self.skipWaiting();
    })(),
  );
});

// This version's cache, opened once per start of the worker rather than looked up by name for
// every file the page asks for.
let opened = null;
const ownCache = () => (opened ??= caches.open(CACHE));

// This site's caches, oldest first (the order they were made in).
async function ours() {
  return (await caches.keys()).filter((name) => name.startsWith(PREFIX));
}

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      // The previous version stays for the pages that run it; any older one goes.
      const older = (await ours()).filter((name) => name !== CACHE);
      for (const name of older.slice(0, -1)) await caches.delete(name);
      // A first visit works offline from here on, without a reload.
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // Other addresses under the scope may be other sites (another copy in a folder below): their
  // pages are theirs.
  const navigate = request.mode === 'navigate';
  const page = new URL('index.html', scope).pathname;
  if (navigate && url.pathname !== scope.pathname && url.pathname !== page) return;
  event.respondWith(
    (async () => {
      // The page itself, with or without index.html, and always this version's. A file of the
      // folder from this version or the previous one.
      const key = navigate ? new URL('index.html', scope).href : url.href;
      const hit = await (await ownCache()).match(key, { ignoreSearch: true });
      if (hit || navigate) return hit ?? fetch(request);
      for (const name of (await ours()).filter((n) => n !== CACHE).reverse()) {
        const kept = await caches.match(key, { cacheName: name, ignoreSearch: true });
        if (kept) return kept;
      }
      return fetch(request);
    })(),
  );
});
