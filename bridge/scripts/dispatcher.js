// The single entry point through which `invoke` hands a message on. This
// shell only ever runs with the "brownfield" pattern, where messages go
// straight to the request sender; the other patterns have no transport here,
// so a message under them is reported rather than silently lost.
(function() {
const bridge = window[__orvix_bridge_object__];
const pattern = bridge[__orvix_pattern_property__].pattern;

Object.defineProperty(bridge, 'ipc', {
  value: Object.freeze(function(message) {
    switch (pattern) {
      case 'brownfield':
        bridge.postMessage(message);
        break;
      case 'isolation':
        console.error(
            '[Velmora] the isolation pattern is not available in this shell; the message was not sent',
        );
        break;
      case 'error':
        console.error('[Velmora] the bridge failed to start; the message was not sent');
        break;
      default:
        console.error(`[Velmora] unknown bridge pattern "${pattern}"; the message was not sent`);
    }
  }),
});
})();
