// The page's event system: handlers by id, registered with the native side, which sends each
// event to the document that listens, naming the handler.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const apply = Reflect.apply;
  const then = Promise.prototype.then;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  const freeze = Object.freeze;
  const handlers = new Map();
  let nextId = 1;

  if (!ipc.takeNativeMessages(function (message) {
    const handler = apply(mapGet, handlers, [message.id]);
    if (handler) handler({ event: message.event, id: message.id, payload: message.payload });
  })) return;

  // A label names a window or a web view; an object is {kind: 'Any'|'Window'|'Webview'|'AnyLabel', label}.
  function targetOf(target) {
    if (target === undefined || target === null) return { kind: 'Any' };
    if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
    return target;
  }

  // Page listeners register with the event facility; application-level ones with the app
  // facility. Both name the handler by its id.
  const registrars = {
    event: { add: 'plugin:event|listen', remove: 'plugin:event|unlisten', removeKey: 'eventId' },
    app: { add: 'plugin:app|register_listener', remove: 'plugin:app|remove_listener', removeKey: 'handler' },
  };

  // Resolves to a function that removes the listener again.
  function register(registrar, event, handler, target) {
    const id = nextId++;
    apply(mapSet, handlers, [id, handler]);
    const args = { event: event, handler: id };
    if (target) args.target = target;
    const stop = function () {
      apply(mapDelete, handlers, [id]);
      const removal = { event: event };
      removal[registrar.removeKey] = id;
      return ipc.invoke(registrar.remove, removal);
    };
    return apply(then, ipc.invoke(registrar.add, args), [
      function () { return stop; },
      function (error) { apply(mapDelete, handlers, [id]); throw error; },
    ]);
  }

  function listen(event, handler, options) {
    return register(registrars.event, event, handler, targetOf(options && options.target));
  }

  function listenToApp(event, handler) {
    return register(registrars.app, event, handler, null);
  }

  function once(event, handler, options) {
    let stop = null;
    let done = false;
    return apply(then, listen(event, function (message) {
      if (done) return;
      done = true;
      if (stop) stop();
      handler(message);
    }, options), [function (unlistenOnce) { stop = unlistenOnce; if (done) stop(); return unlistenOnce; }]);
  }

  function emit(event, payload) {
    return ipc.invoke('plugin:event|emit', { event: event, payload: payload });
  }

  function emitTo(target, event, payload) {
    return ipc.invoke('plugin:event|emit_to', { target: targetOf(target), event: event, payload: payload });
  }

  Object.defineProperty(window, '__HULL_EVENTS__', {
    value: freeze({ listen: listen, once: once, emit: emit, emitTo: emitTo, listenToApp: listenToApp }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
