#include "assets/mime.h"

#include "base/text.h"

namespace orvix::assets {
namespace {

constexpr std::string_view kHtml = "text/html";

bool is_html_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool looks_like_html(std::string_view bytes) {
  static constexpr std::string_view kTags[] = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
      "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P",
      "<!--",
  };
  size_t start = 0;
  while (start < bytes.size() && is_html_space(bytes[start])) ++start;
  const std::string_view text = bytes.substr(start);
  for (std::string_view tag : kTags) {
    if (text.size() > tag.size() && starts_with_icase(text, tag) &&
        (text[tag.size()] == '>' || text[tag.size()] == ' ')) {
      return true;
    }
  }
  return false;
}

// Fixed bytes at a fixed offset, optionally with a second pattern further on
// (container formats such as RIFF name their content there).
struct Signature {
  size_t offset;
  std::string_view magic;
  std::string_view mime;
  size_t offset2 = 0;
  std::string_view magic2 = {};
};

bool bytes_at(std::string_view bytes, size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

bool matches(std::string_view bytes, const Signature& signature) {
  return bytes_at(bytes, signature.offset, signature.magic) &&
         bytes_at(bytes, signature.offset2, signature.magic2);
}

constexpr std::string_view kFourZeros("\0\0\0\0", 4);

// Ordered so that a more specific signature comes before a prefix of it. Only
// signatures that text files cannot plausibly begin with, since the sniffer
// decides before the extension does.
constexpr Signature kSignatures[] = {
    // images
    {0, "\x89PNG\r\n\x1A\n", "image/png"},
    {0, "\xFF\xD8\xFF", "image/jpeg"},
    {0, "GIF87a", "image/gif"},
    {0, "GIF89a", "image/gif"},
    {0, "RIFF", "image/webp", 8, "WEBP"},
    {0, "BM", "image/bmp", 6, kFourZeros},  // reserved header fields are zero
    {0, std::string_view("\0\0\1\0", 4), "image/vnd.microsoft.icon"},
    {4, "ftypavif", "image/avif"},
    {4, "ftypheic", "image/heic"},
    // fonts
    {0, "wOFF", "font/woff"},
    {0, "wOF2", "font/woff2"},
    {0, std::string_view("\0\1\0\0\0", 5), "font/ttf"},
    {0, "OTTO", "font/otf"},
    // audio and video
    {0, "ID3", "audio/mpeg"},
    {0, "OggS", "audio/ogg"},
    {0, "fLaC", "audio/x-flac"},
    {0, "RIFF", "audio/x-wav", 8, "WAVE"},
    {0, "RIFF", "video/x-msvideo", 8, "AVI "},
    {0, "\x1A\x45\xDF\xA3", "video/webm"},
    {4, "ftyp", "video/mp4"},
    // archives and documents
    {0, "PK\x03\x04", "application/zip"},
    {0, "\x1F\x8B\x08", "application/gzip"},
    {0, "7z\xBC\xAF\x27\x1C", "application/x-7z-compressed"},
    {0, "Rar!\x1A\x07", "application/vnd.rar"},
    {0,
     "\xFD"
     "7zXZ",
     "application/x-xz"},
    {0, "\x28\xB5\x2F\xFD", "application/zstd"},
    {0, "%PDF-", "application/pdf"},
    {0, std::string_view("\0asm", 4), "application/wasm"},
};

}  // namespace

std::optional<std::string_view> sniff_mime_type(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (matches(bytes, signature)) return signature.mime;
  }
  if (looks_like_html(bytes)) return kHtml;
  return std::nullopt;
}

std::string_view mime_type_for_extension(std::string_view path) {
  struct Entry {
    std::string_view extension;
    std::string_view mime;
  };
  static constexpr Entry kTable[] = {
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  const size_t dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const Entry& entry : kTable) {
    if (entry.extension == extension) return entry.mime;
  }
  return kHtml;
}

std::string_view choose_mime_type(std::string_view path, std::string_view bytes) {
  if (path.ends_with(".svg")) return mime_type_for_extension(path);
  if (const auto sniffed = sniff_mime_type(bytes)) return *sniffed;
  return mime_type_for_extension(path);
}

}  // namespace orvix::assets
