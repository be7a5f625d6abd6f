// A table of window cases the test drives one step at a time: each sets something of the
// window from the page, waits until the page's own reading shows it (or a few seconds pass),
// and reports that reading and the window events the change brought, so that the test can hold
// both against what the window manager shows.
const report = (body: object) =>
  fetch('http://127.0.0.1:47814/report', { method: 'POST', body: JSON.stringify(body) });

type Invoke = <T>(command: string, args?: object) => Promise<T>;

interface Case {
  name: string;
  change: [string, object?][];
  read?: [string, unknown];
}

const cases: Case[] = [
  { name: 'title', change: [['set_title', { value: 'Renamed' }]], read: ['title', 'Renamed'] },
  { name: 'size', change: [['set_size', { width: 640, height: 480 }]],
    read: ['inner_size', { width: 640, height: 480 }] },
  { name: 'position', change: [['set_position', { x: 100, y: 120 }]],
    read: ['outer_position', { x: 100, y: 120 }] },
  { name: 'limits', change: [['set_min_size', { width: 500, height: 400 }],
                             ['set_size', { width: 300, height: 300 }]],
    read: ['inner_size', { width: 500, height: 400 }] },
  { name: 'always-on-top', change: [['set_always_on_top', { value: true }]],
    read: ['is_always_on_top', true] },
  { name: 'skip-taskbar', change: [['set_skip_taskbar', { value: true }]] },
  { name: 'maximize', change: [['maximize']], read: ['is_maximized', true] },
  { name: 'unmaximize', change: [['unmaximize']], read: ['is_maximized', false] },
  { name: 'fullscreen', change: [['set_fullscreen', { value: true }]], read: ['is_fullscreen', true] },
  { name: 'windowed', change: [['set_fullscreen', { value: false }]], read: ['is_fullscreen', false] },
  { name: 'minimize', change: [['minimize']], read: ['is_minimized', true] },
  { name: 'unminimize', change: [['unminimize']], read: ['is_minimized', false] },
  { name: 'hide', change: [['hide']], read: ['is_visible', false] },
  { name: 'show', change: [['show']], read: ['is_visible', true] },
  { name: 'theme', change: [['set_theme', { value: 'dark' }]], read: ['theme', 'dark'] },
  { name: 'frameless', change: [['set_decorations', { value: false }]], read: ['is_decorated', false] },
  { name: 'unsupported', change: [['set_badge_count', { count: 3 }]] },
  { name: 'bad-size', change: [['set_size', { width: -5, height: 10 }]] },
  { name: 'unknown-window', change: [['set_title', { label: 'nowhere', value: 'x' }]] },
  { name: 'second', change: [['plugin:webview|create_webview_window', {
    label: 'second', url: 'index.html?role=second', title: 'Second', width: 300, height: 200 }]] },
  { name: 'taken-label', change: [['plugin:webview|create_webview_window', { label: 'main' }]] },
  { name: 'other-scheme', change: [['create', { label: 'elsewhere', url: 'file:///etc/passwd' }]] },
  { name: 'splash', change: [['hide'], ['create', {
    label: 'splash', url: 'index.html?role=splash', title: 'Splash', width: 200, height: 100,
    decorations: false }]], read: ['is_visible', true] },
  { name: 'close', change: [['close']] },
];

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

// The case the test asks for now; none when the test runs no cases, -1 before the first.
async function step(): Promise<number | null> {
  const data = await (await fetch('http://127.0.0.1:47814/data.json')).json();
  if (!data.windowCases) return null;
  return typeof data.windowStep === 'number' ? data.windowStep : -1;
}

async function data(): Promise<Record<string, unknown>> {
  return (await fetch('http://127.0.0.1:47814/data.json')).json();
}

// A window the page made: it answers its own calls by its label, and closes itself. The splash
// window shows the main window first.
export async function runOpenedWindow(hull: { core: { invoke: Invoke } }, role: string) {
  const invoke = hull.core.invoke;
  if (role === 'splash') {
    await invoke('plugin:window|show', { label: 'main' });
    await report({ name: 'opened-splash', title: await invoke('plugin:window|title') });
    await invoke('plugin:window|destroy');
    return;
  }
  const title = await invoke('plugin:window|title');
  await invoke('plugin:window|set_title', { value: 'Second renamed' });
  await report({
    name: 'opened-second', title, renamed: await invoke('plugin:window|title'),
    main: await invoke('plugin:window|title', { label: 'main' }),
    all: await invoke('plugin:window|get_all_windows'),
    webviews: await invoke('plugin:webview|get_all_webviews'),
  });
  while (!(await data()).secondCloses) await sleep(50);
  await invoke('plugin:window|destroy');
}

type Listen = (handler: (event: { payload: unknown }) => void) => Promise<unknown>;

export async function runWindowCases(hull: { core: { invoke: Invoke }; window: { current: Record<string, Listen> } }) {
  if ((await step()) === null) return;
  const invoke = hull.core.invoke;
  // The page's own title bar, across the top of the window.
  const bar = document.createElement('div');
  bar.setAttribute('data-hull-drag-region', '');
  bar.style.cssText = 'position: fixed; top: 0; left: 0; right: 0; height: 40px; background: #246';
  document.body.append(bar);
  const events: [string, unknown][] = [];
  const listen = (name: string, call: string) =>
    hull.window.current[call]((event) => events.push([name, event.payload]));
  await Promise.all([listen('resized', 'onResized'), listen('moved', 'onMoved'),
                     listen('focus', 'onFocus'), listen('blur', 'onBlur'),
                     listen('theme', 'onThemeChanged'), listen('close-requested', 'onCloseRequested')]);
  for (let index = 0; index < cases.length; index++) {
    while ((await step()) !== index) await sleep(50);
    const { name, change, read } = cases[index];
    events.length = 0;
    const answers: unknown[] = [];
    for (const [command, args] of change)
      answers.push(await invoke(command.includes('|') ? command : `plugin:window|${command}`, args).then(
        (value) => ({ ok: true, value }), (error) => ({ ok: false, value: error })));
    let value: unknown = null;
    if (read) {
      for (let tries = 0; tries < 60; tries++) {
        value = await invoke(`plugin:window|${read[0]}`);
        if (same(value, read[1])) break;
        await sleep(50);
      }
    }
    await sleep(300); // the events that follow the change
    await report({ name: `window-${name}`, answers, value, events: [...events] });
  }
}
