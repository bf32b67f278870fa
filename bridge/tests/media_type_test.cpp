#include "bridge/media_type.h"

#include <gtest/gtest.h>

namespace orvix::bridge {
namespace {

TEST(MediaType, Parses) {
  struct Case {
    std::string_view text;
    std::string essence;
    size_t parameters;
  };
  const Case cases[] = {
      {"application/json", "application/json", 0},
      {"Application/JSON", "application/json", 0},
      {"  application/octet-stream  ", "application/octet-stream", 0},
      {"application/json; charset=utf-8", "application/json", 1},
      {"text/plain;charset=UTF-8", "text/plain", 1},
      {"multipart/form-data; boundary=\"a b;c\"", "multipart/form-data", 1},
      {"text/plain; a=1 ; b=\"x\\\"y\"", "text/plain", 2},
      {"text/plain;", "text/plain", 0},
      {"application/vnd.velmora+json", "application/vnd.velmora+json", 0},
  };
  for (const auto& c : cases) {
    const auto media = parse_media_type(c.text);
    ASSERT_TRUE(media.ok()) << c.text;
    EXPECT_EQ(media->essence(), c.essence) << c.text;
    EXPECT_EQ(media->parameters.size(), c.parameters) << c.text;
  }
  EXPECT_EQ(parse_media_type("text/plain; b=\"x\\\"y\"")->parameters[0].second, "x\"y");
}

TEST(MediaType, Rejects) {
  const std::string_view cases[] = {
      "",
      "   ",
      "json",
      "application/",
      "/json",
      "a/b/c",
      "text /plain",
      "text/plain; x",
      "text/plain; =1",
      "text/plain; x=",
      "text/pl ain",
      "text/plain; x=\"open",
      "text/plain x=1",
      "a(b)/c",
  };
  for (auto text : cases) {
    EXPECT_FALSE(parse_media_type(text).ok()) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace orvix::bridge
