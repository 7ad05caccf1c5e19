// First start-up script of every page: the shell flag and the bridge object. It runs before the
// bundle, so the bundle's scripts can rely on the object being there.
// config: { globalObject, shellFlag }
function (config) {
  'use strict';
  // Non-writable and non-configurable: page code can read both names but never replace them.
  if (!Object.prototype.hasOwnProperty.call(window, config.shellFlag)) {
    Object.defineProperty(window, config.shellFlag, { value: true, enumerable: true });
  }
  if (!Object.prototype.hasOwnProperty.call(window, config.globalObject)) {
    Object.defineProperty(window, config.globalObject, { value: {}, enumerable: true });
  }
  const bridge = window[config.globalObject];
  if (!Object.prototype.hasOwnProperty.call(bridge, 'plugins')) {
    Object.defineProperty(bridge, 'plugins', { value: {}, enumerable: true });
  }
}
