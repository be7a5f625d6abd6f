// The platform's services this application turns on, used as a front end would use them; what
// each call answered goes to the test site: the files as the "vite-services" report, and, when
// the site asks for them (someone is there to answer), the dialogs as "vite-dialogs", and the
// clipboard as "vite-clipboard".
type Call = (args?: object) => Promise<unknown>;
type Calls = Record<string, Call>;

interface Settled { ok: boolean; value: unknown }

async function settle(promise: Promise<unknown>): Promise<Settled> {
  try {
    const value = await promise;
    return { ok: true, value: value instanceof ArrayBuffer ? Array.from(new Uint8Array(value)) : value };
  } catch (error) {
    return { ok: false, value: error };
  }
}

// A file of `size` bytes, each its offset's low byte mixed with the high one, so that a chunk
// out of place shows.
function pattern(size: number): Uint8Array {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i ^ (i >>> 16)) & 0xff;
  return bytes;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

async function files(hull: Record<string, Calls>): Promise<Record<string, unknown>> {
  const fs = hull.fs;
  const data = (await hull.path.resolveDirectory({ directory: 'appData' })) as string;
  const home = data.split('/').slice(0, -2).join('/');
  const report: Record<string, unknown> = { data };
  report.mkdir = await settle(fs.mkdir({ path: `${data}/notes/deep`, recursive: true }));
  report.writeText = await settle(fs.writeTextFile({ path: `${data}/notes/a.txt`, contents: 'ünï 😀' }));
  report.append = await settle(fs.writeTextFile({ path: `${data}/notes/a.txt`, contents: '!', append: true }));
  report.readText = await settle(fs.readTextFile({ path: `${data}/notes/a.txt` }));
  report.writeBytes = await settle(fs.writeFile({ path: `${data}/notes/b.bin`, data: new Uint8Array([0, 1, 2, 255]) }));
  report.readBytes = await settle(fs.readFile({ path: `${data}/notes/b.bin` }));
  report.stat = await settle(fs.stat({ path: `${data}/notes/b.bin` }));
  report.list = await settle(fs.readDir({ path: `${data}/notes` }));
  // More than one call carries: the page API sends it in parts, and it comes back whole.
  const big = pattern(20 * 1024 * 1024 + 3);
  const wrote = await settle(fs.writeFile({ path: `${data}/big.bin`, data: big }));
  const back = await fs.readFile({ path: `${data}/big.bin` }).catch((error) => error);
  report.big = { wrote: wrote.ok, same: back instanceof ArrayBuffer && sameBytes(new Uint8Array(back), big) };
  report.remove = await settle(fs.remove({ path: `${data}/notes`, recursive: true }));
  report.removed = await settle(fs.stat({ path: `${data}/notes` }));
  // The ways out of the scope, each refused with its text.
  report.outside = await settle(fs.readTextFile({ path: `${home}/outside/secret.txt` }));
  report.throughLink = await settle(fs.readTextFile({ path: `${data}/escape/secret.txt` }));
  report.linkedFile = await settle(fs.readTextFile({ path: `${data}/secret-link` }));
  report.plantThroughLink = await settle(fs.writeTextFile({ path: `${data}/escape/planted.txt`, contents: 'x' }));
  report.climbing = await settle(fs.readTextFile({ path: `${data}/../../outside/secret.txt` }));
  report.relative = await settle(fs.readTextFile({ path: 'outside/secret.txt' }));
  report.removeData = await settle(fs.remove({ path: data, recursive: true }));
  report.badPath = await settle(fs.stat({ path: `${data}/a\u0000b` }));
  report.badData = await settle(fs.writeFile({ path: `${data}/x.bin`, data: 'text' }));
  return report;
}

// Each dialog in turn, answered by the test; what was chosen is then used through `fs`.
async function dialogs(hull: Record<string, Calls>, start: string): Promise<Record<string, unknown>> {
  const { dialog, fs } = hull;
  const report: Record<string, unknown> = {};
  const note = await settle(dialog.open({ title: 'Pick a note', filters: [{ name: 'Text', extensions: ['txt'] }] }));
  report.note = note;
  report.noteText = await settle(fs.readTextFile({ path: note.value as string }));
  const folder = await settle(dialog.open({ title: 'Pick a folder', directory: true, startFolder: start }));
  report.folder = folder;
  report.written = await settle(fs.writeTextFile({ path: `${folder.value}/inside/written.txt`, contents: 'from the page' })
    .catch(() => fs.mkdir({ path: `${folder.value}/inside` })
      .then(() => fs.writeTextFile({ path: `${folder.value}/inside/written.txt`, contents: 'from the page' }))));
  report.cancelled = await settle(dialog.open({ title: 'Cancel me' }));
  const saved = await settle(dialog.save({ title: 'Save the note', suggestedName: 'saved.txt', startFolder: folder.value }));
  report.saved = saved;
  report.savedWrite = await settle(fs.writeTextFile({ path: saved.value as string, contents: 'saved' }));
  // A second dialog while the window shows one is refused; the first goes on.
  const shown = settle(dialog.message({ title: 'A message', message: 'Hello', kind: 'warning' }));
  report.second = await settle(dialog.confirm({ message: 'Meanwhile?' }));
  report.message = await shown;
  report.confirmed = await settle(dialog.confirm({ title: 'Confirm it', message: 'Proceed?', okLabel: 'Proceed' }));
  report.asked = await settle(dialog.ask({ title: 'Ask it', message: 'Really?', kind: 'error' }));
  return report;
}

// What another program left on the clipboard, read once the window has the focus the reading
// needs, then replaced by the page's own text.
async function clipboard(hull: Record<string, Calls>): Promise<Record<string, unknown>> {
  let read = await settle(hull.clipboard.readText());
  for (let tries = 0; !read.ok && tries < 50; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    read = await settle(hull.clipboard.readText());
  }
  const written = await settle(hull.clipboard.writeText({ text: 'from the page ✓' }));
  const badWrite = await settle(hull.clipboard.writeText({ text: 7 }));
  return { read, written, badWrite };
}

async function post(report: Record<string, unknown>): Promise<void> {
  await fetch('http://127.0.0.1:47814/report', { method: 'POST', body: JSON.stringify(report) });
}

export async function services(): Promise<void> {
  const hull = (window as unknown as { __HULL__: Record<string, Calls> }).__HULL__;
  const results: Record<string, unknown> = { name: 'vite-services' };
  try {
    results.fs = await files(hull);
  } catch (error) {
    results.error = String(error);
  }
  await post(results);
  const asked = await fetch('http://127.0.0.1:47814/services.json').then((answer) => answer.json(), () => ({}));
  if (asked.clipboard) {
    await post(await clipboard(hull).then((report) => ({ name: 'vite-clipboard', ...report }),
      (error) => ({ name: 'vite-clipboard', error: String(error) })));
  }
  if (!asked.dialogs) return;
  await post(await dialogs(hull, asked.start).then((report) => ({ name: 'vite-dialogs', ...report }),
    (error) => ({ name: 'vite-dialogs', error: String(error) })));
}
