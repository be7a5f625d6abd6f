// The page's event system: listeners by event name, registered with the native side so that
// it knows whom to deliver to.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const listeners = new Map();
  let nextId = 1;

  function listen(event, handler, target) {
    const id = nextId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return ipc.invoke('plugin:event|listen', { event: event, target: target || { kind: 'Any' }, handler: id })
      .then(function () { return function () { return unlisten(event, id); }; },
            function (error) { listeners.get(event).delete(id); throw error; });
  }

  function unlisten(event, id) {
    const table = listeners.get(event);
    if (table) table.delete(id);
    return ipc.invoke('plugin:event|unlisten', { event: event, eventId: id });
  }

  function emit(event, payload) {
    return ipc.invoke('plugin:event|emit', { event: event, payload: payload });
  }

  function emitTo(target, event, payload) {
    return ipc.invoke('plugin:event|emit_to', { target: target, event: event, payload: payload });
  }

  Object.defineProperty(window, '__HULL_EVENTS__', {
    value: Object.freeze({ listen: listen, unlisten: unlisten, emit: emit, emitTo: emitTo }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
