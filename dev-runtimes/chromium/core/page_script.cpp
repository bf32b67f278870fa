#include "dev-runtimes/chromium/core/page_script.h"

namespace orvix::chromium {
namespace {

// BINDING and DISPATCH are replaced with the page's own names. The binding is
// read and deleted first, so page scripts (which run later) cannot post as
// anything but window.chrome.webview, and a close request comes only from
// window.close.
constexpr std::string_view kTemplate = R"JS((() => {
  const send = window[BINDING];
  try { delete window[BINDING]; } catch (e) {}
  if (typeof send !== 'function') return;
  const listeners = [];
  const webview = {
    postMessage(message) {
      const json = JSON.stringify(message);
      send('m' + (json === undefined ? 'null' : json));
    },
    addEventListener(type, listener) {
      if (type === 'message' && listener && !listeners.includes(listener)) listeners.push(listener);
    },
    removeEventListener(type, listener) {
      const at = listeners.indexOf(listener);
      if (type === 'message' && at >= 0) listeners.splice(at, 1);
    },
  };
  Object.defineProperty(webview, DISPATCH, {
    value: (data) => {
      const event = new MessageEvent('message', { data });
      Object.defineProperty(event, 'source', { value: webview });
      for (const listener of listeners.slice()) {
        try {
          if (typeof listener === 'function') listener.call(webview, event);
          else if (listener && typeof listener.handleEvent === 'function') listener.handleEvent(event);
        } catch (error) {
          setTimeout(() => { throw error; });
        }
      }
    },
  });
  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, 'webview', { value: Object.freeze(webview), enumerable: true });
  // The document's title, as it changes (the browser's own target title
  // lags and stops following the document).
  let title = null;
  const reportTitle = () => {
    if (document.title !== title) {
      title = document.title;
      send('t' + title);
    }
  };
  new MutationObserver(reportTitle).observe(document, { subtree: true, childList: true, characterData: true });
  document.addEventListener('DOMContentLoaded', reportTitle);
  Object.defineProperty(window, 'close', {
    value: function close() { send('c'); },
    writable: true,
    configurable: true,
  });
})();)JS";

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string runtime_page_script(std::string_view binding, std::string_view dispatcher) {
  std::string script(kTemplate);
  replace_all(script, "BINDING", quoted(binding));
  replace_all(script, "DISPATCH", quoted(dispatcher));
  return script;
}

std::string dispatch_expression(std::string_view dispatcher, std::string_view json) {
  return "window.chrome && window.chrome.webview && window.chrome.webview[" + quoted(dispatcher) +
         "](" + std::string(json) + ")";
}

}  // namespace orvix::chromium
