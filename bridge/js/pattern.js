// The bridge pattern: how a request message travels from `invoke` to a transport. This program
// posts straight to the native side ("brownfield"); no isolation frame stands in between.
// config: { globalObject, pattern: { pattern } }
function (config) {
  'use strict';
  const bridge = window[config.globalObject];
  const define = (name, value) =>
    Object.defineProperty(bridge, name, { value, enumerable: true });

  define('pattern', Object.freeze({ pattern: config.pattern.pattern }));
  if (config.pattern.pattern !== 'brownfield') {
    // Another pattern would define `ipc` once its frame is ready; `invoke` waits for it.
    return;
  }
  define('ipc', function ipc(message) {
    return bridge.postMessage(message);
  });
}
