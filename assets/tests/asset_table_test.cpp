#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include "assets/brotli.h"
#include "assets/tests/brotli_store.h"

namespace orvix::assets {
namespace {

// The boot page exactly as it must reach the web view.
constexpr std::string_view kBootPage =
    "<!DOCTYPE html>\n"
    "<html lang=\"zh-CN\">\n"
    "<head>\n"
    "<meta charset=\"UTF-8\">\n"
    "<title>VelmoraAI \u684c\u9762\u7248</title>\n"
    "<style>\n"
    "  body { margin:0; background:#0f172a; }\n"
    "  .boot { display:flex; align-items:center; justify-content:center; height:100vh;\n"
    "          color:#94a3b8; font-family:system-ui,'Microsoft YaHei',sans-serif; font-size:14px; "
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<div class=\"boot\">\u6b63\u5728\u8fde\u63a5VelmoraAI\u2026</div>\n"
    "</body>\n"
    "</html>\n";

TEST(EmbeddedAssetTable, HoldsOnlyTheCompressedBootPage) {
  const AssetTable& table = embedded_asset_table();
  EXPECT_EQ(table.size(), 1u);
  const auto compressed = table.find("/index.html");
  ASSERT_TRUE(compressed);
  EXPECT_LT(compressed->size(), kBootPage.size());
  const Result<std::string> page = brotli_decompress(*compressed);
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(*page, kBootPage);
  EXPECT_EQ(page->size(), 416u);
  const CspHashes hashes = table.csp_hashes("/index.html");
  EXPECT_TRUE(hashes.script.empty());
  EXPECT_TRUE(hashes.style.empty());
}

TEST(AssetTable, LooksUpExactKeysOnly) {
  const AssetTable table({{"/b", "B"}, {"/a", "A"}, {"/a", "second A"}});
  struct Case {
    std::string_view key;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      {"/a", "A"},           {"/b", "B"},        {"/A", std::nullopt}, {"a", std::nullopt},
      {"/a/", std::nullopt}, {"", std::nullopt}, {"/c", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(table.find(c.key), c.expected) << c.key;
  EXPECT_EQ(table.size(), 2u);
}

TEST(AssetTable, CombinesGlobalAndPerPageHashes) {
  const AssetTable table({{"/p.html", "x"}}, {{"/p.html", CspHashes{{"'s1'"}, {"'t1'"}}}},
                         CspHashes{{"'g'"}, {}});
  const CspHashes page = table.csp_hashes("/p.html");
  EXPECT_EQ(page.script, (std::vector<std::string>{"'g'", "'s1'"}));
  EXPECT_EQ(page.style, (std::vector<std::string>{"'t1'"}));
  EXPECT_EQ(table.csp_hashes("/other.html").script, (std::vector<std::string>{"'g'"}));
}

TEST(BrotliDecompress, RejectsDamagedStreams) {
  const std::string good = testing::brotli_store("hello, world");
  ASSERT_EQ(brotli_decompress(good).value(), "hello, world");
  const std::string embedded(*embedded_asset_table().find("/index.html"));
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = embedded;
  flipped[flipped.size() / 2] ^= 0x5A;
  const Case cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 1)},
      {"trailing bytes", good + "x"},
      {"garbage", "\xFF\xFF\xFF\xFF"},
      {"truncated embedded", embedded.substr(0, embedded.size() / 2)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(brotli_decompress(c.bytes).ok()) << c.name;
  }
  // A flipped bit may still decode, but never to the original page.
  const Result<std::string> damaged = brotli_decompress(flipped);
  EXPECT_TRUE(!damaged.ok() || *damaged != kBootPage);
}

TEST(BrotliDecompress, GrowsPastItsFirstGuess) {
  // 100000 times "z", compressed by the brotli tool to 14 bytes.
  constexpr std::string_view kManyZ("\x5f\x9f\x86\x81\x5f\x42\x2f\x1e\x0b\x04\xb2\xfc\x02\x00", 14);
  const Result<std::string> out = brotli_decompress(kManyZ);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, std::string(100000, 'z'));
}

TEST(BrotliDecompress, ReadsStoredBlocksLargerThanOneMetaBlock) {
  std::string large(150000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  const Result<std::string> out = brotli_decompress(testing::brotli_store(large));
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, large);
}

}  // namespace
}  // namespace orvix::assets
