// Hands links that ask for a new window (target "_blank", or Ctrl or Shift held) on http,
// https, mailto and tel addresses to the system's default handler instead of the web view; with
// the application's `externalLinks: "browser"`, every such link to another origin.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const invoke = ipc.invoke;
  const everyOtherOrigin = ipc.externalLinks === 'browser';
  const opened = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find(function (node) {
      return node instanceof Node && node.nodeName.toUpperCase() === 'A';
    });
    if (!anchor || !anchor.href) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch (error) {
      return;
    }
    if (!opened.has(url.protocol)) return;
    const newWindow = anchor.target === '_blank' || event.ctrlKey || event.shiftKey;
    if (!newWindow && !(everyOtherOrigin && url.origin !== location.origin)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url });
  });
})();
