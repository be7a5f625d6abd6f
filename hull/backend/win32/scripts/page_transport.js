// The page's end of the Windows transport, run in every frame just before the bridge script. It
// gives the bridge its native poster on top of the web view's message channel: each call leaves
// as "<call id>:<message>" and its reply comes back to this frame alone as
// {hull: 'reply', id, ok, json}, which is handed to the callback that the call came with.
// Everything it uses is taken before any page script runs, so a page that replaces globals later
// neither sees the calls nor changes where replies go.
(function () {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (!webview || typeof webview.postMessage !== 'function') return;
  const apply = Reflect.apply;
  const postMessage = webview.postMessage;
  const addEventListener = webview.addEventListener;
  const pending = Object.create(null);
  let lastId = 0;

  apply(addEventListener, webview, ['message', function (event) {
    const data = event.data;
    if (data === null || typeof data !== 'object' || data.hull !== 'reply') return;
    const id = data.id;
    const callback = pending[id];
    if (typeof callback !== 'function' || typeof data.json !== 'string') return;
    delete pending[id];
    callback(data.ok === true, data.json);
  }]);

  window.__hull_post__ = function (message, callback) {
    lastId += 1;
    pending[lastId] = callback;
    apply(postMessage, webview, [lastId + ':' + message]);
  };
})();
