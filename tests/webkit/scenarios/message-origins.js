// Shared by the message-origin pages: the bridge's calls of this document go
// over posted messages (its request channel fails once, as a blocked scheme
// would), and a call's own message, as the bridge hands it over with its
// invoke key, can be taken before it is posted.
'use strict';

function postedMessagesOnly(channel) {
  const realFetch = window.fetch;
  let failed = false;
  window.fetch = function(url, init) {
    if (!failed && String(url).startsWith(channel)) {
      failed = true;
      return Promise.reject(new TypeError('Failed to fetch'));
    }
    return realFetch.apply(this, arguments);
  };
}

// The text of the next message this document hands over; it is not posted
// (outside the top frame, where the shell's relay has taken it already).
function nextMessage() {
  return new Promise((resolve) => {
    const take = (e) => {
      document.removeEventListener('orvix-ipc', take, true);
      e.preventDefault();
      e.stopImmediatePropagation();
      resolve(e.detail);
    };
    document.addEventListener('orvix-ipc', take, true);
  });
}

async function ownMessage(cmd) {
  const message = nextMessage();
  window.__VELMORA__.invoke(cmd).catch(() => {});
  return JSON.parse(await message);
}

// Whether something of this document took a message handed over (the shell's
// relay does in the top document only); the text is no bridge request.
function relayTakes() {
  return !document.dispatchEvent(new CustomEvent('orvix-ipc', {detail: 'probe', cancelable: true}));
}
