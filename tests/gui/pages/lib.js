// Shared by the fixture pages: reporting to the fixture server, and watching the bridge's two
// transports from the page (the bridge looks `fetch` and the message handler up at call time, so
// a page can observe both without reaching into the bridge).
'use strict';
const T = (() => {
  const reportUrl = window.CORVANE_REPORT_URL || '/report';
  const realFetch = window.fetch.bind(window);
  const report = (kind, data = {}) =>
      realFetch(reportUrl, { method: 'POST', body: JSON.stringify({ kind, ...data }),
                             keepalive: true }).catch(() => {});
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const text = (e) => (e instanceof Error ? e.message : typeof e === 'string' ? e : JSON.stringify(e));
  const settle = (promise, ms = 5000) => Promise.race([
    promise.then((value) => ({ settled: true, ok: true, value }),
                 (e) => ({ settled: true, ok: false, value: text(e) })),
    sleep(ms).then(() => ({ settled: false })),
  ]);

  // Every request the bridge sends to its scheme, with the answer as the page received it.
  const exchanges = [];
  window.fetch = function (input, init = {}) {
    const url = String(input instanceof Request ? input.url : input);
    const pending = realFetch(input, init);
    if (!url.startsWith('ipc:')) return pending;
    const exchange = { url, method: init.method || 'GET',
                       headers: Object.fromEntries(new Headers(init.headers || {})) };
    exchanges.push(exchange);
    return pending.then(async (response) => {
      exchange.status = response.status;
      exchange.contentType = response.headers.get('Content-Type');
      exchange.answerKind = response.headers.get('corvane-answer');
      exchange.body = await response.clone().text();
      return response;
    }, (e) => { exchange.failed = String(e); throw e; });
  };

  // Every text posted over the message channel, parsed.
  const posted = [];
  const handler = window.webkit && window.webkit.messageHandlers &&
                  window.webkit.messageHandlers.ipc;
  if (handler) {
    const post = handler.postMessage;
    handler.postMessage = function (message) {
      try { posted.push(JSON.parse(message)); } catch (e) { posted.push({ unparsed: message }); }
      return post.call(this, message);
    };
  }

  const invoke = (cmd, payload, options) => settle(window.__CORVANE__.invoke(cmd, payload, options));
  return { report, frames, sleep, settle, invoke, exchanges, posted, realFetch, text };
})();
window.addEventListener('error', (e) => T.report('page-error', { message: String(e.message) }));
window.addEventListener('unhandledrejection',
                        (e) => T.report('page-error', { message: T.text(e.reason) }));
