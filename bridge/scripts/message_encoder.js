// Turns a payload into a request body: binary payloads travel as they are,
// everything else as JSON. This file is one function expression; it is
// inserted as source into the request sender.
//
// Filled in when the scripts are rendered: serialize_hook (the
// property through which an object serialises itself, as a JSON string).
(function encodeMessage(payload) {
  const isBinary =
      payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload);
  if (isBinary) {
    return {contentType: 'application/octet-stream', data: payload};
  }

  const data = JSON.stringify(payload, function(_key, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value.entries());
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (value !== null && typeof value === 'object' && __orvix_serialize_hook__ in value &&
        typeof value[__orvix_serialize_hook__] === 'function') {
      return value[__orvix_serialize_hook__]();
    }
    return value;
  });
  return {contentType: 'application/json', data};
})
