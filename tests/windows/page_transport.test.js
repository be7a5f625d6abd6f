// The Windows transport script under the bridge script, in a fresh script realm with a stand-in
// for the web view's message channel: calls leave with their ids and the document's origin,
// bytes as base64, replies settle only their own call, native messages reach the bridge's
// receiver, and a page that replaces globals afterwards changes nothing that is sent.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const vm = require('node:vm');

const transport = fs.readFileSync(process.env.PAGE_TRANSPORT_SCRIPT, 'utf8');
const key = 'abcdefghij0123456789';
const bridge = fs.readFileSync(process.env.BRIDGE_SCRIPT, 'utf8')
  .replaceAll('__HULL_INVOKE_KEY__', key)
  .replaceAll('__HULL_OS_NAME__', 'windows')
  .replaceAll('__HULL_FETCH_COMMAND__', 'plugin:channel|fetch');
const origin = 'https://app.example';

// A frame: its window, its message channel to the host, and what it posted.
function frame({ withChannel = true, documentOrigin = origin } = {}) {
  // A window has queueMicrotask; a bare realm lacks it.
  const context = vm.createContext({ queueMicrotask });
  vm.runInContext('var window = globalThis;', context);
  context.origin = documentOrigin;
  const posted = [];
  const listeners = [];
  if (withChannel) {
    context.chrome = {
      webview: {
        postMessage(message) { posted.push(message); },
        addEventListener(type, listener) { if (type === 'message') listeners.push(listener); },
      },
    };
  }
  vm.runInContext(transport, context);
  vm.runInContext(bridge, context);
  const deliver = (data) => listeners.forEach((listener) => listener({ data }));
  const invoke = (cmd, args) => vm.runInContext('window.__HULL_IPC__', context).invoke(cmd, args);
  // What the bridge hands to the page's event system.
  const received = [];
  if (withChannel) {
    context.sink = (message) => received.push(message);
    vm.runInContext('window.__HULL_IPC__.takeNativeMessages(sink)', context);
  }
  return { context, posted, deliver, invoke, received };
}

const call = (id, command, args, from = origin) =>
  `${id}:${from}\n${key}j${JSON.stringify(command)}\n${JSON.stringify(args)}`;
const reply = (id, ok, value) => ({ hull: 'reply', id, ok, json: JSON.stringify(value) });

test('a call leaves as its id, the document origin and the keyed text; its reply settles it', async () => {
  const page = frame();
  const greeting = page.invoke('greet', { name: 'World' });
  assert.deepStrictEqual(page.posted, [call(1, 'greet', { name: 'World' })]);
  page.deliver(reply(1, true, 'Hello, World!'));
  assert.strictEqual(await greeting, 'Hello, World!');
});

test('a sandboxed document sends its opaque origin', () => {
  const page = frame({ documentOrigin: 'null' });
  page.invoke('greet', {});
  assert.deepStrictEqual(page.posted, [call(1, 'greet', {}, 'null')]);
});

test('raw bytes leave as base64 text with the kind for it', () => {
  const cases = [
    [],
    [0],
    [255, 1],
    [0, 127, 128],
    [1, 2, 3, 4],
    [251, 255, 191, 0, 62],
    Array.from({ length: 256 }, (_, i) => i),
  ];
  for (const bytes of cases) {
    const page = frame();
    page.invoke('upload', new Uint8Array(bytes));
    const expected = `1:${origin}\n${key}b"upload"\n${Buffer.from(bytes).toString('base64')}`;
    assert.deepStrictEqual(page.posted, [expected], `bytes ${JSON.stringify(bytes)}`);
  }
});

test('the bytes of a view are its own, not its whole buffer', () => {
  const page = frame();
  const buffer = new Uint8Array([9, 9, 1, 2, 3, 9]).buffer;
  page.invoke('upload', new DataView(buffer, 2, 3));
  page.invoke('upload', buffer);
  assert.deepStrictEqual(page.posted, [
    `1:${origin}\n${key}b"upload"\n${Buffer.from([1, 2, 3]).toString('base64')}`,
    `2:${origin}\n${key}b"upload"\n${Buffer.from([9, 9, 1, 2, 3, 9]).toString('base64')}`,
  ]);
});

test('byte members leave as base64 after the listed members, with the kind for it', () => {
  const page = frame();
  page.invoke('plugin:image|new', { rgba: new Uint8Array([1, 2, 3]), width: 1, extra: new Uint8Array([4]).buffer });
  assert.deepStrictEqual(page.posted, [`1:${origin}\n${key}B"plugin:image|new"\n{"width":1}\n` +
    `[["rgba",3],["extra",1]]\n${Buffer.from([1, 2, 3, 4]).toString('base64')}`]);
});

