// The opener's link rule as every page gets it on Windows too, in a fresh script realm with a
// stand-in bridge: which clicked links go to the default handler for each `externalLinks`.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const vm = require('node:vm');

const rule = fs.readFileSync(process.env.LINK_CLICK_SCRIPT, 'utf8');
const pageOrigin = 'https://app.example';

// A page on `pageOrigin` under the rule: clicks a link and says what the bridge was asked.
function page(externalLinks) {
  const opened = [];
  const listeners = [];
  class Node {}
  const context = vm.createContext({
    URL,
    Node,
    location: { origin: pageOrigin },
    addEventListener(type, listener) { if (type === 'click') listeners.push(listener); },
    __HULL_IPC__: Object.freeze({
      externalLinks,
      invoke(command, args) { opened.push([command, args.url.href]); return Promise.resolve(null); },
    }),
  });
  vm.runInContext('var window = globalThis;', context);
  vm.runInContext(rule, context);
  return (href, { target = '', ctrlKey = false } = {}) => {
    const anchor = Object.assign(new Node(), { nodeName: 'a', href, target });
    let prevented = false;
    const event = {
      defaultPrevented: false, button: 0, metaKey: false, altKey: false, shiftKey: false, ctrlKey,
      composedPath: () => [anchor],
      preventDefault() { prevented = true; },
    };
    listeners.forEach((listener) => listener(event));
    return { opened: opened.splice(0), prevented };
  };
}

const cases = [
  // externalLinks, link, options, opened in the default handler
  ['window', 'https://other.example/', {}, false],
  ['window', 'https://other.example/', { target: '_blank' }, true],
  ['window', 'https://other.example/', { ctrlKey: true }, true],
  ['browser', 'https://other.example/', {}, true],
  ['browser', 'mailto:someone@example.org', {}, true],
  ['browser', `${pageOrigin}/next.html`, {}, false],
  ['browser', `${pageOrigin}/next.html`, { target: '_blank' }, true],
  ['browser', 'http://hull.localhost/index.html', {}, true],
  ['browser', 'ftp://other.example/file', {}, false],
];

for (const [externalLinks, href, options, leaves] of cases) {
  test(`${externalLinks}: ${href} ${JSON.stringify(options)}`, () => {
    const { opened, prevented } = page(externalLinks)(href, options);
    assert.deepStrictEqual(opened, leaves ? [['plugin:opener|open_url', href]] : []);
    assert.strictEqual(prevented, leaves);
  });
}
