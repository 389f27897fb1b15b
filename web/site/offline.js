// The service worker that keeps the site usable offline: every file is fetched from the host
// while it answers (so a new version is seen at once) and kept, and the kept copy serves when
// the host cannot be reached. Nothing from another origin is ever fetched or kept.
const kCache = 'qav-site';
const kFiles = ['./', 'index.html', 'page.css', 'page.js', 'qav.js', 'qav-worker.js',
  'qav-codec.js', 'qav-codec.wasm', 'icon.svg', 'LICENSE'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
      .then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

async function fetchKeeping(request) {
  const cache = await caches.open(kCache);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (offline) {
    const kept = await cache.match(request, {ignoreSearch: true});
    if (kept) return kept;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetchKeeping(request));
});
