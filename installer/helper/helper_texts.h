// What the setup helper tells the user, in the installer's language: the
// download's progress lines in the installer's log, and the two questions it
// asks (the runtime could not be installed; the client is still running).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix::installer {

enum class Language { English, SimplifiedChinese };

// The installer hands over the language it chose ($LANGUAGE, a LANGID):
// Chinese (primary language 0x04) or else English, as the installer's pages.
Language language_from_langid(uint32_t langid);

// A log line per tenth of the download; the total is unknown when the server
// sends no length.
std::string download_progress_line(Language language, uint64_t received,
                                   std::optional<uint64_t> total);

enum class RuntimeFailure {
  AddressRefused,
  DownloadFailed,
  SignatureRefused,
  SignatureUncheckable,  // the system cannot check signatures: nothing was run
  BootstrapperFailed,
  StillMissing
};

// The steps of the download and of starting the installer, as a failure
// names them: "<step>: <the system's error>".
enum class DownloadStep {
  OpenSession,
  Connect,
  OpenRequest,
  SendRequest,
  ReceiveResponse,
  ReadStatus,
  ReadData,
  WriteDownloadFile,
  CreateDownloadFile,
  OpenDownloadFile,
  StartInstaller,
};
std::string_view download_step_text(Language language, DownloadStep step);
std::string truncated_download_text(Language language, uint64_t received, uint64_t total);
std::string too_many_redirects_text(Language language, int redirects);

// How long the runtime's installer is waited for.
inline constexpr unsigned kInstallerWaitMinutes = 30;

// Why the runtime's installer failed: its exit code, or (unset) that it did
// not finish in kInstallerWaitMinutes.
std::string installer_outcome_text(Language language, std::optional<uint32_t> exit_code);

// The common WinHTTP failures (12000 to 12199) by name, for a system whose
// winhttp.dll carries no texts for them (Wine's). Nothing for other codes.
std::optional<std::string> winhttp_error_name(Language language, uint32_t code);

// Microsoft's WebView2 download page in the installer's language.
std::string_view runtime_download_page(Language language);

// "Installing the WebView2 runtime…", logged before the bootstrapper runs.
std::string installing_runtime_line(Language language);

std::string runtime_failure_title(Language language);
// The reason in words, the technical detail, the download page's address and
// the question whether to go on without the runtime (answered Yes or No).
std::string runtime_failure_message(Language language, RuntimeFailure failure,
                                    std::string_view detail, std::string_view download_page);

// Asked (Retry or Cancel) when the client keeps running after being asked to close.
std::string client_running_message(Language language);

}  // namespace orvix::installer
