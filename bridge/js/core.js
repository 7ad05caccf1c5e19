// The core of the bridge object: the callback registry, `convertFileSrc` and `invoke`.
// config: { globalObject, osName, customSchemeForm, channelFetchCommand }
//   customSchemeForm: "http-dot-localhost" (custom schemes reached as http://<name>.localhost/)
//                  or "scheme-colon-localhost" (reached as <name>://localhost/)
function (config) {
  'use strict';
  const bridge = window[config.globalObject];
  const define = (name, value) =>
    Object.defineProperty(bridge, name, { value, enumerable: true });

  const schemeBase = {
    'http-dot-localhost': (name) => `http://${name}.localhost/`,
    'scheme-colon-localhost': (name) => `${name}://localhost/`,
  }[config.customSchemeForm];
  if (schemeBase === undefined) {
    throw new TypeError(`unknown custom scheme form ${config.customSchemeForm}`);
  }

  const callbacks = new Map();

  function freshId() {
    const word = new Uint32Array(1);
    // A clash with a live id would make two requests share a callback: draw again.
    do {
      crypto.getRandomValues(word);
    } while (callbacks.has(word[0]));
    return word[0];
  }

  function transformCallback(callback, once = false) {
    if (callback !== undefined && callback !== null && typeof callback !== 'function') {
      throw new TypeError('transformCallback expects a function');
    }
    const id = freshId();
    callbacks.set(id, (data) => {
      // A once-callback is gone before it runs, so it cannot run twice even if it throws.
      if (once) callbacks.delete(id);
      return callback ? callback(data) : undefined;
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback === undefined) {
      console.warn(`no bridge callback is registered under id ${id}; its answer is dropped`);
      return;
    }
    callback(data);
  }

  function convertFileSrc(path, scheme = 'asset') {
    return schemeBase(scheme) + encodeURIComponent(path);
  }

  // Sends made before `ipc` exists wait here, in order; the page looks again every 50 ms.
  const waiting = [];
  let poll = null;

  function deliver(message) {
    try {
      bridge.ipc(message);
    } catch (failure) {
      // Nothing was sent (the payload could not be encoded, a header was refused): the request
      // fails at once instead of waiting forever.
      runCallback(message.error, failure instanceof Error ? failure.message : String(failure));
    }
  }

  function flushWaiting() {
    if (typeof bridge.ipc !== 'function') return;
    clearInterval(poll);
    poll = null;
    for (const message of waiting.splice(0)) deliver(message);
  }

  function send(message) {
    if (typeof bridge.ipc === 'function' && waiting.length === 0) {
      deliver(message);
      return;
    }
    waiting.push(message);
    if (poll === null) poll = setInterval(flushWaiting, 50);
  }

  function invoke(cmd, payload = {}, options = undefined) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        unregisterCallback(error);
        resolve(value);
      }, true);
      const error = transformCallback((value) => {
        unregisterCallback(callback);
        reject(value);
      }, true);
      send({ cmd, callback, error, payload, options });
    });
  }

  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('convertFileSrc', convertFileSrc);
  define('invoke', invoke);
  define('env', Object.freeze({
    os: config.osName,
    channelFetchCommand: config.channelFetchCommand,
  }));
}
