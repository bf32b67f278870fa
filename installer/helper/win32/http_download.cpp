#include "installer/helper/win32/http_download.h"

#include <winhttp.h>

#include <vector>

#include "base/system_error.h"
#include "base/text.h"
#include "host/win32/handles.h"
#include "installer/helper/download_policy.h"
#include "manifest/identity.h"

namespace orvix::installer::win32 {
namespace {

struct InternetTraits {
  static void close(HINTERNET handle) { WinHttpCloseHandle(handle); }
};
using UniqueInternet = host::win32::UniqueHandle<HINTERNET, InternetTraits>;

// WinHTTP's own failures (12000 to 12199) have their texts in winhttp.dll,
// in the system's language, not among the system's messages; where that
// library has none (Wine's), the common ones are named in the installer's.
std::string error_text(Language language, DWORD code) {
  constexpr DWORD kFirstWinHttpError = 12000;
  constexpr DWORD kLastWinHttpError = 12199;
  if (code < kFirstWinHttpError || code > kLastWinHttpError) return system_error_text(code);
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length && buffer ? narrow(std::wstring_view(buffer, length)) : std::string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = winhttp_error_name(language, code).value_or(std::string());
  if (text.empty()) return system_error_text(code);
  return text + " (os error " + std::to_string(code) + ")";
}

Error failure_of(Language language, DownloadStep step, DWORD code) {
  return Error{std::string(download_step_text(language, step)) + ": " + error_text(language, code)};
}

// A session that finds its proxy as the system is set up: the automatic
// proxy type follows the user's and the machine's proxy settings and
// auto-configuration (Windows 8.1 on). Systems that do not know it refuse it
// as an invalid parameter; they get the older default, the WinHTTP proxy
// configuration.
HINTERNET open_session(const std::wstring& agent) {
  HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session || GetLastError() != ERROR_INVALID_PARAMETER) return session;
  return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                     WINHTTP_NO_PROXY_BYPASS, 0);
}

std::optional<std::wstring> query_header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

struct Hop {
  UniqueInternet connection;
  UniqueInternet request;
  DWORD status = 0;
};

Result<Hop> request_once(HINTERNET session, const Url& url, Language language) {
  const auto last_error = [language](DownloadStep step) {
    return failure_of(language, step, GetLastError());
  };
  std::string host = url.host;
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  const INTERNET_PORT port = url.port ? *url.port : *default_port(url.scheme);
  Hop hop;
  hop.connection.reset(WinHttpConnect(session, widen(host).c_str(), port, 0));
  if (!hop.connection) return last_error(DownloadStep::Connect);
  const std::string target = url.path + (url.query ? "?" + *url.query : "");
  hop.request.reset(WinHttpOpenRequest(hop.connection.get(), L"GET", widen(target).c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       url.scheme == "https" ? WINHTTP_FLAG_SECURE : 0));
  if (!hop.request) return last_error(DownloadStep::OpenRequest);
  // Redirects come back to us so that each one is checked before it is followed.
  DWORD disable = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(hop.request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
  if (!WinHttpSendRequest(hop.request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    return last_error(DownloadStep::SendRequest);
  }
  if (!WinHttpReceiveResponse(hop.request.get(), nullptr))
    return last_error(DownloadStep::ReceiveResponse);
  DWORD size = sizeof hop.status;
  if (!WinHttpQueryHeaders(hop.request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &hop.status, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return last_error(DownloadStep::ReadStatus);
  }
  return hop;
}

std::optional<uint64_t> content_length(HINTERNET request) {
  const auto text = query_header(request, WINHTTP_QUERY_CONTENT_LENGTH);
  if (!text || text->empty()) return std::nullopt;
  uint64_t value = 0;
  for (wchar_t c : *text) {
    if (c == L'\0') break;
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - L'0');
  }
  return value;
}

Status read_body(HINTERNET request, HANDLE file, const DownloadProgress& progress,
                 Language language) {
  const auto total = content_length(request);
  uint64_t received = 0;
  std::vector<char> buffer(64 * 1024);
  progress(0, total);
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      return failure_of(language, DownloadStep::ReadData, GetLastError());
    }
    if (got == 0) break;
    DWORD written = 0;
    if (!WriteFile(file, buffer.data(), got, &written, nullptr) || written != got) {
      return failure_of(language, DownloadStep::WriteDownloadFile, GetLastError());
    }
    received += got;
    progress(received, total);
  }
  if (total && received != *total) {
    return Error{truncated_download_text(language, received, *total)};
  }
  return ok_status();
}

}  // namespace

Status download_to_file(const Url& configured, HANDLE file, const DownloadProgress& progress,
                        Language language) {
  const std::wstring agent = widen(std::string(manifest::identity::kProductName) + "-Setup/" +
                                   std::string(manifest::identity::kVersion));
  UniqueInternet session(open_session(agent));
  if (!session) return failure_of(language, DownloadStep::OpenSession, GetLastError());
  Url current = configured;
  for (int hops = 0; hops <= kMaxRedirects; ++hops) {
    auto hop = request_once(session.get(), current, language);
    if (!hop) return Error{current.serialize() + ": " + hop.error()};
    if (hop->status == 200) return read_body(hop->request.get(), file, progress, language);
    const bool redirect = hop->status == 301 || hop->status == 302 || hop->status == 303 ||
                          hop->status == 307 || hop->status == 308;
    if (!redirect) {
      return Error{current.serialize() + ": HTTP " + std::to_string(hop->status)};
    }
    const auto location = query_header(hop->request.get(), WINHTTP_QUERY_LOCATION);
    std::string target = location ? narrow(location->c_str()) : std::string();
    auto next = check_redirect(configured, current, target);
    if (!next) return Error{next.error()};
    current = std::move(*next);
  }
  return Error{too_many_redirects_text(language, kMaxRedirects)};
}

}  // namespace orvix::installer::win32
