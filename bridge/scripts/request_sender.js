// The page side of the request channel: every bridge message becomes a POST
// to the "ipc" scheme, answered by the shell. If the web view ever refuses
// that request (a blocked scheme, a content security policy), the document
// falls back to posting its messages to the shell for the rest of its life.
//
// Filled in when the scripts are rendered: the invoke key, the message encoder
// (function source), the platform name, whether the channel reads bodies, the
// channel-data fetch command, and the bridge's own property and header names.
(function() {
const bridge = window[__orvix_bridge_object__];
const invokeKey = __orvix_invoke_key__;
const encodeMessage = __orvix_message_encoder__;
const platformName = __orvix_platform_name__;
const channelFetchCommand = __orvix_channel_fetch_command__;

// Only web views that can read a custom-scheme request body use the
// channel; channel-data fetches always do, since their answers are bytes.
const channelReadsBodies = __orvix_channel_reads_bodies__;
let channelFailed = false;

function useChannel(cmd) {
  return !channelFailed && (channelReadsBodies || cmd === channelFetchCommand);
}

// The caller's headers go first; the bridge's own always win. Headers()
// compares names case-insensitively, so "content-type" from a caller is
// replaced rather than sent twice.
function channelHeaders(options, contentType, callback, error) {
  const headers = new Headers((options && options.headers) || {});
  headers.set('Content-Type', contentType);
  headers.set(__orvix_callback_header__, String(callback));
  headers.set(__orvix_error_header__, String(error));
  headers.set(__orvix_invoke_key_header__, invokeKey);
  return headers;
}

// Which callback runs depends only on the response-status header, so a
// plain-text error page from anywhere on the way is a failure too.
function readAnswer(answer, callback, error) {
  const id = answer.headers.get(__orvix_response_status_header__) === 'ok' ? callback : error;
  const contentType = (answer.headers.get('Content-Type') || '').split(',')[0].trim();
  switch (contentType) {
    case 'application/json':
      return answer.json().then((body) => [id, body]);
    case 'text/plain':
      return answer.text().then((body) => [id, body]);
    default:
      return answer.arrayBuffer().then((body) => [id, body]);
  }
}

function sendOverChannel(message) {
  const {cmd, callback, error, payload, options} = message;
  const {contentType, data} = encodeMessage(payload);
  fetch(bridge.convertFileSrc(cmd, 'ipc'), {
    method: 'POST',
    body: data,
    headers: channelHeaders(options, contentType, callback, error),
  })
      .then((answer) => readAnswer(answer, callback, error))
      .then(
          ([id, body]) => bridge.runCallback(id, body),
          (reason) => {
            console.warn(
                '[Velmora] the request channel failed; this page now talks to the shell over posted messages',
                reason,
            );
            channelFailed = true;
            sendAgain(message);
          },
      );
}

// The call that found the channel failing goes out again from here, outside
// invoke's own guard: a payload the message path cannot encode (a BigInt, or
// a cycle inside an array, both of which the channel sent as raw bytes) must
// still settle the call rather than leave it pending.
function sendAgain(message) {
  try {
    sendMessage(message);
  } catch (reason) {
    bridge.runCallback(message.error, reason);
  }
}

function sendOverMessagePath(message) {
  const {cmd, callback, error, payload, options} = message;
  const {data} = encodeMessage({
    cmd,
    callback,
    error,
    options: {...options, customProtocolIpcBlocked: channelFailed},
    payload,
    [__orvix_invoke_key_field__]: invokeKey,
  });
  window.ipc.postMessage(data);
}

function sendMessage(message) {
  if (useChannel(message.cmd)) {
    sendOverChannel(message);
  } else {
    sendOverMessagePath(message);
  }
}

Object.defineProperty(bridge, 'postMessage', {value: sendMessage});
})();
