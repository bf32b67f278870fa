#include "installer/helper/win32/bootstrapper.h"

#include <windows.h>

#include "base/system_error.h"
#include "host/win32/handles.h"
#include "installer/helper/download_policy.h"
#include "installer/helper/trust_verdict.h"
#include "installer/helper/win32/expected_signer.h"
#include "installer/helper/win32/http_download.h"
#include "installer/helper/win32/log_output.h"
#include "installer/helper/win32/signature_check.h"

namespace orvix::installer::win32 {
namespace {

using host::win32::UniqueKernelHandle;

// The runtime's installer takes a few minutes on a slow connection; one that
// has not finished in half an hour is not going to.
constexpr DWORD kBootstrapperWaitMs = kInstallerWaitMinutes * 60 * 1000;

std::string step_failure(Language language, DownloadStep step) {
  return std::string(download_step_text(language, step)) + ": " + system_error_text(GetLastError());
}

std::optional<BootstrapperFailure> run_bootstrapper(const std::wstring& path, Language language) {
  std::wstring command_line = L"\"" + path + L"\" /silent /install";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    return BootstrapperFailure{RuntimeFailure::BootstrapperFailed,
                               step_failure(language, DownloadStep::StartInstaller)};
  }
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);
  if (WaitForSingleObject(process.get(), kBootstrapperWaitMs) != WAIT_OBJECT_0) {
    return BootstrapperFailure{RuntimeFailure::BootstrapperFailed,
                               installer_outcome_text(language, std::nullopt)};
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  if (code != 0) {
    return BootstrapperFailure{RuntimeFailure::BootstrapperFailed,
                               installer_outcome_text(language, code)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<BootstrapperFailure> install_runtime(const std::string& address,
                                                   const std::wstring& work_folder,
                                                   Language language) {
  auto url = check_download_address(address);
  if (!url) return BootstrapperFailure{RuntimeFailure::AddressRefused, url.error()};

  CreateDirectoryW(work_folder.c_str(), nullptr);
  const std::wstring path = work_folder + L"\\MicrosoftEdgeWebview2Setup.exe";
  // Written, then reopened read-only with writes denied for the check and the
  // run, so the file that runs is the file that was checked.
  {
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
      file.release();
      return BootstrapperFailure{RuntimeFailure::DownloadFailed,
                                 step_failure(language, DownloadStep::CreateDownloadFile)};
    }
    log_line(url->serialize());
    int logged_step = -1;
    auto status = download_to_file(
        *url, file.get(),
        [&](uint64_t received, auto total) {
          // A line per tenth (or per megabyte when the size is unknown) keeps
          // the log readable.
          const int step = total && *total ? static_cast<int>(received * 10 / *total)
                                           : static_cast<int>(received >> 20);
          if (step == logged_step) return;
          logged_step = step;
          log_line(download_progress_line(language, received, total));
        },
        language);
    if (!status) return BootstrapperFailure{RuntimeFailure::DownloadFailed, status.error()};
  }
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return BootstrapperFailure{RuntimeFailure::DownloadFailed,
                               step_failure(language, DownloadStep::OpenDownloadFile)};
  }
  const SignatureCheck check = verify_signature(path.c_str(), file.get());
  const std::string trust_text = trust_result_text(language, check.result);
  switch (decide_trust(check.result)) {
    case TrustDecision::Run:
      break;
    case TrustDecision::CannotCheck:
      return BootstrapperFailure{RuntimeFailure::SignatureUncheckable, trust_text};
    case TrustDecision::Refuse:
      return BootstrapperFailure{RuntimeFailure::SignatureRefused, trust_text};
  }
  // A good signature is not enough: any trusted code-signing certificate has
  // one. The file runs only when the expected publisher signed it.
  const SignerPin& pin = expected_signer();
  const SignerFacts facts = check.signer.value_or(SignerFacts{});
  const SignerVerdict signer = check_signer(facts, pin);
  const std::string signer_text = signer_verdict_text(language, signer, facts, pin);
  if (signer != SignerVerdict::Accepted) {
    return BootstrapperFailure{RuntimeFailure::SignatureRefused, signer_text};
  }
  log_line(trust_text + "; " + signer_text);
  log_line(installing_runtime_line(language));
  return run_bootstrapper(path, language);
}

}  // namespace orvix::installer::win32
