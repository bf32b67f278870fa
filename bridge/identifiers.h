// The bridge's own names, defined once: the page scripts are rendered from
// these and the shell side parses requests with them.
#pragma once

#include <string_view>

namespace orvix::bridge {

// Page-global objects.
inline constexpr std::string_view kBridgeObject = "__VELMORA__";
inline constexpr std::string_view kBridgeMarker = "__VELMORA_SHELL__";
inline constexpr std::string_view kPatternProperty = "__VELMORA_PATTERN__";
inline constexpr std::string_view kEventInternals = "__VELMORA_EVENT_INTERNALS__";

// The word that names the bridge in refusal and parse-failure texts.
inline constexpr std::string_view kBridgeWord = "Velmora";

// Request-channel headers.
inline constexpr std::string_view kCallbackHeader = "Velmora-Callback";
inline constexpr std::string_view kErrorHeader = "Velmora-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Velmora-Invoke-Key";
inline constexpr std::string_view kResponseStatusHeader = "Velmora-Response";
inline constexpr std::string_view kChannelIdHeader = "Velmora-Channel-Id";

// Field of a posted message that carries the invoke key.
inline constexpr std::string_view kInvokeKeyField = "__VELMORA_INVOKE_KEY__";

// A payload object with this property is serialised by calling it.
inline constexpr std::string_view kSerializeHook = "__VELMORA_TO_IPC__";

// Elements carrying this attribute (and their allowed descendants) drag the window.
inline constexpr std::string_view kDragRegionAttribute = "data-velmora-drag-region";

// Plug-in that serves page channels; its fetch command is exempt from the
// permission check.
inline constexpr std::string_view kChannelPlugin = "stream";
inline constexpr std::string_view kChannelFetchCommand = "plugin:stream|fetch";

// Custom scheme of the request channel ("http://ipc.localhost/<command>").
inline constexpr std::string_view kChannelScheme = "ipc";

}  // namespace orvix::bridge
