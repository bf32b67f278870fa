// Tells page code that it runs inside the desktop shell, and gives the bridge
// object its home. A page (or an earlier frame script) may already have set up
// the bridge object; it is kept as found so that its plug-in entries survive.
//
// Filled in when the scripts are rendered: bridge_marker and
// bridge_object (property names, as JSON strings).
Object.defineProperty(window, __orvix_bridge_marker__, {value: true});

if (!(__orvix_bridge_object__ in window)) {
  Object.defineProperty(window, __orvix_bridge_object__, {value: {plugins: {}}});
}
