// The transport: `postMessage` sends one request message to the native side. The preferred road
// is a POST to the bridge scheme; once that fails in a page (the engine blocks the scheme, a
// content security policy refuses it, a network error), the page uses the web view's message
// channel (the global `ipc` object) for the rest of its life.
// config: { globalObject, invokeKey, invokeKeyField, serializeMethod, bridgeScheme,
//           headers: { callback, error, invokeKey, answerKind } }
function (config) {
  'use strict';
  const bridge = window[config.globalObject];
  const names = config.headers;
  let schemeFailed = false;

  const tagOf = (value) => Object.prototype.toString.call(value);
  // Realm-independent checks: a payload may come from another frame of the page.
  const isArrayBuffer = (value) => tagOf(value) === '[object ArrayBuffer]';
  const isByteData = (value) =>
    isArrayBuffer(value) || ArrayBuffer.isView(value) || Array.isArray(value);

  // Byte data as one Uint8Array. A plain array must hold byte values: anything else would be
  // silently truncated by the typed array, so it is refused instead.
  function toBytes(value) {
    if (isArrayBuffer(value)) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    }
    value.forEach((item, index) => {
      if (!Number.isInteger(item) || item < 0 || item > 255) {
        throw new TypeError(
          `payload array item ${index} is not a byte value (an integer from 0 to 255)`);
      }
    });
    return Uint8Array.from(value);
  }

  // JSON with the bridge's extra rules: an object's serialize-to-bridge method stands for it, a
  // Map becomes a plain object of its entries, Uint8Array and ArrayBuffer become arrays of bytes.
  function replacer(key, value) {
    if (value !== null && typeof value === 'object' &&
        typeof value[config.serializeMethod] === 'function') {
      value = value[config.serializeMethod]();
    }
    if (value instanceof Map) return Object.fromEntries(value);
    if (isArrayBuffer(value) || tagOf(value) === '[object Uint8Array]') {
      return Array.from(toBytes(value));
    }
    return value;
  }
  const toJson = (value) => {
    const text = JSON.stringify(value, replacer);
    // JSON.stringify gives undefined for a function or undefined itself; the native side needs
    // a JSON value.
    return text === undefined ? 'null' : text;
  };

  function encodePayload(payload) {
    if (isByteData(payload)) {
      return { body: toBytes(payload), contentType: 'application/octet-stream' };
    }
    return { body: toJson(payload), contentType: 'application/json' };
  }

  // The caller's headers as a plain object of texts, whether given as an object, a Map, a Headers
  // object or a list of pairs.
  function headerRecord(headers) {
    if (headers === undefined || headers === null) return {};
    if (typeof headers !== 'object') {
      throw new TypeError('options.headers must be an object, a Map, a Headers object or a list ' +
                          'of name and value pairs');
    }
    const entries = typeof headers[Symbol.iterator] === 'function' ? Array.from(headers)
                                                                   : Object.entries(headers);
    // No prototype: with a frozen object prototype, a header named like an inherited member
    // (`constructor`, `toString`) could not be assigned on a plain object.
    const record = Object.create(null);
    for (const [name, value] of entries) record[String(name)] = String(value);
    return record;
  }

  function readAnswer(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  function sendOverScheme(message) {
    const { body, contentType } = encodePayload(message.payload);
    const headers = new Headers();
    const given = headerRecord(message.options && message.options.headers);
    for (const name of Object.keys(given)) headers.set(name, given[name]);
    headers.set('Content-Type', contentType);
    headers.set(names.callback, String(message.callback));
    headers.set(names.error, String(message.error));
    headers.set(names.invokeKey, config.invokeKey);

    const url = bridge.convertFileSrc(message.cmd, config.bridgeScheme);
    fetch(url, { method: 'POST', body, headers }).then(
        (response) => {
          const id = response.headers.get(names.answerKind) === 'ok' ? message.callback
                                                                    : message.error;
          // A body that cannot be read as its type still settles the request, as a failure.
          readAnswer(response).then(
              (value) => bridge.runCallback(id, value),
              (reason) => bridge.runCallback(message.error, String(reason)));
        },
        (reason) => {
          console.warn(`bridge scheme request failed (${reason}); ` +
                       'this page now uses the message channel');
          schemeFailed = true;
          try {
            sendOverChannel(message);
          } catch (failure) {
            bridge.runCallback(message.error,
                               failure instanceof Error ? failure.message : String(failure));
          }
        });
  }

  function sendOverChannel(message) {
    const options = Object.assign({}, message.options, {
      headers: headerRecord(message.options && message.options.headers),
      customProtocolIpcBlocked: schemeFailed,
    });
    const payload = isByteData(message.payload) ? Array.from(toBytes(message.payload))
                                                : message.payload;
    const wire = {
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: payload === undefined ? null : payload,
      options,
      [config.invokeKeyField]: config.invokeKey,
    };
    const channel = window.ipc;
    if (channel === undefined || channel === null || typeof channel.postMessage !== 'function') {
      throw new Error('the web view\'s message channel (window.ipc) is missing');
    }
    channel.postMessage(toJson(wire));
  }

  Object.defineProperty(bridge, 'postMessage', {
    enumerable: true,
    value: function postMessage(message) {
      if (!schemeFailed) {
        sendOverScheme(message);
        return;
      }
      sendOverChannel(message);
    },
  });
}
