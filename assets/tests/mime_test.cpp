#include "assets/mime.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvix::assets {
namespace {

using namespace std::string_view_literals;

struct SniffCase {
  std::string_view bytes;
  std::optional<std::string_view> expected;
};

TEST(SniffMimeType, RecognisesHtmlOnlyByTheLeadingTagRule) {
  const SniffCase cases[] = {
      {"<!DOCTYPE html>", "text/html"},
      {"<!doctype HTML >", "text/html"},
      {" \t\r\n\f<html>", "text/html"},
      {"<HEAD ", "text/html"},
      {"<script>", "text/html"},
      {"<iframe>", "text/html"},
      {"<h1>", "text/html"},
      {"<div>", "text/html"},
      {"<font>", "text/html"},
      {"<table>", "text/html"},
      {"<a href=x>", "text/html"},
      {"<style>", "text/html"},
      {"<title>", "text/html"},
      {"<b>", "text/html"},
      {"<body>", "text/html"},
      {"<br>", "text/html"},
      {"<p>", "text/html"},
      {"<!-- c -->", "text/html"},
      {"<!-->", "text/html"},
      {"<html", std::nullopt},  // needs the terminating byte
      {"<htmlx>", std::nullopt},
      {"<html\t>", std::nullopt},  // only ">" or a space terminate
      {"\v<html>", std::nullopt},  // vertical tab is not skipped
      {"x<html>", std::nullopt},
      {"<span>", std::nullopt},
      {"<svg>", std::nullopt},
      {"hello", std::nullopt},
      {"", std::nullopt},
      {"\xEF\xBB\xBF<html>", std::nullopt},
  };
  for (const SniffCase& c : cases) {
    EXPECT_EQ(sniff_mime_type(c.bytes), c.expected) << c.bytes;
  }
}

TEST(SniffMimeType, RecognisesBinarySignatures) {
  const SniffCase cases[] = {
      {"\x89PNG\r\n\x1A\n...."sv, "image/png"},
      {"\xFF\xD8\xFF\xE0"sv, "image/jpeg"},
      {"GIF89a"sv, "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "sv, "audio/x-wav"},
      {"RIFF\x10\0\0\0AVI LIST"sv, "video/x-msvideo"},
      {"RIFF\x10\0\0\0XXXX"sv, std::nullopt},
      {"BM\x36\0\0\0\0\0\0\0"sv, "image/bmp"},
      {"BMI = 42;"sv, std::nullopt},  // a script, not a bitmap
      {"\0\0\1\0\1\0"sv, "image/vnd.microsoft.icon"},
      {"\0\0\0\x1C"
       "ftypavif"sv,
       "image/avif"},
      {"\0\0\0\x18"
       "ftypmp42"sv,
       "video/mp4"},
      {"wOF2"sv, "font/woff2"},
      {"wOFF"sv, "font/woff"},
      {"\0\1\0\0\0\x10"sv, "font/ttf"},
      {"OTTO"sv, "font/otf"},
      {"ID3\x04"sv, "audio/mpeg"},
      {"OggS"sv, "audio/ogg"},
      {"fLaC"sv, "audio/x-flac"},
      {"\x1A\x45\xDF\xA3"sv, "video/webm"},
      {"PK\x03\x04"sv, "application/zip"},
      {"\x1F\x8B\x08\0"sv, "application/gzip"},
      {"7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
      {"Rar!\x1A\x07\0"sv, "application/vnd.rar"},
      {"\xFD"
       "7zXZ\0"sv,
       "application/x-xz"},
      {"\x28\xB5\x2F\xFD"sv, "application/zstd"},
      {"%PDF-1.7"sv, "application/pdf"},
      {"\0asm\1\0\0\0"sv, "application/wasm"},
      {"\x89PN"sv, std::nullopt},  // truncated signature
  };
  for (const SniffCase& c : cases) {
    EXPECT_EQ(sniff_mime_type(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
  }
}

struct ExtensionCase {
  std::string_view path;
  std::string_view expected;
};

TEST(MimeTypeForExtension, UsesTheCaseSensitiveTable) {
  const ExtensionCase cases[] = {
      {"a.bin", "application/octet-stream"},
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.JS", "text/html"},
      {"a.png", "text/html"},
      {"dir.css/file", "text/html"},  // the last "." decides, however far back
      {"txt", "text/plain"},          // no dot: the whole path is the extension
      {"a.", "text/html"},
      {"", "text/html"},
  };
  for (const ExtensionCase& c : cases) {
    EXPECT_EQ(mime_type_for_extension(c.path), c.expected) << c.path;
  }
}

struct ChooseCase {
  std::string_view path;
  std::string_view bytes;
  std::string_view expected;
};

TEST(ChooseMimeType, ContentFirstExceptForSvg) {
  const ChooseCase cases[] = {
      {"no/such/page.css", "<!DOCTYPE html>\n", "text/html"},
      {"page.css", "body {}", "text/css"},
      {"data.json", "{}", "application/json"},
      {"image.svg", "<!DOCTYPE html>", "image/svg+xml"},
      {"image.SVG", "<svg/>", "text/html"},
      {"logo.txt", "\x89PNG\r\n\x1A\n", "image/png"},
      {"notes.txt", "plain words", "text/plain"},
  };
  for (const ChooseCase& c : cases) {
    EXPECT_EQ(choose_mime_type(c.path, c.bytes), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace orvix::assets
