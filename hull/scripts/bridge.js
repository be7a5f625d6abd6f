// The page's side of the bridge. The invoke key stays in this closure; the native connector is
// taken off the window before any page script runs. Everything the bridge uses is captured
// here, at document start, so that nothing the page defines later changes what is sent.
(function () {
  'use strict';
  const connect = window.__hull_connect__;
  if (typeof connect !== 'function') return;
  delete window.__hull_connect__;
  const hasOwn = Object.prototype.hasOwnProperty;
  const apply = Reflect.apply;
  // A global the engine carried over from the document before keeps that document's bridge.
  if (apply(hasOwn, window, ['__HULL_IPC__'])) return;

  const key = '__HULL_INVOKE_KEY__';
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseCtor = Promise;
  const toText = String;
  const Bytes = Uint8Array;
  const isView = ArrayBuffer.isView;
  const getter = function (object, name) {
    return Object.getOwnPropertyDescriptor(object, name).get;
  };
  const bufferLength = getter(ArrayBuffer.prototype, 'byteLength');
  const typed = Object.getPrototypeOf(Uint8Array.prototype);
  const typedView = [getter(typed, 'buffer'), getter(typed, 'byteOffset'), getter(typed, 'byteLength')];
  const dataView = [getter(DataView.prototype, 'buffer'), getter(DataView.prototype, 'byteOffset'),
                    getter(DataView.prototype, 'byteLength')];
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;

  function isArrayBuffer(value) {
    try {
      apply(bufferLength, value, []);
      return true;
    } catch (error) {
      return false;
    }
  }

  // A fresh view of the bytes an ArrayBuffer or a typed array or DataView holds; null for
  // anything else. Read through the engine's own accessors, never the page's.
  function bytesOf(value) {
    if (value === null || typeof value !== 'object') return null;
    if (isView(value)) {
      let accessors = typedView;
      try { apply(typedView[0], value, []); } catch (error) { accessors = dataView; }
      return new Bytes(apply(accessors[0], value, []), apply(accessors[1], value, []),
                       apply(accessors[2], value, []));
    }
    return isArrayBuffer(value) ? new Bytes(value) : null;
  }

  let nativeSink = null;
  const post = connect(function (message) {
    if (nativeSink) nativeSink(parse(message));
  });
  if (typeof post !== 'function') return;

  // Wire form: key, kind ('j' JSON arguments, 'r' raw bytes), the command as a JSON string, a
  // line break, then the JSON arguments; raw bytes travel beside the text.
  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      let text;
      let bytes;
      try {
        const name = stringify(toText(cmd));
        bytes = bytesOf(args);
        text = bytes ? key + 'r' + name + '\n'
                     : key + 'j' + name + '\n' + stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(toText(error));
        return;
      }
      post(text, bytes, function (ok, reply) {
        const value = parse(reply);
        if (ok) resolve(value); else reject(value);
      });
    });
  }

  defineProperty(window, '__HULL_IPC__', {
    value: freeze({
      invoke: invoke,
      os: '__HULL_OS_NAME__',
      fetchCommand: '__HULL_FETCH_COMMAND__',
      // The event system's one hook for what the native side sends this document.
      takeNativeMessages: function (sink) {
        if (nativeSink || typeof sink !== 'function') return false;
        nativeSink = sink;
        return true;
      },
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
