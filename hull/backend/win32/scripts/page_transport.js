// The page's end of the Windows transport, run in every frame just before the bridge script. It
// gives the bridge its connector on top of the web view's message channel, which carries text:
// - a call leaves as "<call id>:<this document's origin>\n<bridge text>", the bridge's head and
//   the rest of its text joined, since the channel carries one text; raw bytes, which the
//   channel cannot carry, follow the text as base64, its kind letter turned from 'r' into 'b'
//   (from 'R', for an argument object with byte members, into 'B');
// - its reply comes back to this frame alone as {hull: 'reply', id, ok, json}, or
//   {hull: 'reply', id, ok, bytes} with the answer's bytes as base64, and goes to the callback
//   that the call came with (bytes as an ArrayBuffer);
// - a message from the native side comes as {hull: 'event', json} and goes to the receiver.
// Everything it uses is taken before any page script runs, so a page that replaces globals later
// neither sees the calls nor changes what is sent.
(function () {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (!webview || typeof webview.postMessage !== 'function') return;
  const apply = Reflect.apply;
  const postMessage = webview.postMessage;
  const addEventListener = webview.addEventListener;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const charCodeAt = String.prototype.charCodeAt;
  const Bytes = Uint8Array;
  const bufferOf = Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), 'buffer').get;
  const byteCount = Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), 'length').get;
  // The document's own origin: "null" in a sandboxed frame, whatever its address.
  const origin = String(window.origin);
  const digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const values = new Bytes(128);
  for (let i = 0; i < digits.length; i++) values[apply(charCodeAt, digits, [i])] = i;
  const pending = Object.create(null);
  let lastId = 0;
  let receiver = null;

  function base64(bytes) {
    const length = apply(byteCount, bytes, []);
    let text = '';
    let i = 0;
    for (; i + 2 < length; i += 3) {
      const group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
      text += digits[group >> 18] + digits[group >> 12 & 63] + digits[group >> 6 & 63] +
              digits[group & 63];
    }
    if (i < length) {
      const two = i + 1 < length;
      const group = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
      text += digits[group >> 18] + digits[group >> 12 & 63] +
              (two ? digits[group >> 6 & 63] : '=') + '=';
    }
    return text;
  }

  // Base64 text from the host, which is well formed, as an ArrayBuffer.
  function bufferFrom(text) {
    let length = text.length;
    while (length > 0 && apply(charCodeAt, text, [length - 1]) === 61) length--; // '='
    const bytes = new Bytes(length * 3 >> 2);
    let at = 0;
    for (let i = 0; i < length; i += 4) {
      const group = values[apply(charCodeAt, text, [i])] << 18 |
                    values[apply(charCodeAt, text, [i + 1])] << 12 |
                    (i + 2 < length ? values[apply(charCodeAt, text, [i + 2])] << 6 : 0) |
                    (i + 3 < length ? values[apply(charCodeAt, text, [i + 3])] : 0);
      bytes[at++] = group >> 16;
      if (i + 2 < length) bytes[at++] = group >> 8 & 255;
      if (i + 3 < length) bytes[at++] = group & 255;
    }
    return apply(bufferOf, bytes, []);
  }

  // The bridge text for bytes ends with its line break; its kind letter stands just before the
  // command's opening quote (the invoke key holds no quote).
  function withBase64(text, bytes) {
    const kind = apply(indexOf, text, ['"']) - 1;
    const letter = apply(slice, text, [kind, kind + 1]) === 'R' ? 'B' : 'b';
    return apply(slice, text, [0, kind]) + letter + apply(slice, text, [kind + 1]) + base64(bytes);
  }

  apply(addEventListener, webview, ['message', function (event) {
    const data = event.data;
    if (data === null || typeof data !== 'object') return;
    const json = typeof data.json === 'string';
    if (data.hull === 'event') {
      if (receiver && json) receiver(data.json);
      return;
    }
    const bytes = typeof data.bytes === 'string';
    if (data.hull !== 'reply' || json === bytes) return;
    const id = data.id;
    const callback = pending[id];
    if (typeof callback !== 'function') return;
    delete pending[id];
    if (bytes) callback(true, 'null', bufferFrom(data.bytes));
    else callback(data.ok === true, data.json);
  }]);

  // The bridge connects once, at document start, and takes the connector off the window.
  window.__hull_connect__ = function (receive) {
    if (receiver || typeof receive !== 'function') return null;
    receiver = receive;
    // Each call leaves at once.
    return function (head, rest, bytes, callback) {
      if (typeof head !== 'string' || typeof rest !== 'string') return;
      const text = head + rest;
      const message = bytes === null || bytes === undefined ? text : withBase64(text, bytes);
      lastId += 1;
      pending[lastId] = callback;
      apply(postMessage, webview, [lastId + ':' + origin + '\n' + message]);
    };
  };
})();
