// Adds `opener` to `window.__HULL__`: openUrl, openPath and revealItemInDir.
(function () {
  'use strict';
  const api = window.__HULL__;
  if (!api || !window.__HULL_IPC__) return;
  const invoke = window.__HULL_IPC__.invoke;

  function withProgram(args, program) {
    if (program !== undefined) args.with = program;
    return args;
  }

  const opener = Object.freeze({
    openUrl: async function (url, program) {
      await invoke('plugin:opener|open_url', withProgram({ url: url }, program));
    },
    openPath: async function (path, program) {
      await invoke('plugin:opener|open_path', withProgram({ path: path }, program));
    },
    revealItemInDir: async function (paths) {
      return invoke('plugin:opener|reveal_item_in_dir', {
        paths: typeof paths === 'string' ? [paths] : paths,
      });
    },
  });
  Object.defineProperty(api, 'opener', {
    value: opener, writable: false, enumerable: false, configurable: false,
  });
})();
