// Event plug-in: lets the page's event library drop a listener's callback
// when it unsubscribes, so the callback registry does not keep it alive.
//
// Runs wrapped in its own function. Filled in when the scripts are rendered:
// the bridge's property names.
Object.defineProperty(window, __orvix_event_internals__, {
  value: {
    unregisterListener: function(event, eventId) {
      const table = window['__internal_unstable_listeners_object_id__'];
      const listeners = table && table[event];
      const listener = listeners && listeners[eventId];
      if (listener) {
        window[__orvix_bridge_object__].unregisterCallback(listener.handlerId);
      }
    },
  },
});
