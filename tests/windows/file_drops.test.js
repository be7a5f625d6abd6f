// The Windows file-drop script in a fresh script realm with stand-ins for the page's events and
// the web view's message channel: the user's drags of files reach the host from the top frame
// alone, in physical pixels, and the top frame's page as well, a dropped file opens nothing but
// a file input under the pointer takes it, a frame inside refuses them, and a page that fakes
// events or replaces globals later changes nothing.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const vm = require('node:vm');

const script = fs.readFileSync(process.env.FILE_DROPS_SCRIPT, 'utf8');

// Just enough of the DOM's event classes for the script: listeners in capture order, the
// user's events trusted and a page's not.
const dom = `
  class Event {
    constructor(type, { trusted = false } = {}) {
      Object.defineProperty(this, 'isTrusted', { value: trusted });
      this.type = type;
      this.defaultPrevented = false;
      this.stopped = false;
    }
    preventDefault() { this.defaultPrevented = true; }
    stopImmediatePropagation() { this.stopped = true; }
    get target() { return this.at; }
  }
  class EventTarget {
    addEventListener(type, listener, capture) {
      (this.listeners ||= []).push({ type, listener, capture: capture === true });
    }
  }
  class MouseEvent extends Event {
    constructor(type, { x, y, ...rest }) { super(type, rest); this.x = x; this.y = y; }
    get clientX() { return this.x; }
    get clientY() { return this.y; }
  }
  class DataTransfer {
    constructor(types, files) { this.kinds = types; this.list = files; this.effect = 'none'; }
    get types() { return this.kinds; }
    get files() { return this.list; }
    get dropEffect() { return this.effect; }
    set dropEffect(value) { this.effect = value; }
  }
  class DragEvent extends MouseEvent {
    constructor(type, { transfer, ...rest }) { super(type, rest); this.transfer = transfer; }
    get dataTransfer() { return this.transfer; }
  }
  class HTMLInputElement { constructor(type) { this.kind = type; } get type() { return this.kind; } }
  var window = globalThis;
  Object.setPrototypeOf(window, EventTarget.prototype);
`;

function frame({ top = true, ratio = 1 } = {}) {
  const context = vm.createContext({});
  vm.runInContext(dom, context);
  context.devicePixelRatio = ratio;
  context.top = top ? context : {};
  const posted = [];
  context.chrome = {
    webview: {
      postMessage(message) { posted.push({ message }); },
      postMessageWithAdditionalObjects(message, objects) { posted.push({ message, objects }); },
      addEventListener() {},
    },
  };
  vm.runInContext(script, context);
  // A page script that listens for the same events, after the drop script.
  const pageSaw = [];
  for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) {
    vm.runInContext(`window.addEventListener('${type}', (event) => seen.push(event.type), true)`,
                    Object.assign(context, { seen: pageSaw }));
  }
  const files = ['first file', 'second file'];
  const transfer = (types = ['Files']) =>
    vm.runInContext('(types, files) => new DataTransfer(types, files)', context)(types, files);
  // The event reaches the window's capturing listeners in the order they came, until one stops it.
  const dispatch = (type, x, y, { trusted = true, types, onto } = {}) => {
    const event = vm.runInContext('(type, init) => new DragEvent(type, init)', context)(
      type, { x, y, trusted, transfer: transfer(types) });
    if (onto) event.at = vm.runInContext('(type) => new HTMLInputElement(type)', context)(onto);
    for (const { type: wanted, listener, capture } of context.listeners) {
      if (wanted !== type || !capture) continue;
      listener(event);
      if (event.stopped) break;
    }
    return event;
  };
  const messages = () => posted.map(({ message }) => ({ ...message }));
  return { context, posted, messages, pageSaw, dispatch, files };
}

test('a drag of files over the top frame reaches the host and the page', () => {
  const { posted, messages, pageSaw, dispatch, files } = frame();
  const enter = dispatch('dragenter', 10, 20);
  dispatch('dragover', 10, 20); // the pointer has not moved: nothing new to tell
  const over = dispatch('dragover', 11, 22);
  const drop = dispatch('drop', 12, 24);
  assert.deepStrictEqual(messages(), [
    { hull: 'drag', phase: 'enter', x: 10, y: 20 },
    { hull: 'drag', phase: 'over', x: 11, y: 22 },
    { hull: 'drag', phase: 'drop', x: 12, y: 24 },
  ]);
  assert.strictEqual(posted[2].objects, files, 'the dropped files go beside the drop');
  assert.deepStrictEqual(pageSaw, ['dragenter', 'dragover', 'dragover', 'drop']);
  for (const event of [enter, over, drop]) assert.ok(event.defaultPrevented, event.type);
  assert.strictEqual(over.dataTransfer.dropEffect, 'copy');
});

