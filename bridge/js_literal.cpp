#include "bridge/js_literal.h"

#include <cstdint>

#include "base/text.h"

namespace orvix::bridge {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";  // U+2029

void append_hex4(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

// Appends the escape for the JS line terminators U+2028/U+2029 at `i`, if one
// starts there; returns the number of bytes consumed.
size_t escape_line_terminator(std::string_view text, size_t i, std::string& out) {
  const std::string_view rest = text.substr(i);
  if (rest.starts_with(kLineSeparator)) {
    out += "\\u2028";
    return kLineSeparator.size();
  }
  if (rest.starts_with(kParagraphSeparator)) {
    out += "\\u2029";
    return kParagraphSeparator.size();
  }
  return 0;
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

// Most texts are plain ASCII and need no repair (nor its copy).
std::string_view valid_utf8(std::string_view raw, std::string& storage) {
  if (is_ascii(raw)) return raw;
  storage = repair_utf8(raw);
  return storage;
}

bool needs_json_escape(char c) {
  return c == '"' || c == '\\' || c == '<' || static_cast<uint8_t>(c) < 0x20 ||
         static_cast<uint8_t>(c) == 0xE2;  // lead byte of U+2028/U+2029
}

}  // namespace

std::string json_string(std::string_view raw) {
  std::string storage;
  const std::string_view text = valid_utf8(raw, storage);
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < text.size();) {
    size_t run = i;
    while (run < text.size() && !needs_json_escape(text[run])) ++run;
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    if (const size_t n = escape_line_terminator(text, i, out)) {
      i += n;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '<':
        append_hex4(out, '<');
        break;
      default:
        if (static_cast<uint8_t>(c) < 0x20) {
          append_hex4(out, static_cast<uint8_t>(c));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string js_safe_json(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (size_t i = 0; i < json.size();) {
    if (const size_t n = escape_line_terminator(json, i, out)) {
      i += n;
    } else if (json[i] == '<') {
      append_hex4(out, '<');
      ++i;
    } else {
      out.push_back(json[i++]);
    }
  }
  return out;
}

std::string single_quoted_js(std::string_view raw) {
  std::string storage;
  const std::string_view text = valid_utf8(raw, storage);
  std::string out;
  out.reserve(text.size() + 16);
  out.push_back('\'');
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = escape_line_terminator(text, i, out)) {
      i += n;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '\'':
        out += "\\'";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '<':
        out += "\\x3C";
        break;
      default:
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += "\\x";
          out.push_back(kHex[static_cast<uint8_t>(c) >> 4]);
          out.push_back(kHex[static_cast<uint8_t>(c) & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('\'');
  return out;
}

}  // namespace orvix::bridge
