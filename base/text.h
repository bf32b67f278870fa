// Text helpers shared across the tree: UTF-8 checks and repair, percent
// decoding, ASCII case, and UTF-8 <-> UTF-16 for the system's strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix {

// Replaces every invalid UTF-8 sequence with U+FFFD (maximal-subpart rule, as
// the WHATWG decoder and most standard libraries do).
std::string repair_utf8(std::string_view bytes);

// True when repair_utf8 would return the bytes unchanged; cheaper than
// repairing, so callers can skip the copy for text that is already valid.
bool is_valid_utf8(std::string_view bytes);

// Each "%" followed by two hex digits becomes that byte; any other "%" stays.
// The result is raw bytes (not repaired).
std::string percent_decode_bytes(std::string_view text);

// percent_decode_bytes followed by repair_utf8.
inline std::string percent_decode_utf8(std::string_view text) {
  return repair_utf8(percent_decode_bytes(text));
}

// True when every byte is visible ASCII (0x21-0x7E) or a space or tab, which
// is what an HTTP header value must be to be read as a string.
bool is_visible_ascii(std::string_view text);

// UTF-8 <-> UTF-16. Invalid UTF-8 becomes U+FFFD as repair_utf8 replaces it;
// unpaired surrogates become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

#ifdef _WIN32
// The same for the system's wide strings (a wchar_t is a UTF-16 unit there):
// window titles, paths, registry values and every string the web engine takes
// or gives.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
#endif

// The text without the spaces and tabs at either end.
std::string_view trim_blanks(std::string_view text);

// A plain unsigned decimal that is the whole text: digits only, no sign, no
// spaces; nothing when the text is empty or the number does not fit.
std::optional<uint32_t> parse_u32_decimal(std::string_view text);
std::optional<uint64_t> parse_u64_decimal(std::string_view text);

char ascii_lower(char c);
std::string ascii_lowercase(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
bool starts_with_icase(std::string_view text, std::string_view prefix);

}  // namespace orvix
