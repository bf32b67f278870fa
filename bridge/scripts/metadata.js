// Tells the page which window and web view it is shown in.
//
// Filled in when the scripts are rendered: window_label and
// webview_label (JSON strings) and the bridge's property names.
Object.defineProperty(window[__orvix_bridge_object__], 'metadata', {
  value: {
    currentWindow: {label: __orvix_window_label__},
    currentWebview: {label: __orvix_webview_label__},
  },
});
