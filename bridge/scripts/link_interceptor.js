// Opener plug-in: link clicks that would leave the page (a "_blank" target,
// or Ctrl/Shift held to ask for a new window) are handed to the shell to open
// in the system's default program instead of in the web view.
//
// Runs wrapped in its own function. Filled in when the scripts are rendered:
// the bridge's property names.
const externalSchemes = ['http:', 'https:', 'mailto:', 'tel:'];

// Fire and forget: the outcome is the shell's business, and a refusal shows
// up in the console as an unhandled rejection.
async function openUrl(url) {
  await window[__orvix_bridge_object__].invoke('plugin:opener|open_url', {url});
}

window.addEventListener('click', function(event) {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
    return;
  }
  const link = event.composedPath().find(
      (node) => node instanceof Node && node.nodeName.toUpperCase() === 'A');
  // link.href is already resolved, so an empty attribute would read as this
  // page's own address.
  if (!link || !link.href || !link.getAttribute('href')) {
    return;
  }
  if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) {
    return;
  }
  // An SVG link's href (and target) are not strings: with Ctrl or Shift held
  // it gets this far, does not parse, and the handler stops here, before
  // cancelling anything, so the click goes on as usual.
  const url = new URL(link.href);
  if (!externalSchemes.includes(url.protocol)) {
    return;
  }
  event.preventDefault();
  void openUrl(url);
});
