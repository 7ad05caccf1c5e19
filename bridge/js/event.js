// The page side of events: which of the page's bridge callbacks listen to which event.
//
// Contract with the shell's `event` plugin:
// - `plugin:event|listen`, payload { event, target, handler }: `event` is the event name; `target`
//   says whose events are wanted ({ kind: "Any" } for every source, or a kind with a `label`;
//   its forms are the plugin's); `handler` is a callback id made with transformCallback(fn) (not
//   a once-callback, it runs for every event). The command answers a numeric event id.
// - The native side delivers one event by running the handler's callback with
//   { event, id, payload }, where `id` is the event id the listen command answered.
// - `plugin:event|unlisten`, payload { event, eventId }: the native side stops delivering.
// - Page side: the frozen global __CORVANE_EVENTS__ holds
//     registerListener(event, eventId, handlerId)  remembers which callback serves an event id;
//     unregisterListener(event, eventId)           forgets it and unregisters the callback;
//     listen(event, handler, target) -> Promise<eventId>   does the three steps above;
//     unlisten(event, eventId) -> Promise          unregisters, then asks the plugin to stop.
//   A handler is unregistered on the page before unlisten is sent, so an event that crosses the
//   unlisten on its way only produces the runCallback warning.
// config: { globalObject, eventsObject }
function (config) {
  'use strict';
  const bridge = window[config.globalObject];
  // event name -> (event id -> handler callback id)
  const listeners = new Map();

  function registerListener(event, eventId, handlerId) {
    let ids = listeners.get(event);
    if (ids === undefined) {
      ids = new Map();
      listeners.set(event, ids);
    }
    ids.set(eventId, handlerId);
  }

  function unregisterListener(event, eventId) {
    const ids = listeners.get(event);
    if (ids === undefined || !ids.has(eventId)) return;
    bridge.unregisterCallback(ids.get(eventId));
    ids.delete(eventId);
    if (ids.size === 0) listeners.delete(event);
  }

  function listen(event, handler, target = { kind: 'Any' }) {
    const handlerId = bridge.transformCallback(handler);
    return bridge.invoke('plugin:event|listen', { event, target, handler: handlerId }).then(
        (eventId) => {
          registerListener(event, eventId, handlerId);
          return eventId;
        },
        (reason) => {
          bridge.unregisterCallback(handlerId);
          throw reason;
        });
  }

  function unlisten(event, eventId) {
    unregisterListener(event, eventId);
    return bridge.invoke('plugin:event|unlisten', { event, eventId });
  }

  Object.defineProperty(window, config.eventsObject, {
    enumerable: true,
    value: Object.freeze({ registerListener, unregisterListener, listen, unlisten }),
  });
}
