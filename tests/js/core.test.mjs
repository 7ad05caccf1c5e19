// The callback registry, invoke's two once-callbacks and the wait for `ipc`.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { makePage, settle, sleep } from './page.mjs';

const pending = () => new Promise(() => {});

describe('callbacks', () => {
  it('draws ids from the random source and draws again on a clash', () => {
    const draws = [7, 7, 7, 9];
    const page = makePage({ random: (array) => { array[0] = draws.shift(); return array; } });
    assert.equal(page.bridge.transformCallback(() => {}), 7);
    assert.equal(page.bridge.transformCallback(() => {}), 9);
    assert.equal(draws.length, 0);
  });

  it('runs a lasting callback every time and a once-callback only once', () => {
    const page = makePage();
    const seen = [];
    const lasting = page.bridge.transformCallback((value) => seen.push(['lasting', value]));
    const once = page.bridge.transformCallback((value) => seen.push(['once', value]), true);
    for (const id of [lasting, once, lasting, once]) page.bridge.runCallback(id, id === once);
    assert.deepEqual(seen, [['lasting', false], ['once', true], ['lasting', false]]);
    assert.deepEqual(page.warnings, [`no bridge callback is registered under id ${once}; ` +
                                     'its answer is dropped']);
    page.bridge.unregisterCallback(lasting);
    assert.equal(page.bridge.callbacks.size, 0);
  });

  it('removes a once-callback even when it throws', () => {
    const page = makePage();
    const id = page.bridge.transformCallback(() => { throw new Error('page bug'); }, true);
    assert.throws(() => page.bridge.runCallback(id, null));
    assert.equal(page.bridge.callbacks.has(id), false);
  });

  it('refuses a callback that is not a function', () => {
    const page = makePage();
    assert.throws(() => page.bridge.transformCallback('alert(1)'), /expects a function/);
  });

  for (const outcome of ['success', 'failure']) {
    it(`removes both of invoke's callbacks on ${outcome}`, async () => {
      const page = makePage({ respond: pending });
      const settled =
          page.bridge.invoke('cmd').then((v) => ['resolved', v], (r) => ['rejected', r]);
      await settle();
      const callback = Number(page.requests[0].headers.get('corvane-callback'));
      const error = Number(page.requests[0].headers.get('corvane-error'));
      assert.deepEqual([...page.bridge.callbacks.keys()], [callback, error]);
      page.bridge.runCallback(outcome === 'success' ? callback : error, 'value');
      assert.deepEqual(await settled,
                       [outcome === 'success' ? 'resolved' : 'rejected', 'value']);
      assert.equal(page.bridge.callbacks.size, 0);
      // A late second answer finds nothing to run and only warns.
      page.bridge.runCallback(outcome === 'success' ? error : callback, 'late');
      assert.equal(page.warnings.length, 1);
    });
  }
});

describe('invoke before ipc exists', () => {
  it('waits for ipc and then sends in order', async () => {
    // The bundle without its pattern script: `ipc` comes later, as it would from a frame.
    const page = makePage({ parts: ['init', 'transport', 'core'], respond: pending });
    for (const cmd of ['first', 'second', 'third']) page.bridge.invoke(cmd);
    await sleep(120);
    assert.equal(page.requests.length, 0, 'nothing is sent while ipc is missing');
    assert.equal(page.bridge.callbacks.size, 6, 'and nothing is lost');

    page.runPart('pattern');
    page.bridge.invoke('fourth');  // still behind the queue, not ahead of it
    await sleep(80);
    assert.deepEqual(page.requests.map((request) => request.url),
                     ['first', 'second', 'third', 'fourth'].map(
                         (cmd) => `ipc://localhost/${cmd}`));

    page.bridge.invoke('fifth');
    await settle();
    assert.equal(page.requests.at(-1).url, 'ipc://localhost/fifth', 'sent at once now');
  });
});
