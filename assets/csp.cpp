#include "assets/csp.h"

#include <algorithm>

#include "base/text.h"

namespace orvix::assets {
namespace {

bool is_csp_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::vector<std::string_view> split_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_csp_space(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_csp_space(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

CspDirective* find_directive(CspDirectiveMap& directives, std::string_view name) {
  for (CspDirective& directive : directives) {
    if (directive.name == name) return &directive;
  }
  return nullptr;
}

// Replaces every placeholder with its own fresh number; returns the numbers.
std::vector<uint64_t> fill_nonces(std::string& html, std::string_view placeholder,
                                  const NonceSource& next_nonce) {
  std::vector<uint64_t> nonces;
  size_t at = html.find(placeholder);
  while (at != std::string::npos) {
    const uint64_t nonce = next_nonce();
    const std::string text = std::to_string(nonce);
    html.replace(at, placeholder.size(), text);
    nonces.push_back(nonce);
    at = html.find(placeholder, at + text.size());
  }
  return nonces;
}

void allow_in_directive(CspDirectiveMap& directives, std::string_view name,
                        const std::vector<uint64_t>& nonces,
                        const std::vector<std::string>& hashes) {
  if (nonces.empty() && hashes.empty()) return;
  CspDirective* directive = find_directive(directives, name);
  if (!directive) {
    directives.push_back({std::string(name), {}});
    directive = &directives.back();
  }
  std::vector<std::string>& sources = directive->sources;
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
    sources.push_back("'self'");
  }
  for (uint64_t nonce : nonces) sources.push_back("'nonce-" + std::to_string(nonce) + "'");
  for (const std::string& hash : hashes) sources.push_back(hash);
}

}  // namespace

CspDirectiveMap parse_csp_policy(std::string_view text) {
  CspDirectiveMap directives;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> tokens = split_tokens(text.substr(start, end - start));
    if (!tokens.empty()) {
      std::string name = ascii_lowercase(tokens.front());
      if (!find_directive(directives, name)) {
        directives.push_back({std::move(name), {tokens.begin() + 1, tokens.end()}});
      }
    }
    start = end + 1;
  }
  return directives;
}

std::string serialize_csp_policy(const CspDirectiveMap& directives) {
  std::string out;
  for (const CspDirective& directive : directives) {
    if (!out.empty()) out += "; ";
    out += directive.name;
    for (const std::string& source : directive.sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

CspDirectiveMap csp_directives(const CspPolicy& policy) {
  if (const auto* text = std::get_if<std::string>(&policy)) return parse_csp_policy(*text);
  return std::get<CspDirectiveMap>(policy);
}

bool csp_exempts(const CspExemption& exemption, std::string_view directive) {
  if (const bool* all = std::get_if<bool>(&exemption)) return *all;
  const auto& names = std::get<std::vector<std::string>>(exemption);
  return std::find(names.begin(), names.end(), directive) != names.end();
}

std::string apply_csp(std::string& html, const CspPolicy& policy, const CspExemption& exemption,
                      const CspHashes& hashes, const NonceSource& next_nonce) {
  CspDirectiveMap directives = csp_directives(policy);
  struct Kind {
    std::string_view directive;
    std::string_view placeholder;
    const std::vector<std::string>& hashes;
  };
  const Kind kinds[] = {{"script-src", kScriptNoncePlaceholder, hashes.script},
                        {"style-src", kStyleNoncePlaceholder, hashes.style}};
  for (const Kind& kind : kinds) {
    if (csp_exempts(exemption, kind.directive)) continue;
    const std::vector<uint64_t> nonces = fill_nonces(html, kind.placeholder, next_nonce);
    allow_in_directive(directives, kind.directive, nonces, kind.hashes);
  }
  return serialize_csp_policy(directives);
}

}  // namespace orvix::assets
