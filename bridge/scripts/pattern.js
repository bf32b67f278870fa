// Publishes how this document's messages reach the shell. The descriptor is
// frozen all the way down so that page code cannot reroute the bridge.
//
// Filled in when the scripts are rendered: pattern (the descriptor
// as a JSON object) and the bridge's property names.
(function() {
function deepFreeze(object) {
  for (const name of Reflect.ownKeys(object)) {
    const value = object[name];
    if (value !== null && (typeof value === 'object' || typeof value === 'function')) {
      deepFreeze(value);
    }
  }
  return Object.freeze(object);
}

Object.defineProperty(window[__orvix_bridge_object__], __orvix_pattern_property__, {
  value: deepFreeze(__orvix_pattern__),
});
})();
