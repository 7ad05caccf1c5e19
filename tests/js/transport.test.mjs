// The transports: payload encoding, the scheme request and its answer, and the switch to the
// message channel.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { answer, makePage, settle } from './page.mjs';

const blocked = () => { throw new TypeError('Load failed'); };
const pending = () => new Promise(() => {});
const bytesOf = (body) => Array.from(body);

describe('payload encoding', () => {
  // Each payload is built in the page, so its types are the page's own.
  const cases = [
    { name: 'object', payload: '({ a: 1, b: [true, null, "x"] })',
      type: 'application/json', body: '{"a":1,"b":[true,null,"x"]}' },
    { name: 'default payload', payload: 'undefined', type: 'application/json', body: '{}' },
    { name: 'null', payload: 'null', type: 'application/json', body: 'null' },
    { name: 'text', payload: '"héllo"', type: 'application/json', body: '"héllo"' },
    { name: 'Map', payload: 'new Map([["k", 1], [2, new Map([["x", "y"]])]])',
      type: 'application/json', body: '{"2":{"x":"y"},"k":1}' },
    { name: 'nested bytes',
      payload: '({ u: new Uint8Array([1, 255]), b: new Uint8Array([7, 8]).buffer })',
      type: 'application/json', body: '{"u":[1,255],"b":[7,8]}' },
    { name: 'serialize method', payload:
        '({ inner: { __toCorvaneBridge() { return new Map([["id", 5]]); } }, n: 1 })',
      type: 'application/json', body: '{"inner":{"id":5},"n":1}' },
    { name: 'Uint8Array', payload: 'new Uint8Array([0, 1, 254, 255])',
      type: 'application/octet-stream', bytes: [0, 1, 254, 255] },
    { name: 'ArrayBuffer', payload: 'new Uint8Array([9, 8]).buffer',
      type: 'application/octet-stream', bytes: [9, 8] },
    { name: 'view of part of a buffer', payload: 'new Uint8Array([1, 2, 3, 4]).subarray(1, 3)',
      type: 'application/octet-stream', bytes: [2, 3] },
    { name: 'other typed array', payload: 'new Uint16Array([0x0201])',
      type: 'application/octet-stream', bytes: [1, 2] },
    { name: 'DataView', payload: 'new DataView(new Uint8Array([5, 6, 7]).buffer, 1)',
      type: 'application/octet-stream', bytes: [6, 7] },
    { name: 'array', payload: '[1, 2, 255]', type: 'application/octet-stream', bytes: [1, 2, 255] },
  ];
  for (const c of cases) {
    it(`${c.name} over the scheme and over the message channel`, async () => {
      const scheme = makePage();
      scheme.run(`window.__CORVANE__.invoke('cmd', ${c.payload})`);
      await settle();
      const request = scheme.requests[0];
      assert.equal(request.headers.get('content-type'), c.type);
      if (c.bytes) {
        assert.deepEqual(bytesOf(request.body), c.bytes);
      } else {
        assert.equal(request.body, c.body);
      }

      const channel = makePage({ respond: blocked });
      channel.run(`window.__CORVANE__.invoke('cmd', ${c.payload})`);
      await settle();
      const payload = channel.messages()[0].payload;
      assert.deepEqual(payload, c.bytes ?? JSON.parse(c.body));
    });
  }

  it('refuses an array that does not hold bytes, and sends nothing', async () => {
    for (const bad of ['[1, 256]', '[-1]', '[1.5]', '["1"]', '[null]']) {
      const page = makePage();
      await assert.rejects(page.run(`window.__CORVANE__.invoke('cmd', ${bad})`),
                           (text) => typeof text === 'string' && /not a byte value/.test(text));
      assert.equal(page.requests.length, 0, bad);
      assert.equal(page.bridge.callbacks.size, 0, bad);
    }
  });

  it('rejects a payload JSON cannot encode, and forgets its callbacks', async () => {
    const page = makePage();
    await assert.rejects(page.run(`window.__CORVANE__.invoke('cmd', { n: 1n })`),
                         (text) => typeof text === 'string' && /BigInt/.test(text));
    assert.equal(page.requests.length, 0);
    assert.equal(page.bridge.callbacks.size, 0);
  });
});

