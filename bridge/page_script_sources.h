// The page scripts as written in bridge/scripts/, unrendered: their
// placeholders are filled in by page_scripts.cpp. The definitions are
// generated at build time from the .js files.
#pragma once

#include <string_view>

namespace orvix::bridge::script_sources {

extern const std::string_view marker;
extern const std::string_view request_sender;
extern const std::string_view message_encoder;
extern const std::string_view metadata;
extern const std::string_view core;
extern const std::string_view pattern;
extern const std::string_view dispatcher;
extern const std::string_view invoke;
extern const std::string_view event;
extern const std::string_view link_interceptor;
extern const std::string_view path_constants;
extern const std::string_view event_listener_removal;
extern const std::string_view drag_regions;

}  // namespace orvix::bridge::script_sources
