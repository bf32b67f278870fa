// Content-security settings of the manifest, as the application origin reads
// them, and the step that applies them to an HTML asset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvix::assets {

// One directive of a policy: its name and its source expressions, in order.
struct CspDirective {
  std::string name;
  std::vector<std::string> sources;

  bool operator==(const CspDirective&) const = default;
};

// A policy as a map from directive name to sources; the declared order is kept
// so that the header reads as the policy was written.
using CspDirectiveMap = std::vector<CspDirective>;

// A declared policy: either the header text as written or a directive map.
using CspPolicy = std::variant<std::string, CspDirectiveMap>;

// The manifest's policy field: unset means local content gets no header.
using CspSetting = std::optional<CspPolicy>;

// Which directives the rewriting leaves alone: all of them (true), none
// (false), or the named ones.
using CspExemption = std::variant<bool, std::vector<std::string>>;

struct CspSettings {
  CspSetting policy;
  CspExemption exemption = false;
};

// Content-security hashes ("'sha256-…'" source expressions) to allow, by kind.
struct CspHashes {
  std::vector<std::string> script;
  std::vector<std::string> style;
};

// Placeholders an HTML asset writes where a fresh nonce belongs, e.g.
// <script nonce="__VELMORA_SCRIPT_NONCE__">.
inline constexpr std::string_view kScriptNoncePlaceholder = "__VELMORA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__VELMORA_STYLE_NONCE__";

// "a b; c d" -> {{"a", {"b"}}, {"c", {"d"}}}. Directive names are lowercased
// (they are case-insensitive); a repeated directive is dropped, as browsers
// ignore all but the first.
CspDirectiveMap parse_csp_policy(std::string_view text);
std::string serialize_csp_policy(const CspDirectiveMap& directives);
CspDirectiveMap csp_directives(const CspPolicy& policy);

bool csp_exempts(const CspExemption& exemption, std::string_view directive);

using NonceSource = std::function<uint64_t()>;

// Fills the nonce placeholders of `html` with fresh numbers from `next_nonce`
// and returns the Content-Security-Policy header text allowing them and
// `hashes`. Only for a declared policy.
std::string apply_csp(std::string& html, const CspPolicy& policy, const CspExemption& exemption,
                      const CspHashes& hashes, const NonceSource& next_nonce);

}  // namespace orvix::assets
