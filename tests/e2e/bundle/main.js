// Loads every kind of file a built front end holds from the asset origin and reports what the
// engine made of each.
import { message } from './lib/message.mjs';

const REPORT = 'http://127.0.0.1:47814/report';

async function fetched(path, init) {
  try {
    const response = await fetch(path, init);
    const body = await response.arrayBuffer();
    return {
      status: response.status,
      type: response.headers.get('content-type'),
      length: response.headers.get('content-length'),
      range: response.headers.get('content-range'),
      header: response.headers.get('x-bundle'),
      policy: response.headers.get('content-security-policy'),
      bytes: body.byteLength,
    };
  } catch (error) {
    return { error: String(error) };
  }
}

// What the engine grants a page on a non-network scheme: local storage and IndexedDB, but no
// cookies, service workers or cached requests.
async function storage() {
  const found = {};
  document.cookie = 'kept=1; max-age=3600';
  found.cookie = document.cookie;
  try {
    await navigator.serviceWorker.register('main.js');
    found.serviceWorker = 'registered';
  } catch (error) {
    found.serviceWorker = String(error);
  }
  try {
    const cache = await caches.open('bundle');
    await cache.put('/cached', new Response('cached'));
    found.cache = await (await cache.match('/cached')).text();
  } catch (error) {
    found.cache = String(error);
  }
  localStorage.setItem('kept', 'local');
  found.local = localStorage.getItem('kept');
  found.indexed = await new Promise((resolve) => {
    const opening = indexedDB.open('bundle');
    opening.onupgradeneeded = () => opening.result.createObjectStore('kept');
    opening.onerror = () => resolve(String(opening.error));
    opening.onsuccess = () => {
      const stored = opening.result.transaction('kept', 'readwrite').objectStore('kept');
      stored.put('indexed', 'key');
      stored.get('key').onsuccess = (event) => resolve(event.target.result);
    };
  });
  return found;
}

async function collect() {
  const results = { name: 'bundle', href: location.href, module: message, charset: document.characterSet };
  results.inline = window.inlineRan === true;
  results.color = getComputedStyle(document.body).color;
  try {
    const { instance } = await WebAssembly.instantiateStreaming(fetch('add.wasm'));
    results.add = instance.exports.add(2, 3);
  } catch (error) {
    results.add = String(error);
  }
  const image = document.getElementById('pixel');
  await image.decode().catch(() => {});
  results.image = [image.naturalWidth, image.naturalHeight];
  results.files = {};
  for (const path of ['/', 'style.css', 'main.js', 'lib/message.mjs', 'add.wasm', 'pixel.png',
                      'missing.js', 'lib/', 'lib%2f..%2fstyle.css', 'a%00b'])
    results.files[path] = await fetched(path);
  results.storage = await storage();
  results.part = await fetched('pixel.png', { headers: { Range: 'bytes=1-3' } });
  try {
    results.greet = await window.__HULL__.core.invoke('greet', { name: 'bundle' });
  } catch (error) {
    results.greet = { error: String(error) };
  }
  return results;
}

collect().then((results) => fetch(REPORT, { method: 'POST', body: JSON.stringify(results) }));