describe('the scheme request', () => {
  it('posts to the command address with the five headers, caller headers first', async () => {
    const page = makePage({ args: ['--invoke-key=the-key', '--form=http'], respond: pending });
    page.run(`window.__CORVANE__.invoke('plugin:app|version', {}, {
      headers: { 'X-Extra': 'one', 'Content-Type': 'text/evil', 'corvane-callback': '1' } })`);
    await settle();
    const [request] = page.requests;
    assert.equal(request.url, 'http://ipc.localhost/plugin%3Aapp%7Cversion');
    assert.equal(request.method, 'POST');
    const [success, failure] = [...page.bridge.callbacks.keys()];
    assert.deepEqual(Object.fromEntries(request.headers), {
      'x-extra': 'one',
      'content-type': 'application/json',
      'corvane-callback': String(success),
      'corvane-error': String(failure),
      'corvane-invoke-key': 'the-key',
    });
  });

  it('takes caller headers from a Map, a Headers object or a list of pairs', async () => {
    for (const given of ['new Map([["a", 1]])', 'new Headers({ a: "1" })', '[["a", "1"]]']) {
      const page = makePage();
      page.run(`window.__CORVANE__.invoke('cmd', {}, { headers: ${given} })`);
      await settle();
      assert.equal(page.requests[0].headers.get('a'), '1', given);
    }
  });

  it('refuses caller headers that are not a record', async () => {
    const page = makePage();
    await assert.rejects(page.run(`window.__CORVANE__.invoke('cmd', {}, { headers: 'a: 1' })`),
                         (reason) => /options.headers must be/.test(reason));
    assert.equal(page.requests.length, 0);
  });

  // The answer kind picks the callback, the content type (up to the first comma) the reading.
  const answers = [
    { body: '{"v":[1,2]}', type: 'application/json', kind: 'ok', resolves: { v: [1, 2] } },
    { body: '"Command x not allowed by ACL"', type: 'application/json', kind: 'error',
      rejects: 'Command x not allowed by ACL' },
    { body: '3', type: 'application/json, text/plain', kind: 'ok', resolves: 3 },
    { body: 'plain words', type: 'text/plain', kind: 'ok', resolves: 'plain words' },
    { body: 'missing Origin header', type: 'text/plain', kind: null, status: 500,
      rejects: 'missing Origin header' },
    { body: 'only POST and OPTIONS are allowed', type: 'text/plain', kind: null, status: 405,
      rejects: 'only POST and OPTIONS are allowed' },
    { body: new Uint8Array([1, 2, 3]), type: 'application/octet-stream', kind: 'ok',
      resolvesBytes: [1, 2, 3] },
    { body: '{"a":1}', type: 'application/json; charset=utf-8', kind: 'ok',
      resolvesBytes: [...Buffer.from('{"a":1}')] },
    { body: 'not json', type: 'application/json', kind: 'ok', rejectsMatching: /JSON/ },
  ];
  for (const a of answers) {
    it(`reads ${a.status ?? 200} ${a.type} with answer kind ${a.kind}`, async () => {
      const page = makePage({ respond: () => answer(a.body, a) });
      const outcome = await page.bridge.invoke('cmd').then(
          (value) => ({ value }), (reason) => ({ reason }));
      if ('resolves' in a) assert.deepEqual(outcome, { value: a.resolves });
      if ('rejects' in a) assert.deepEqual(outcome, { reason: a.rejects });
      if (a.resolvesBytes) {
        assert.equal(Object.prototype.toString.call(outcome.value), '[object ArrayBuffer]');
        assert.deepEqual([...new Uint8Array(outcome.value)], a.resolvesBytes);
      }
      if (a.rejectsMatching) assert.match(outcome.reason, a.rejectsMatching);
      assert.equal(page.bridge.callbacks.size, 0);
      assert.equal(page.posted.length, 0, 'an answered request never falls back');
    });
  }

  it('does not resend when the page\'s own callback throws', async () => {
    const page = makePage();
    page.run(`window.__CORVANE__.invoke('cmd').then(() => { throw new Error('page bug'); })
                .catch(() => {})`);
    await settle();
    assert.equal(page.requests.length, 1);
    assert.equal(page.posted.length, 0);
  });
});

describe('the message channel', () => {
  it('takes over for good after one failed scheme request', async () => {
    const page = makePage({ args: ['--invoke-key=key-20-characters-x'], respond: blocked });
    page.run(`window.__CORVANE__.invoke('plugin:app|version', { a: 1 },
                                        { headers: { 'X-Extra': 'one' } })`);
    await settle();
    assert.equal(page.requests.length, 1);
    assert.equal(page.warnings.length, 1);
    assert.match(page.warnings[0], /Load failed/);
    const [first] = page.messages();
    assert.deepEqual(first, {
      cmd: 'plugin:app|version',
      callback: first.callback,
      error: first.error,
      payload: { a: 1 },
      options: { headers: { 'X-Extra': 'one' }, customProtocolIpcBlocked: true },
      __invokeKey: 'key-20-characters-x',
    });
    assert.deepEqual([...page.bridge.callbacks.keys()], [first.callback, first.error]);

    // Later requests, the channel-data fetch included, never touch the scheme again.
    page.run(`window.__CORVANE__.invoke('plugin:__channel__|fetch', null,
                                        { headers: { 'corvane-channel-id': 7 } })`);
    page.run(`window.__CORVANE__.invoke('cmd', new Uint8Array([1, 2]))`);
    await settle();
    assert.equal(page.requests.length, 1);
    const [, fetch, bytes] = page.messages();
    assert.equal(fetch.cmd, 'plugin:__channel__|fetch');
    assert.equal(fetch.payload, null);
    assert.deepEqual(fetch.options.headers, { 'corvane-channel-id': '7' });
    assert.deepEqual(bytes.payload, [1, 2]);

    // The answer comes back as a script calling runCallback.
    const settled = page.bridge.invoke('cmd');
    await settle();
    const last = page.messages().at(-1);
    page.run(`window.__CORVANE__.runCallback(${last.error}, "Command cmd not allowed by ACL")`);
    await assert.rejects(settled, (reason) => reason === 'Command cmd not allowed by ACL');
  });

  it('fails the request when the channel is missing too', async () => {
    const page = makePage({ respond: blocked, ipc: false });
    await assert.rejects(page.bridge.invoke('cmd'), (reason) => /ipc/.test(reason));
    assert.equal(page.bridge.callbacks.size, 0);
  });
});
