// Round trips from the page, timed in batches (performance.now() is clamped to 1 ms). The mode
// (from the address's query) picks the channel:
//   invoke          Corvane's bridge, a refused invoke (the scheme transport, or the message
//                   transport when the page's policy blocks the scheme)
//   echo-scheme     the bare custom-scheme fetch of the minimal program: a POST answered with its body
//   echo-message    the bare script message of the minimal program, answered by evaluating a script
'use strict';
const params = new URLSearchParams(location.search);
const mode = params.get('mode') || 'invoke';
const perBatch = Number(params.get('n') || 200);
const batches = Number(params.get('batches') || 7);
const report = (kind, data) =>
    fetch('/report', { method: 'POST', body: JSON.stringify({ kind, ...data }) });

// Same shape on every road: a JSON body, a content type and three more headers.
const headers = { 'Content-Type': 'application/json', 'x-callback': '1234567890',
                  'x-error': '1234567891', 'x-key': 'abcdefghijklmnopqrst' };
let pending = null;
window.__echoReply = (text) => { const p = pending; pending = null; p(text); };
const once = {
  'invoke': () => window.__CORVANE__.invoke('plugin:app|version').then(
      () => { throw new Error('the invoke was allowed'); }, (e) => e),
  'echo-scheme': () => fetch('echo://localhost/plugin%3Aapp%7Cversion',
                             { method: 'POST', headers, body: '{}' }).then((r) => r.json()),
  'echo-message': () => new Promise((resolve) => {
    pending = resolve;
    window.webkit.messageHandlers.echo.postMessage(JSON.stringify(
        { cmd: 'plugin:app|version', callback: 1234567890, error: 1234567891, payload: {},
          options: { headers: {}, customProtocolIpcBlocked: true }, key: 'abcdefghijklmnopqrst' }));
  }),
}[mode];

window.addEventListener('load', async () => {
  try {
    for (let i = 0; i < 50; i++) await once();  // warm-up
    const perCall = [];
    for (let b = 0; b < batches; b++) {
      const start = performance.now();
      for (let i = 0; i < perBatch; i++) await once();
      perCall.push((performance.now() - start) / perBatch);
    }
    perCall.sort((a, b) => a - b);
    report('roundtrip', { mode, ms: perCall[Math.floor(perCall.length / 2)], all: perCall,
                          sample: String(await once()).slice(0, 80) });
  } catch (e) {
    report('roundtrip', { mode, error: String(e) });
  }
});
