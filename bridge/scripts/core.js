// The bridge's core, run once per document. Its parts are rendered into the
// slots below in this order, because each builds on the one before: the
// optional prototype freeze, the pattern descriptor, the dispatcher that reads
// it, the callback registry with `invoke`, and the event delivery function.
(function() {
__orvix_freeze_prototype__;
__orvix_pattern_script__;
__orvix_dispatcher_script__;
__orvix_invoke_script__;
__orvix_event_script__;
})();