test('a reply of bytes resolves with an ArrayBuffer of exactly those bytes', async () => {
  const cases = [[], [0], [255, 1], [0, 127, 128], [1, 2, 3, 4], [251, 255, 191, 0, 62],
    Array.from({ length: 256 }, (_, i) => i)];
  for (const bytes of cases) {
    const page = frame();
    const answer = page.invoke('plugin:image|rgba', { rid: 1 });
    page.deliver({ hull: 'reply', id: 1, ok: true, bytes: Buffer.from(bytes).toString('base64') });
    const buffer = await answer;
    assert.strictEqual(Object.prototype.toString.call(buffer), '[object ArrayBuffer]');
    assert.deepStrictEqual(Array.from(new Uint8Array(buffer)), bytes, `bytes ${JSON.stringify(bytes)}`);
  }
});

test('a reply with both text and bytes, or bytes that are not text, settles nothing', async () => {
  const page = frame();
  const pending = page.invoke('plugin:image|rgba', { rid: 1 });
  page.deliver({ hull: 'reply', id: 1, ok: true, json: 'null', bytes: 'AA==' });
  page.deliver({ hull: 'reply', id: 1, ok: true, bytes: [1, 2] });
  page.deliver(reply(1, true, 'settled once'));
  assert.strictEqual(await pending, 'settled once');
});

test('a refused call is rejected with the error value', async () => {
  const page = frame();
  const refused = page.invoke('greet', {});
  page.deliver(reply(1, false, 'Command greet not allowed by ACL'));
  await assert.rejects(refused, (error) => error === 'Command greet not allowed by ACL');
});

test('replies settle the call they answer, in any order', async () => {
  const page = frame();
  const first = page.invoke('first', {});
  const second = page.invoke('second', {});
  assert.deepStrictEqual(page.posted.map((message) => message.split(':')[0]), ['1', '2']);
  page.deliver(reply(2, true, 'two'));
  page.deliver(reply(1, true, 'one'));
  assert.deepStrictEqual(await Promise.all([first, second]), ['one', 'two']);
});

test('a native message goes to the receiver; what is neither that nor a pending reply is ignored', async () => {
  const page = frame();
  const pending = page.invoke('wait', {});
  const ignored = [null, 'text', 7, {}, { hull: 'event', json: { not: 'text' } },
    { hull: 'other', json: '{}' }, reply(5, true, 'unknown'),
    { hull: 'reply', id: 1, ok: true, json: { not: 'text' } }];
  for (const data of ignored) page.deliver(data);
  assert.deepStrictEqual(page.received, []);

  const message = { event: 'tick', id: 3, payload: [1, 'two'] };
  page.deliver({ hull: 'event', json: JSON.stringify(message) });
  assert.deepStrictEqual(JSON.parse(JSON.stringify(page.received)), [message]);

  page.deliver(reply(1, true, 'answered'));
  assert.strictEqual(await pending, 'answered');
  assert.strictEqual(page.received.length, 1, 'a reply is not a native message');
});

test('the connector is gone before page scripts run, and later tampering changes nothing sent', async () => {
  const page = frame();
  assert.strictEqual(vm.runInContext('typeof window.__hull_connect__', page.context), 'undefined');
  const seen = [];
  page.context.spy = (text) => seen.push(text);
  vm.runInContext(`
    window.chrome.webview.postMessage = spy;
    Reflect.apply = function (f, self, args) { spy(args[0]); return f.apply(self, args); };
    JSON.stringify = function () { spy('stringify'); return '{}'; };
    String.prototype.indexOf = function () { spy('indexOf'); return 0; };
    String.prototype.slice = function () { spy('slice'); return ''; };
    Object.defineProperty(Object.getPrototypeOf(Uint8Array.prototype), 'length',
                          { get() { spy('length'); return 1; } });
    window.origin = 'https://evil.example';
  `, page.context);
  const greeting = page.invoke('greet', { name: 'World' });
  page.invoke('upload', new Uint8Array([1, 2, 3, 4]));
  assert.deepStrictEqual(seen, []);
  assert.deepStrictEqual(page.posted, [
    call(1, 'greet', { name: 'World' }),
    `2:${origin}\n${key}b"upload"\n${Buffer.from([1, 2, 3, 4]).toString('base64')}`,
  ]);
  page.deliver(reply(1, true, 'fine'));
  assert.strictEqual(await greeting, 'fine');
});

test('a frame without the message channel gets no bridge', () => {
  const page = frame({ withChannel: false });
  assert.strictEqual(vm.runInContext('typeof window.__HULL_IPC__', page.context), 'undefined');
  assert.strictEqual(vm.runInContext('typeof window.__hull_connect__', page.context), 'undefined');
});
