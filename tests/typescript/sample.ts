// A front end written against the page API's package, imported as a user imports it; it must
// compile under --strict. Each @ts-expect-error is a mistake the declarations must catch.
import type {
  DownloadProgressPayload, Hull, HullEvent, HullEventMap, HullEventTarget, Monitor, Size,
} from '@solvane/page-api';

export async function sample(hull: Hull): Promise<string> {
  const size: Size = await hull.window.current.innerSize();
  const monitors: Monitor[] = await hull.window.availableMonitors();
  const stop = await hull.window.current.onResized((event) => {
    const resized: Size = event.payload;
    document.title = `${resized.width} × ${resized.height}`;
  });
  await stop();
  const target: HullEventTarget = { kind: 'Window', label: 'main' };
  const unlisten = await hull.event.listen<{ n: number }>('ping', (event) => {
    const n: number = event.payload.n;
    const listener: number = event.id;
    void [n, listener];
  }, { target });
  await hull.event.emit('ping', { n: 1 });
  await hull.event.emitTo('main', 'ping', { n: 2 });
  await unlisten();
  const greeting = await hull.core.invoke<string>('greet', { name: 'typed' });
  await hull.opener.openUrl('https://example.org/');
  const kind: 'deb' | 'rpm' | 'msi' | 'nsis' | 'appimage' | 'unknown' = await hull.app.getBundleType();
  const logs: string = await hull.path.resolveDirectory({ directory: 'appLog', path: 'today.log' });
  const joined: string = await hull.path.join({ paths: [logs, '..'] }) + hull.path.sep;
  const rid: number = await hull.image.create({ rgba: new Uint8Array(4), width: 1, height: 1 });
  const pixels: ArrayBuffer = await hull.image.rgba({ rid });
  const decoded = await hull.image.fromBytes({ bytes: pixels });
  const { width }: Size = await hull.image.size({ rid: decoded });
  await hull.image.close({ rid });
  const save: number = await hull.menu.create({ kind: 'item', text: 'Save', accelerator: 'CmdOrCtrl+S' });
  const file = await hull.menu.create({ kind: 'submenu', text: 'File', items: [save] });
  const bar = await hull.menu.create({ kind: 'menu', items: [file] });
  await hull.menu.setAsWindowMenu({ rid: bar });
  const listed: string[] = (await hull.menu.items({ rid: file })).map((item) => item.text ?? '');
  const stopMenu = await hull.menu.onItemActivated((event) => { const id: number = event.payload.id; void id; });
  await stopMenu();
  const physical: Size = hull.dpi.toPhysical({ width: 10, height: 5 }, 2);
  return `${greeting} ${size.width} ${monitors.length} ${kind} ${joined} ${width} ${listed.join()} ${physical.width}`;
}

// The shell's own events, their payloads typed by name.
export async function platformEvents(hull: Hull): Promise<void> {
  const stops = [
    await hull.event.listen('hull://drag-drop', (event) => {
      const paths: string[] = event.payload.paths;
      const { x, y } = event.payload.position;
      void [paths, x, y];
    }),
    await hull.event.listen('hull://drag-over', (event) => {
      // @ts-expect-error: only enter and drop carry the paths
      void event.payload.paths;
    }),
    await hull.event.once('hull://download-progress', (event: HullEvent<DownloadProgressPayload>) => {
      const received: number = event.payload.received;
      const size: number | null = event.payload.size;
      void [received, size];
    }),
    await hull.event.listen('hull://download-failed', (event) => {
      const path: string | null = event.payload.path;
      const error: string = event.payload.error;
      void [path, error];
    }),
    await hull.event.listen('hull://window-destroyed', (event) => { const label: string = event.payload.label; void label; }),
    await hull.event.listen('hull://window-focus', (event) => { const nothing: null = event.payload; void nothing; }),
    await hull.event.listen('hull://menu-item-activated', (event) => { const id: number = event.payload.id; void id; }),
    await hull.event.listenToApp('hull://app-theme-changed', (event) => {
      const theme: 'light' | 'dark' = event.payload;
      void theme;
    }),
    await hull.window.current.onDragDrop((event) => { const first: string | undefined = event.payload.paths[0]; void first; }),
  ];
  // @ts-expect-error: a resize carries a size, not a position
  await hull.event.listen('hull://window-resized', (event: HullEvent<{ x: number }>) => { void event; });
  // @ts-expect-error: only the application's events reach listenToApp
  await hull.event.listenToApp('hull://window-resized', () => {});
  // @ts-expect-error: a misspelt platform event is neither the shell's event nor a page's
  await hull.event.listen('hull://window-resize', () => {});
  // @ts-expect-error: nor for a single event
  await hull.event.once('hull://window-resize', () => {});
  const anyName: string = 'hull://window-moved';
  await hull.event.listen(anyName, (event) => { const payload: unknown = event.payload; void payload; });
  for (const stop of stops) await stop();
}

// Every name of the map is an event the shell emits, each with a payload type.
type Payloads = { [name in keyof HullEventMap]: HullEventMap[name] };
export const dropName: keyof Payloads = 'hull://drag-drop';

// The bridge and the event calls under the page API, as the page sees them.
export async function underneath(): Promise<string> {
  const ipc = window.__HULL_IPC__;
  const events = window.__HULL_EVENTS__;
  if (!ipc || !events) return 'browser';
  const stop = await events.listen('hull://window-moved', (event) => { const x: number = event.payload.x; void x; });
  await stop();
  return `${ipc.os} ${await ipc.invoke<string>('greet', { name: 'bridge' })}`;
}

// The global, absent in a plain browser.
export function inBrowserOrShell(): string {
  // @ts-expect-error: the global may be undefined
  void window.__HULL__.core.os;
  const hull: Hull | undefined = window.__HULL__;
  return hull ? hull.core.os : 'browser';
}
