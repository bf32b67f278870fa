// Text embedded into scripts that the shell evaluates in a page. Every value
// that reaches a page this way may carry text a remote page chose, so nothing
// may end the literal it sits in, nor a surrounding <script> element.
#pragma once

#include <string>
#include <string_view>

namespace orvix::bridge {

// A JSON string literal of `text` (invalid UTF-8 replaced by U+FFFD). Besides
// JSON's own escapes it writes "<", U+2028 and U+2029 as \u escapes, so the
// literal is also a safe JS expression anywhere, inline scripts included.
std::string json_string(std::string_view text);

// The same value as the JSON text `json`, with "<", U+2028 and U+2029 written
// as \u escapes. Those can only occur inside strings of valid JSON, so the
// result is valid JSON with an unchanged value; `json` must be valid JSON.
std::string js_safe_json(std::string_view json);

// `text` as a single-quoted JS string literal, quotes included: backslash,
// quote, control characters, line terminators (U+2028/U+2029 too) and "<" are
// escaped. Invalid UTF-8 is replaced by U+FFFD first.
std::string single_quoted_js(std::string_view text);

}  // namespace orvix::bridge
