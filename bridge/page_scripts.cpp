#include "bridge/page_scripts.h"

#include <nlohmann/json.hpp>

#include "bridge/identifiers.h"
#include "bridge/page_script_sources.h"

namespace orvix::bridge {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view kPlaceholderStart = "__orvix_";
constexpr std::string_view kPlaceholderEnd = "__";

bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// A JSON string literal that is also safe inside a script: every non-ASCII
// character is escaped (U+2028 and U+2029 end a line in older engines) and
// invalid UTF-8 becomes U+FFFD rather than an exception.
std::string js_string(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The bridge's own names, as every script refers to them.
Values identifier_values() {
  return {
      {"bridge_object", js_string(kBridgeObject)},
      {"bridge_marker", js_string(kBridgeMarker)},
      {"pattern_property", js_string(kPatternProperty)},
      {"event_internals", js_string(kEventInternals)},
      {"callback_header", js_string(kCallbackHeader)},
      {"error_header", js_string(kErrorHeader)},
      {"invoke_key_header", js_string(kInvokeKeyHeader)},
      {"response_status_header", js_string(kResponseStatusHeader)},
      {"invoke_key_field", js_string(kInvokeKeyField)},
      {"serialize_hook", js_string(kSerializeHook)},
      {"drag_region_attribute", js_string(kDragRegionAttribute)},
      {"channel_fetch_command", js_string(kChannelFetchCommand)},
  };
}

Values with(Values values, Values extra) {
  values.merge(extra);
  return values;
}

std::string wrap_plugin(std::string_view script) {
  return "(function () { " + std::string(script) + " })();";
}

Result<std::string> render_core(const platform::PlatformForm& form,
                                const PageScriptSettings& settings, const Values& names) {
  const nlohmann::json pattern = {{"pattern", settings.pattern}};
  Values parts = {
      {"freeze_prototype", settings.freeze_prototype ? "Object.freeze(Object.prototype)" : ""}};
  const std::pair<const char*, std::string_view> slots[] = {
      {"pattern_script", script_sources::pattern},
      {"dispatcher_script", script_sources::dispatcher},
      {"invoke_script", script_sources::invoke},
      {"event_script", script_sources::event},
  };
  const platform::SchemeUrlParts scheme_url =
      platform::scheme_url_parts(form, settings.use_https_scheme);
  const Values values = with(
      names, {
                 {"pattern", pattern.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)},
                 {"scheme_url_start", js_string(scheme_url.start)},
                 {"scheme_url_end", js_string(scheme_url.end)},
             });
  for (const auto& [slot, source] : slots) {
    auto rendered = render_template(source, values);
    if (!rendered) return rendered;
    parts.emplace(slot, std::move(rendered.value()));
  }
  return render_template(script_sources::core, parts);
}

Result<std::string> render_request_sender(const platform::PlatformForm& form,
                                          const PageScriptSettings& settings,
                                          const Values& names) {
  auto encoder = render_template(script_sources::message_encoder, names);
  if (!encoder) return encoder;
  return render_template(script_sources::request_sender,
                         with(names, {
                                         {"invoke_key", js_string(settings.invoke_key)},
                                         {"message_encoder", std::move(encoder.value())},
                                         {"platform_name", js_string(form.name)},
                                         {"channel_reads_bodies",
                                          form.channel_reads_bodies ? "true" : "false"},
                                     }));
}

}  // namespace

std::string ipc_object_script(const platform::PlatformForm& form) {
  std::string script = "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> ";
  script.append(form.post_message_call).append(" }) });");
  return script;
}

Result<std::string> render_template(std::string_view text, const Values& values) {
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (size_t at = text.find(kPlaceholderStart); at != std::string_view::npos;
       at = text.find(kPlaceholderStart, done)) {
    // Names run up to the first "__"; single underscores join their words.
    const size_t name_start = at + kPlaceholderStart.size();
    const size_t close = text.find(kPlaceholderEnd, name_start);
    size_t name_end = name_start;
    while (name_end < text.size() && name_end != close && is_name_char(text[name_end])) ++name_end;
    if (name_end != close || name_end == name_start) {
      return Error{"malformed placeholder " + std::string(text.substr(at, name_end - at))};
    }
    const std::string_view name = text.substr(name_start, name_end - name_start);
    const size_t end = close + kPlaceholderEnd.size();
    const auto value = values.find(name);
    if (value == values.end()) {
      return Error{"no value for placeholder " + std::string(text.substr(at, end - at))};
    }
    out.append(text.substr(done, at - done));
    out.append(value->second);
    done = end;
  }
  out.append(text.substr(done));
  return out;
}

Result<std::vector<BootstrapScript>> bootstrap_scripts(const platform::PlatformForm& form,
                                                       const PageScriptSettings& settings) {
  const Values names = identifier_values();
  auto marker = render_template(script_sources::marker, names);
  auto sender = render_request_sender(form, settings, names);
  auto metadata =
      render_template(script_sources::metadata,
                      with(names, {
                                      {"window_label", js_string(settings.window_label)},
                                      {"webview_label", js_string(settings.webview_label)},
                                  }));
  auto core = render_core(form, settings, names);
  const Values plugin_values =
      with(names, {{"path_separator", js_string(form.path_separator)},
                   {"path_delimiter", js_string(form.path_delimiter)}});
  auto opener = render_template(script_sources::link_interceptor, plugin_values);
  auto path = render_template(script_sources::path_constants, plugin_values);
  auto listeners = render_template(script_sources::event_listener_removal, plugin_values);
  auto drag = render_template(script_sources::drag_regions, plugin_values);

  std::vector<BootstrapScript> scripts = {{ipc_object_script(form)}};
  for (auto* part : {&marker, &sender, &metadata, &core}) {
    if (!*part) return Error{part->error()};
    scripts.push_back({std::move(part->value())});
  }
  for (auto* part : {&opener, &path, &listeners, &drag}) {
    if (!*part) return Error{part->error()};
    scripts.push_back({wrap_plugin(part->value())});
  }
  return scripts;
}

}  // namespace orvix::bridge
