#include "assets/resolve.h"

#include <gtest/gtest.h>

#include "assets/asset_key.h"
#include "assets/tests/brotli_store.h"
#include "assets/tests/test_tables.h"

namespace orvix::assets {
namespace {

using testing::brotli_store;
using testing::DiagnosticRecorder;
using testing::fallback_notes;

const std::string kIndex = brotli_store("<html>index</html>");
const std::string kCorrupt = "\xFF\xFF\xFF\xFF not brotli";

struct ResolveCase {
  const char* name;
  std::vector<AssetEntry> entries;
  std::string_view request_path;
  std::string expected_body;  // empty: an error is expected
  std::string_view expected_mime;
  std::vector<std::string> fallbacks;
};

TEST(ResolveAsset, WalksTheFallbackChainInOrder) {
  const std::string other = brotli_store("<p>other</p>");
  const std::string css = brotli_store("body {}");
  const std::string bin = brotli_store("\xFF\xFE raw");
  const std::string bad_html = brotli_store("<p>\xC3(</p>");
  const ResolveCase cases[] = {
      {"exact key",
       {{"/index.html", kIndex}},
       "/index.html",
       "<html>index</html>",
       "text/html",
       {}},
      {"adds .html",
       {{"/index.html", kIndex}, {"/about.html", other}},
       "/about",
       "<p>other</p>",
       "text/html",
       {"about.html"}},
      {"adds /index.html",
       {{"/index.html", kIndex}, {"/docs/index.html", other}},
       "/docs/",
       "<p>other</p>",
       "text/html",
       {"docs.html", "docs/index.html"}},
      {"ends at the root page",
       {{"/index.html", kIndex}},
       "/no/such",
       "<html>index</html>",
       "text/html",
       {"no/such.html", "no/such/index.html", "index.html"}},
      {"backslashes separate",
       {{"/index.html", kIndex}, {"/a/b.html", other}},
       "/a\\b.html",
       "<p>other</p>",
       "text/html",
       {}},
      {"corrupt first choice is a miss",
       {{"/index.html", kIndex}, {"/a", kCorrupt}, {"/a.html", other}},
       "/a",
       "<p>other</p>",
       "text/html",
       {"a.html"}},
      {"type comes from the path, not the key",
       {{"/style.css/index.html", css}},
       "/style.css",
       "body {}",
       "text/css",
       {"style.css.html", "style.css/index.html"}},
      {"non-HTML bytes are sent as stored",
       {{"/a.bin", bin}},
       "/a.bin",
       "\xFF\xFE raw",
       "application/octet-stream",
       {}},
      {"HTML is repaired to UTF-8",
       {{"/x.html", bad_html}},
       "/x.html",
       "<p>\xEF\xBF\xBD(</p>",
       "text/html",
       {}},
      {"nothing left",
       {{"/index.html", kCorrupt}},
       "/a%20b",
       "",
       "",
       {"a b.html", "a b/index.html", "index.html"}},
      {"empty table", {}, "", "", "", {"index.html.html", "index.html/index.html", "index.html"}},
  };
  for (const ResolveCase& c : cases) {
    DiagnosticRecorder recorder;
    const AssetTable table(c.entries);
    const Result<Asset> asset = resolve_asset(table, {}, c.request_path);
    const std::string path = resolved_path(c.request_path);
    std::vector<testing::Diagnostic> expected = fallback_notes(path, c.fallbacks);
    if (c.expected_body.empty()) {
      ASSERT_FALSE(asset.ok()) << c.name;
      EXPECT_EQ(asset.error(), "asset not found: " + path) << c.name;
      expected.push_back({DiagnosticLevel::kError, "asset not found: " + path});
    } else {
      ASSERT_TRUE(asset.ok()) << c.name << ": " << asset.error();
      EXPECT_EQ(asset->bytes, c.expected_body) << c.name;
      EXPECT_EQ(asset->mime_type, c.expected_mime) << c.name;
      EXPECT_FALSE(asset->csp_header) << c.name;
    }
    EXPECT_EQ(recorder.seen(), expected) << c.name;
  }
}

TEST(ResolveAsset, AppliesADeclaredPolicyToHtmlOnly) {
  const std::string page = brotli_store("<script nonce=\"__VELMORA_SCRIPT_NONCE__\"></script>");
  const std::string script = brotli_store("let x = '__VELMORA_SCRIPT_NONCE__';");
  const AssetTable table({{"/p.html", page}, {"/app.js", script}},
                         {{"/p.html", CspHashes{{}, {"'sha256-s'"}}}});
  const CspSettings csp{std::string("default-src 'self'"), false};
  const NonceSource seven = [] { return uint64_t{7}; };

  const Result<Asset> html = resolve_asset(table, csp, "/p", seven);
  ASSERT_TRUE(html.ok());
  EXPECT_EQ(html->bytes, "<script nonce=\"7\"></script>");
  EXPECT_EQ(html->csp_header,
            "default-src 'self'; script-src 'self' 'nonce-7'; style-src 'self' 'sha256-s'");

  const Result<Asset> js = resolve_asset(table, csp, "/app.js", seven);
  ASSERT_TRUE(js.ok());
  EXPECT_EQ(js->bytes, "let x = '__VELMORA_SCRIPT_NONCE__';");
  EXPECT_FALSE(js->csp_header);
}

TEST(ResolveAsset, StopsReportingWhenTheSinkIsRemoved) {
  std::vector<testing::Diagnostic> seen;
  {
    DiagnosticRecorder recorder;
    (void)resolve_asset(AssetTable{}, {}, "/x");
    seen = recorder.seen();
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_FALSE(diagnostics_enabled());
  EXPECT_FALSE(resolve_asset(AssetTable{}, {}, "/x").ok());
}

}  // namespace
}  // namespace orvix::assets
