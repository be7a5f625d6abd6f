// Helpers shared by the test pages: run bridge calls, wait a bounded time for each, report.
window.settle = function (promise, ms) {
  return new Promise(function (done) {
    const timer = setTimeout(function () { done({ pending: true }); }, ms);
    promise.then(function (value) { clearTimeout(timer); done({ ok: true, value: value }); },
                 function (value) { clearTimeout(timer); done({ ok: false, value: value }); });
  });
};

window.probe = async function (calls) {
  const results = {};
  for (const [label, command, args] of calls) {
    results[label] = await settle(window.__HULL__.core.invoke(command, args), 5000);
  }
  return results;
};

window.report = function (body) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(body) });
};
