// A typed front end as a team ships it: styles, a font, a wasm module and an image from the
// build's own files, and a call through the bridge.
import './style.css';
import wasmUrl from './add.wasm?url';
import pixelUrl from './pixel.png';
import fontUrl from './face.ttf?url';
import { services } from './services';

declare global {
  interface Window {
    __HULL__?: { core: { invoke<T>(command: string, args?: object): Promise<T> } };
  }
}

interface Loaded { url: string; status: number; type: string | null }

async function load(url: string): Promise<Loaded> {
  const response = await fetch(url);
  await response.arrayBuffer();
  return { url, status: response.status, type: response.headers.get('content-type') };
}

async function collect(): Promise<Record<string, unknown>> {
  const results: Record<string, unknown> = { name: 'vite', href: location.href };
  const { instance } = await WebAssembly.instantiateStreaming(fetch(wasmUrl));
  results.add = (instance.exports.add as (a: number, b: number) => number)(20, 22);
  const image = new Image();
  image.src = pixelUrl;
  await image.decode();
  results.image = [image.naturalWidth, image.naturalHeight];
  await document.fonts.load("16px 'Face'");
  results.font = document.fonts.check("16px 'Face'");
  results.color = getComputedStyle(document.querySelector('.face')!).color;
  const script = document.querySelector<HTMLScriptElement>('script[type=module]')!.src;
  const sheet = document.querySelector<HTMLLinkElement>('link[rel=stylesheet]')!.href;
  results.files = await Promise.all([location.href, script, sheet, fontUrl, wasmUrl, pixelUrl].map(load));
  results.greet = await window.__HULL__!.core.invoke<string>('greet', { name: 'vite' });
  results.bundleType = await window.__HULL__!.core.invoke<string>('plugin:app|bundle_type');
  return results;
}

collect().catch((error) => ({ name: 'vite', error: String(error) }))
  .then((results) => fetch('http://127.0.0.1:47814/report', { method: 'POST', body: JSON.stringify(results) }))
  .then(services);
