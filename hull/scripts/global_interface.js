// `window.__HULL__`: the page-side calls of the platform's facilities.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const invoke = ipc.invoke;
  const call = function (facility, command) {
    return function (args) { return invoke('plugin:' + facility + '|' + command, args); };
  };
  const calls = function (facility, commands) {
    const out = {};
    for (const [name, command] of Object.entries(commands)) out[name] = call(facility, command);
    return Object.freeze(out);
  };
  const api = {
    app: calls('app', {
      getName: 'name', getVersion: 'version', getIdentifier: 'identifier',
      getHullVersion: 'hull_version', getBundleType: 'bundle_type',
    }),
    core: Object.freeze({ invoke: invoke, os: ipc.os }),
    dpi: Object.freeze({
      toPhysical: function (size, scale) { return { width: size.width * scale, height: size.height * scale }; },
      toLogical: function (size, scale) { return { width: size.width / scale, height: size.height / scale }; },
    }),
    event: window.__HULL_EVENTS__,
    image: calls('image', { create: 'new', fromBytes: 'from_bytes', fromPath: 'from_path', rgba: 'rgba', size: 'size' }),
    menu: calls('menu', { create: 'new', append: 'append', popup: 'popup', items: 'items' }),
    mocks: Object.freeze({}),
    path: calls('path', {
      resolveDirectory: 'resolve_directory', resolve: 'resolve', normalize: 'normalize', join: 'join',
      dirname: 'dirname', extname: 'extname', basename: 'basename', isAbsolute: 'is_absolute',
    }),
    tray: calls('tray', { create: 'new', getById: 'get_by_id', removeById: 'remove_by_id' }),
    webview: calls('webview', { getAll: 'get_all_webviews', position: 'webview_position', size: 'webview_size' }),
    webviewWindow: calls('webview', { create: 'create_webview_window' }),
    window: calls('window', {
      getAll: 'get_all_windows', title: 'title', innerSize: 'inner_size', outerSize: 'outer_size',
      scaleFactor: 'scale_factor', isFocused: 'is_focused', isVisible: 'is_visible', theme: 'theme',
    }),
  };
  Object.defineProperty(window, '__HULL__', {
    value: api, writable: false, enumerable: true, configurable: false,
  });
})();
