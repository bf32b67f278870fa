#include "installer/helper/win32/signature_check.h"

#include <softpub.h>
#include <wintrust.h>

#include "base/system_library.h"

namespace orvix::installer::win32 {
namespace {

// The signer's chain once more, under the base policy: Windows' own check
// already ends in a trusted root, but some implementations (Wine's) accept a
// signature whose root nobody trusts. Returns 0 or the policy's error.
LONG check_signer_chain(HANDLE state) {
  using ProviderFromState = CRYPT_PROVIDER_DATA*(WINAPI*)(HANDLE);
  using SignerFromChain = CRYPT_PROVIDER_SGNR*(WINAPI*)(CRYPT_PROVIDER_DATA*, DWORD, BOOL, DWORD);
  const auto provider_from_state =
      find_system_function<ProviderFromState>(L"wintrust.dll", "WTHelperProvDataFromStateData");
  const auto signer_from_chain =
      find_system_function<SignerFromChain>(L"wintrust.dll", "WTHelperGetProvSignerFromChain");
  if (!provider_from_state || !signer_from_chain) return 0;
  CRYPT_PROVIDER_DATA* provider = provider_from_state(state);
  CRYPT_PROVIDER_SGNR* signer = provider ? signer_from_chain(provider, 0, FALSE, 0) : nullptr;
  if (!signer || !signer->pChainContext) return static_cast<LONG>(TRUST_E_NOSIGNATURE);
  CERT_CHAIN_POLICY_PARA para = {};
  para.cbSize = sizeof para;
  CERT_CHAIN_POLICY_STATUS status = {};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, signer->pChainContext, &para,
                                        &status)) {
    return static_cast<LONG>(TRUST_E_SUBJECT_NOT_TRUSTED);
  }
  return static_cast<LONG>(status.dwError);
}

}  // namespace

std::optional<int32_t> verify_signature(const wchar_t* path, HANDLE file) {
  using VerifyFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  const auto verify = find_system_function<VerifyFn>(L"wintrust.dll", "WinVerifyTrust");
  if (!verify) return std::nullopt;

  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path;
  // The handle we hold open (writes denied) is the file that is checked and
  // then run, so nothing can be swapped in between.
  file_info.hFile = file;

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_SAFER_FLAG;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (result == 0) result = check_signer_chain(data.hWVTStateData);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return static_cast<int32_t>(result);
}

}  // namespace orvix::installer::win32
