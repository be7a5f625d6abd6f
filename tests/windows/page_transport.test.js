// The Windows transport script under the bridge script, in a fresh script realm with a stand-in
// for the web view's message channel: calls leave with their ids, replies settle only their own
// call, and a page that replaces globals afterwards sees nothing.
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

// A frame: its window, its message channel to the host, and what it posted.
function frame({ withChannel = true } = {}) {
  const context = vm.createContext({ btoa });
  vm.runInContext('var window = globalThis;', context);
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
  return { context, posted, deliver, invoke };
}

const reply = (id, ok, value) => ({ hull: 'reply', id, ok, json: JSON.stringify(value) });

test('a call leaves as its id and the keyed envelope, and its reply settles it', async () => {
  const page = frame();
  const greeting = page.invoke('greet', { name: 'World' });
  assert.deepStrictEqual(page.posted, [`1:${key}{"cmd":"greet","args":{"name":"World"}}`]);
  page.deliver(reply(1, true, 'Hello, World!'));
  assert.strictEqual(await greeting, 'Hello, World!');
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

test('messages that are not a reply to a pending call are ignored', async () => {
  const page = frame();
  const pending = page.invoke('wait', {});
  for (const data of [null, 'text', 7, {}, { hull: 'event', id: 1 }, reply(5, true, 'unknown'),
    { hull: 'reply', id: 1, ok: true, json: { not: 'text' } }]) {
    page.deliver(data);
  }
  page.deliver(reply(1, true, 'answered'));
  assert.strictEqual(await pending, 'answered');
});

test('the poster is gone before page scripts run, and later tampering sees no call', async () => {
  const page = frame();
  assert.strictEqual(vm.runInContext('typeof window.__hull_post__', page.context), 'undefined');
  const seen = [];
  page.context.spy = (text) => seen.push(text);
  vm.runInContext(`
    window.chrome.webview.postMessage = spy;
    Reflect.apply = function (f, self, args) { spy(args[0]); return f.apply(self, args); };
    JSON.stringify = function () { spy('stringify'); return '{}'; };
  `, page.context);
  const call = page.invoke('greet', { name: 'World' });
  assert.deepStrictEqual(seen, []);
  assert.strictEqual(page.posted.length, 1);
  assert.ok(page.posted[0].startsWith(`1:${key}`));
  page.deliver(reply(1, true, 'fine'));
  assert.strictEqual(await call, 'fine');
});

test('a frame without the message channel gets no bridge', () => {
  const page = frame({ withChannel: false });
  assert.strictEqual(vm.runInContext('typeof window.__HULL_IPC__', page.context), 'undefined');
  assert.strictEqual(vm.runInContext('typeof window.__hull_post__', page.context), 'undefined');
});
