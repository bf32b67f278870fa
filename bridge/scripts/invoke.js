// Callbacks and `invoke`: the API that page code calls. Every call registers
// a pair of one-shot callbacks, whose ids travel with the message; the shell
// answers by running one of them.
//
// Filled in when the scripts are rendered: scheme_url_start and
// scheme_url_end (the platform's custom-scheme URL form around the scheme's
// name: "http://" or "https://" and ".localhost/" on Windows, "" and
// "://localhost/" on Linux) and the bridge's property names.
(function() {
const bridge = window[__orvix_bridge_object__];
const schemeUrlStart = __orvix_scheme_url_start__;
const schemeUrlEnd = __orvix_scheme_url_end__;

// Custom schemes reach the shell at <scheme>://<name>.localhost/<path>
// (Windows) or <name>://localhost/<path> (Linux).
function convertFileSrc(filePath, protocol = 'asset') {
  return `${schemeUrlStart}${protocol}${schemeUrlEnd}${encodeURIComponent(filePath)}`;
}

const callbacks = new Map();

function freshCallbackId() {
  const draw = new Uint32Array(1);
  do {
    window.crypto.getRandomValues(draw);
  } while (callbacks.has(draw[0]));
  return draw[0];
}

function transformCallback(callback, once) {
  const id = freshCallbackId();
  callbacks.set(id, function(data) {
    if (once) {
      unregisterCallback(id);
    }
    return callback && callback(data);
  });
  return id;
}

function unregisterCallback(id) {
  callbacks.delete(id);
}

// An answer may arrive after its page has moved on (a reload while the
// shell was still working), so a missing id is only worth a warning.
function runCallback(id, data) {
  const callback = callbacks.get(id);
  if (callback) {
    callback(data);
  } else {
    console.warn(
        `[Velmora] callback id ${
            id} was not found; the page may have reloaded while the shell was still answering`,
    );
  }
}

// Calls made before the dispatcher exists (it can arrive late in frames)
// wait here, in call order, and are polled for every 50 ms.
const waiting = [];
let waitTimer = null;

function flushWhenReady() {
  if (!bridge.ipc) {
    return;
  }
  clearInterval(waitTimer);
  waitTimer = null;
  for (const send of waiting.splice(0)) {
    send();
  }
}

function invoke(cmd, payload = {}, options) {
  return new Promise(function(resolve, reject) {
    let error;
    const callback = transformCallback(function(result) {
      resolve(result);
      unregisterCallback(error);
    }, true);
    error = transformCallback(function(reason) {
      reject(reason);
      unregisterCallback(callback);
    }, true);

    // A message that cannot be sent (a payload that does not serialise,
    // say) fails its own call; a queued one must not take the rest of the
    // queue down with it.
    const send = () => {
      try {
        bridge.ipc({cmd, callback, error, payload, options});
      } catch (reason) {
        unregisterCallback(callback);
        unregisterCallback(error);
        reject(reason);
      }
    };
    if (bridge.ipc && waiting.length === 0) {
      send();
      return;
    }
    waiting.push(send);
    if (waitTimer === null) {
      waitTimer = setInterval(flushWhenReady, 50);
    }
  });
}

for (const [name, value] of Object.entries({
       convertFileSrc,
       transformCallback,
       unregisterCallback,
       runCallback,
       callbacks,
       invoke,
     })) {
  Object.defineProperty(bridge, name, {value});
}
})();
