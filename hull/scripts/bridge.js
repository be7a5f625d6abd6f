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
  const keysOf = Object.keys;
  const isArray = Array.isArray;
  const setBytes = Bytes.prototype.set;
  const bytesLength = getter(typed, 'length');
  const prototypeOf = Object.getPrototypeOf;
  const plainPrototype = Object.prototype;

  function isArrayBuffer(value) {
    try {
      apply(bufferLength, value, []);
      return true;
    } catch (error) {
      return false;
    }
  }

  // A fresh view of the bytes an ArrayBuffer or a typed array or DataView holds; null for
  // anything else. Read through the engine's own accessors, never the page's. Plain objects and
  // arrays, nearly every argument, are told apart without the buffer's brand check, which throws
  // for them (and a thrown error costs more than the rest of the call).
  function bytesOf(value) {
    if (value === null || typeof value !== 'object' || isArray(value)) return null;
    const prototype = prototypeOf(value);
    if (prototype === plainPrototype || prototype === null) return null;
    if (isView(value)) {
      let accessors = typedView;
      try { apply(typedView[0], value, []); } catch (error) { accessors = dataView; }
      return new Bytes(apply(accessors[0], value, []), apply(accessors[1], value, []),
                       apply(accessors[2], value, []));
    }
    return isArrayBuffer(value) ? new Bytes(value) : null;
  }

  // The byte members of an argument object, taken out: {plain, names: [[key, length]...],
  // bytes}; null when it has none, so that the call goes as plain JSON. The members are looked
  // at before anything is copied, since nearly every call has none.
  function byteMembers(args) {
    if (args === null || typeof args !== 'object' || isArray(args)) return null;
    const keys = keysOf(args);
    const values = [];
    let found = false;
    for (let i = 0; i < keys.length; i++) {
      const value = args[keys[i]];
      values[i] = value;
      if (!found && bytesOf(value)) found = true;
    }
    if (!found) return null;
    const plain = {};
    const names = [];
    const parts = [];
    let total = 0;
    for (let i = 0; i < keys.length; i++) {
      const bytes = bytesOf(values[i]);
      if (bytes) {
        const length = apply(bytesLength, bytes, []);
        names[names.length] = [keys[i], length];
        parts[parts.length] = bytes;
        total += length;
      } else {
        defineProperty(plain, keys[i], { value: values[i], enumerable: true, writable: true, configurable: true });
      }
    }
    if (parts.length === 1) return { plain: plain, names: names, bytes: parts[0] };
    const joined = new Bytes(total);
    let at = 0;
    for (let i = 0; i < parts.length; i++) {
      apply(setBytes, joined, [parts[i], at]);
      at += names[i][1];
    }
    return { plain: plain, names: names, bytes: joined };
  }

  let nativeSink = null;
  const post = connect(function (message) {
    if (nativeSink) nativeSink(parse(message));
  });
  if (typeof post !== 'function') return;

  // Wire form: key, kind, the command as a JSON string, a line break, then by kind: 'j' the
  // JSON arguments; 'r' nothing more; 'R' the JSON arguments without their byte members, a line
  // break, the members' [key, length] list, a line break. The head (up to the first line break)
  // and the rest are posted apart, so that long arguments are never joined into a new string
  // that the engine would copy again before converting it. Bytes (the whole payload for 'r', the
  // members one after another for 'R') travel beside the text. A reply carries JSON text, or
  // bytes that resolve the call with an ArrayBuffer.
  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      let head;
      let rest;
      let bytes;
      try {
        const name = stringify(toText(cmd));
        bytes = bytesOf(args);
        const members = bytes ? null : byteMembers(args);
        if (bytes) {
          head = key + 'r' + name + '\n';
          rest = '';
        } else if (members) {
          head = key + 'R' + name + '\n';
          rest = stringify(members.plain) + '\n' + stringify(members.names) + '\n';
          bytes = members.bytes;
        } else {
          head = key + 'j' + name + '\n';
          rest = stringify(args === undefined ? {} : args);
        }
      } catch (error) {
        reject(toText(error));
        return;
      }
      post(head, rest, bytes, function (ok, reply, buffer) {
        if (buffer !== undefined) {
          resolve(buffer);
          return;
        }
        const value = parse(reply);
        if (ok) resolve(value); else reject(value);
      });
    });
  }

  defineProperty(window, '__HULL_IPC__', {
    value: freeze({
      invoke: invoke,
      os: '__HULL_OS_NAME__',
      // Where links to another origin go: "browser" for every one, "window" unless they ask
      // for a new window (the opener's link rule reads it).
      externalLinks: '__HULL_EXTERNAL_LINKS__',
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
