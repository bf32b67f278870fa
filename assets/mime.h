// Content type of an asset: the bytes decide first, the extension second.
#pragma once

#include <optional>
#include <string_view>

namespace orvix::assets {

// The type the bytes declare by their signature, if any is known. Never
// "text/plain": plain text is what a sniffer cannot tell apart from anything.
std::optional<std::string_view> sniff_mime_type(std::string_view bytes);

// By the text after the last "." of the path (the whole path without one),
// case-sensitively; "text/html" for anything unknown.
std::string_view mime_type_for_extension(std::string_view path);

// ".svg" paths by extension (SVG is text the sniffer cannot recognise);
// otherwise the sniffed type, else the extension's.
std::string_view choose_mime_type(std::string_view path, std::string_view bytes);

}  // namespace orvix::assets
