// Delivers a shell event to the page's listeners. The listener table is kept
// by the page's event library under a fixed global name; the shell calls the
// delivery function with the event and the ids of the listeners to run.
Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
  value: function(eventData, ids) {
    const table = window['__internal_unstable_listeners_object_id__'];
    const listeners = (table && table[eventData.event]) || {};
    for (const id of ids) {
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        window[__orvix_bridge_object__].runCallback(listener.handlerId, eventData);
      }
    }
  },
});
