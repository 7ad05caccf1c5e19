// The page side of events, against a fake `event` plugin answering over the bridge scheme.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { answer, makePage, settle } from './page.mjs';

// Answers listen with event ids 41, 42, ... and unlisten with null; `refuse` fails listen.
function eventPlugin({ refuse = false } = {}) {
  const plugin = { calls: [], nextId: 41 };
  plugin.respond = (request) => {
    const cmd = decodeURIComponent(request.url.slice('ipc://localhost/'.length));
    const payload = JSON.parse(request.body);
    plugin.calls.push({ cmd, payload });
    if (cmd === 'plugin:event|listen' && refuse) {
      return answer('"Command plugin:event|listen not allowed by ACL"', { kind: 'error' });
    }
    return answer(cmd === 'plugin:event|listen' ? String(plugin.nextId++) : 'null');
  };
  return plugin;
}

describe('events', () => {
  it('exposes a frozen helper global', () => {
    const page = makePage();
    const events = page.run('window.__CORVANE_EVENTS__');
    assert.ok(Object.isFrozen(events));
    assert.deepEqual(Object.keys(events),
                     ['registerListener', 'unregisterListener', 'listen', 'unlisten']);
  });

  it('listens, delivers, and stops delivering after unlisten', async () => {
    const plugin = eventPlugin();
    const page = makePage({ respond: plugin.respond });
    page.run('window.heard = []');
    const eventId = await page.run(
        `__CORVANE_EVENTS__.listen('file-drop', (e) => window.heard.push(e))`);
    assert.equal(eventId, 41);
    const [listen] = plugin.calls;
    assert.equal(listen.cmd, 'plugin:event|listen');
    assert.deepEqual(listen.payload, {
      event: 'file-drop',
      target: { kind: 'Any' },
      handler: listen.payload.handler,
    });
    assert.ok(page.bridge.callbacks.has(listen.payload.handler));

    // The native side delivers by running the handler, as often as the event happens.
    for (const payload of [{ paths: ['/a'] }, { paths: [] }]) {
      page.run(`__CORVANE__.runCallback(${listen.payload.handler},
                  ${JSON.stringify({ event: 'file-drop', id: 41, payload })})`);
    }
    assert.deepEqual(JSON.parse(page.run('JSON.stringify(window.heard)')), [
      { event: 'file-drop', id: 41, payload: { paths: ['/a'] } },
      { event: 'file-drop', id: 41, payload: { paths: [] } },
    ]);

    await page.run(`__CORVANE_EVENTS__.unlisten('file-drop', 41)`);
    assert.deepEqual(plugin.calls[1], {
      cmd: 'plugin:event|unlisten',
      payload: { event: 'file-drop', eventId: 41 },
    });
    assert.equal(page.bridge.callbacks.has(listen.payload.handler), false);
  });

  it('passes the target through and keeps listeners of one event apart', async () => {
    const plugin = eventPlugin();
    const page = makePage({ respond: plugin.respond });
    const target = { kind: 'Window', label: 'main' };
    await page.run(`__CORVANE_EVENTS__.listen('tick', () => {}, ${JSON.stringify(target)})`);
    await page.run(`__CORVANE_EVENTS__.listen('tick', () => {})`);
    assert.deepEqual(plugin.calls[0].payload.target, target);
    const [first, second] = plugin.calls.map((call) => call.payload.handler);

    page.run(`__CORVANE_EVENTS__.unregisterListener('tick', 41)`);
    assert.equal(page.bridge.callbacks.has(first), false);
    assert.equal(page.bridge.callbacks.has(second), true);
    // Unknown event ids and names change nothing.
    page.run(`__CORVANE_EVENTS__.unregisterListener('tick', 41)`);
    page.run(`__CORVANE_EVENTS__.unregisterListener('other', 42)`);
    assert.equal(page.bridge.callbacks.has(second), true);
  });

  it('registers a listener the page made itself with transformCallback', () => {
    const page = makePage();
    const handler = page.bridge.transformCallback(() => {});
    page.run(`__CORVANE_EVENTS__.registerListener('e', 5, ${handler})`);
    page.run(`__CORVANE_EVENTS__.unregisterListener('e', 5)`);
    assert.equal(page.bridge.callbacks.has(handler), false);
  });

  it('forgets the handler when listen is refused', async () => {
    const page = makePage({ respond: eventPlugin({ refuse: true }).respond });
    await assert.rejects(page.run(`__CORVANE_EVENTS__.listen('e', () => {})`),
                         (reason) => /not allowed by ACL/.test(reason));
    await settle();
    assert.equal(page.bridge.callbacks.size, 0);
  });
});
