// A front end written against the page API's declarations; it must compile under --strict.
import type { Hull, Monitor, Size } from '../../docs/hull';

export async function sample(hull: Hull): Promise<string> {
  const size: Size = await hull.window.current.innerSize();
  const monitors: Monitor[] = await hull.window.availableMonitors();
  const stop = await hull.window.current.onResized((event) => {
    const resized: Size = event.payload;
    document.title = `${resized.width} × ${resized.height}`;
  });
  await stop();
  const unlisten = await hull.event.listen<{ n: number }>('ping', (event) => {
    const n: number = event.payload.n;
    void n;
  }, { target: { kind: 'Window', label: 'main' } });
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
  return `${greeting} ${size.width} ${monitors.length} ${kind} ${window.__HULL__.core.os} ${joined} ${width} ${listed.join()}`;
}
