// A typed front end as a team ships it: styles, a font, a wasm module and an image from the
// build's own files, and a call through the bridge.
import './style.css';
import wasmUrl from './add.wasm?url';
import pixelUrl from './pixel.png';
import fontUrl from './face.ttf?url';
import { runOpenedWindow, runWindowCases } from './window-cases';
import { services } from './services';

declare global {
  interface Window {
    __HULL__?: any;
  }
}

interface Loaded { url: string; status: number; type: string | null }

async function load(url: string): Promise<Loaded> {
  const response = await fetch(url);
  await response.arrayBuffer();
  return { url, status: response.status, type: response.headers.get('content-type') };
}

function report(results: object): Promise<Response> {
  return fetch('http://127.0.0.1:47814/report', { method: 'POST', body: JSON.stringify(results) });
}

// The application runs once: a later start's arguments, and the address of its own scheme that
// it was started for, arrive here.
async function listenToLaterStarts(): Promise<void> {
  for (const event of ['second-instance', 'deep-link']) {
    await window.__HULL__!.event.listen(`hull://${event}`, ({ payload }) => {
      report({ name: event, payload });
    });
  }
}

// The tray icon the configuration gives, with a menu of one item: a click on the icon and the
// item chosen are told to the test, and the item takes the icon away. The item's id.
async function useTray(): Promise<number> {
  const hull = window.__HULL__!;
  const item = await hull.core.invoke<number>('plugin:menu|new', { kind: 'item', text: 'Hide_icon' });
  const menu = await hull.core.invoke<number>('plugin:menu|new', { kind: 'menu', items: [item] });
  await hull.event.listen('hull://tray-click', ({ payload }) => {
    report({ name: 'tray-click', payload });
  });
  await hull.event.listen('hull://menu-item-activated', async ({ payload }) => {
    const removed = await hull.core.invoke('plugin:tray|remove_by_id', { id: 'main' });
    report({ name: 'tray-menu', payload, removed });
  });
  await hull.core.invoke('plugin:tray|set_menu', { id: 'main', menu });
  return item;
}

async function collect(): Promise<Record<string, unknown>> {
  await listenToLaterStarts();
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
  // Granted and configured by the example's own build; a build of this front end under another,
  // such as the renamed product's, is refused them and goes on.
  const refused = (refusal: unknown) => ({ refused: refusal });
  results.startUrl = await window.__HULL__!.core.invoke<string | null>('plugin:app|start_url')
    .catch(refused);
  results.trayItem = await useTray().catch(refused);
  return results;
}

const role = new URLSearchParams(location.search).get('role');
if (role) {
  runOpenedWindow(window.__HULL__, role);
} else {
  collect().catch((error) => ({ name: 'vite', error: String(error) }))
    .then(report)
    // The configuration sends every link to another origin to the browser.
    .then(() => document.querySelector<HTMLAnchorElement>('#away')!.click())
    .then(services)
    .then(() => runWindowCases(window.__HULL__));
}
