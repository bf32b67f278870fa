// The platform forms the page scripts are rendered for (platform/form.h), as
// the bridge harness serves them. Every browser test that does not depend on
// the request channel runs once per form.
//
// Chromium refuses to fetch a scheme it does not know ("URL scheme "ipc" is
// not supported") before any request exists, so the DevTools Fetch domain
// never sees the Linux form's channel at ipc://localhost, and a page at
// velmora://localhost cannot be loaded at all. In the Linux form every
// document's first call therefore finds the channel failing and goes on over
// posted messages, through the stand-in for WebKit's
// window.webkit.messageHandlers.ipc. What that form's channel does with a real
// engine is the webkit test level's to show.
export const FORMS = [
  {name: 'windows', args: ['--platform', 'windows'], channelInChromium: true},
  {name: 'linux', args: ['--platform', 'linux'], channelInChromium: false},
];
