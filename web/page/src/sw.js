// Keeps every file of the site, so that after one visit the page works without a network. The
// build writes the version and the list of files; a site with other contents is a new worker,
// which fills a cache of its own and takes over on the next visit, dropping the old one.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = `sandsynlighed-${VERSION}`;
const scope = new URL('./', self.location.href);
const urls = FILES.map((file) => new URL(file, scope).href);

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Straight from the server, never from the browser's HTTP cache: a stale file would mix
      // two versions.
      await cache.addAll(urls.map((url) => new Request(url, { cache: 'reload' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith('sandsynlighed-') && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  event.respondWith(
    (async () => {
      // The page itself under any address inside the scope (with or without index.html). An old
      // worker still serving its page must not bring back the copy its successor dropped, so
      // the cache is looked up, never opened, here.
      const key = request.mode === 'navigate' ? new URL('index.html', scope).href : url.href;
      const hit = await caches.match(key, { cacheName: CACHE, ignoreSearch: true });
      return hit ?? fetch(request);
    })(),
  );
});
