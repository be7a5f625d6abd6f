// The page's side of the bridge. The invoke key stays in this closure; the native poster is
// taken off the window before any page script runs.
(function () {
  'use strict';
  const post = window.__hull_post__;
  if (typeof post !== 'function') return;
  delete window.__hull_post__;

  const key = '__HULL_INVOKE_KEY__';
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseCtor = Promise;
  const isView = ArrayBuffer.isView;
  const fromCharCode = String.fromCharCode;
  const toBase64 = btoa;

  function bytesOf(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  }

  function base64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return toBase64(binary);
  }

  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      let envelope;
      try {
        const bytes = bytesOf(args);
        envelope = stringify(bytes ? { cmd: String(cmd), bytes: base64(bytes) }
                                   : { cmd: String(cmd), args: args === undefined ? {} : args });
      } catch (error) {
        reject(String(error));
        return;
      }
      post(key + envelope, function (ok, reply) {
        const value = parse(reply);
        if (ok) resolve(value); else reject(value);
      });
    });
  }

  Object.defineProperty(window, '__HULL_IPC__', {
    value: Object.freeze({
      invoke: invoke,
      os: '__HULL_OS_NAME__',
      fetchCommand: '__HULL_FETCH_COMMAND__',
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