test('a file input under the pointer takes the dropped files, and the host hears of them', () => {
  const { posted, pageSaw, dispatch, files } = frame();
  dispatch('dragenter', 1, 1, { onto: 'file' });
  const onInput = dispatch('drop', 2, 2, { onto: 'file' });
  assert.ok(!onInput.defaultPrevented, "the input's own action takes the files");
  assert.strictEqual(posted[1].objects, files);
  dispatch('dragenter', 1, 1, { onto: 'text' });
  assert.ok(dispatch('drop', 2, 2, { onto: 'text' }).defaultPrevented, 'another input opens nothing');
  assert.deepStrictEqual(pageSaw, ['dragenter', 'drop', 'dragenter', 'drop']);
});

test('the drag leaves only once it has left every element it entered', () => {
  const { messages, dispatch } = frame();
  dispatch('dragenter', 1, 1); // the document
  dispatch('dragenter', 2, 2); // an element inside it, entered before the first is left
  dispatch('dragleave', 2, 2);
  assert.deepStrictEqual(messages().map((m) => m.phase), ['enter']);
  dispatch('dragleave', 0, 0);
  assert.deepStrictEqual(messages().pop(), { hull: 'drag', phase: 'leave' });
  // A drop ends the drag without a leave; the next drag enters afresh.
  dispatch('dragenter', 5, 5);
  dispatch('drop', 5, 5);
  dispatch('dragenter', 6, 6);
  assert.deepStrictEqual(messages().slice(2).map((m) => m.phase), ['enter', 'drop', 'enter']);
});

test('positions are physical pixels', () => {
  const { messages, dispatch } = frame({ ratio: 1.5 });
  dispatch('dragenter', 11, 21);
  assert.deepStrictEqual(messages(), [{ hull: 'drag', phase: 'enter', x: 17, y: 32 }]);
});

test("a page's made-up events and drags of anything but files stay the page's own", () => {
  const { posted, pageSaw, dispatch } = frame();
  const faked = dispatch('drop', 1, 1, { trusted: false });
  const text = dispatch('drop', 1, 1, { types: ['text/plain'] });
  assert.deepStrictEqual(posted, []);
  assert.deepStrictEqual(pageSaw, ['drop', 'drop']);
  assert.ok(!faked.defaultPrevented && !text.defaultPrevented);
});

test("a drag that began in the page stays the page's, even one that carries a file", () => {
  const { posted, pageSaw, dispatch } = frame();
  dispatch('dragstart', 1, 1);
  dispatch('dragenter', 2, 2);
  dispatch('drop', 3, 3);
  dispatch('dragend', 3, 3);
  assert.deepStrictEqual(posted, []);
  assert.deepStrictEqual(pageSaw, ['dragenter', 'drop']);
  dispatch('dragenter', 4, 4); // the next drag comes from elsewhere again
  assert.strictEqual(posted.length, 1);
  dispatch('dragleave', 4, 4);
  // A page drag whose end never reaches the window, its source gone: it has ended once it was
  // dropped here, or once the pointer moves again.
  for (const end of ['drop', 'mousemove']) {
    posted.length = 0;
    dispatch('dragstart', 1, 1);
    dispatch(end, 1, 1);
    dispatch('dragenter', 2, 2);
    assert.strictEqual(posted.length, 1, end);
    dispatch('dragleave', 2, 2);
  }
});

test('a frame inside the page refuses drops of files and tells the host nothing', () => {
  const { posted, pageSaw, dispatch } = frame({ top: false });
  const over = dispatch('dragover', 3, 4);
  const drop = dispatch('drop', 3, 4);
  assert.deepStrictEqual(posted, []);
  assert.deepStrictEqual(pageSaw, []);
  assert.strictEqual(over.dataTransfer.dropEffect, 'none');
  assert.ok(over.defaultPrevented && drop.defaultPrevented, 'the file is not opened');
});

test('a page that replaces globals afterwards changes nothing', () => {
  const { context, messages, dispatch } = frame();
  vm.runInContext(`
    chrome.webview.postMessage = () => { throw new Error('replaced'); };
    chrome.webview.postMessageWithAdditionalObjects = chrome.webview.postMessage;
    Array.prototype.includes = () => false;
    Object.defineProperty(MouseEvent.prototype, 'clientX', { get() { return 999; } });
    Math.round = () => 0;
  `, context);
  dispatch('dragenter', 7, 8);
  dispatch('drop', 7, 8);
  assert.deepStrictEqual(messages().map(({ phase, x, y }) => [phase, x, y]),
                         [['enter', 7, 8], ['drop', 7, 8]]);
});
