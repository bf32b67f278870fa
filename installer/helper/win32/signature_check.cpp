#include "installer/helper/win32/signature_check.h"

#include <softpub.h>
#include <wintrust.h>

#include <cstdio>
#include <string>

#include "base/system_library.h"
#include "base/text.h"
#include "host/win32/handles.h"

namespace orvix::installer::win32 {
namespace {

// The signer's chain as the trust provider built it: the first chain of its
// first signer. Null when the state holds none.
PCCERT_CHAIN_CONTEXT signer_chain(HANDLE state) {
  using ProviderFromState = CRYPT_PROVIDER_DATA*(WINAPI*)(HANDLE);
  using SignerFromChain = CRYPT_PROVIDER_SGNR*(WINAPI*)(CRYPT_PROVIDER_DATA*, DWORD, BOOL, DWORD);
  const auto provider_from_state =
      find_system_function<ProviderFromState>(L"wintrust.dll", "WTHelperProvDataFromStateData");
  const auto signer_from_chain =
      find_system_function<SignerFromChain>(L"wintrust.dll", "WTHelperGetProvSignerFromChain");
  if (!provider_from_state || !signer_from_chain) return nullptr;
  CRYPT_PROVIDER_DATA* provider = provider_from_state(state);
  CRYPT_PROVIDER_SGNR* signer = provider ? signer_from_chain(provider, 0, FALSE, 0) : nullptr;
  return signer ? signer->pChainContext : nullptr;
}

// The chain once more, under `policy`: 0 or the policy's error.
LONG chain_policy_error(LPCSTR policy, PCCERT_CHAIN_CONTEXT chain, DWORD flags) {
  CERT_CHAIN_POLICY_PARA para = {};
  para.cbSize = sizeof para;
  para.dwFlags = flags;
  CERT_CHAIN_POLICY_STATUS status = {};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(policy, chain, &para, &status)) {
    return static_cast<LONG>(TRUST_E_SUBJECT_NOT_TRUSTED);
  }
  return static_cast<LONG>(status.dwError);
}

std::string subject_attribute(PCCERT_CONTEXT certificate, const char* oid) {
  wchar_t text[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(oid), text, 256);
  return narrow(text);
}

std::string sha256_hex(PCCERT_CONTEXT certificate) {
  BYTE hash[32] = {};
  DWORD size = sizeof hash;
  if (!CryptHashCertificate2(L"SHA256", 0, nullptr, certificate->pbCertEncoded,
                             certificate->cbCertEncoded, hash, &size) ||
      size != sizeof hash) {
    return {};
  }
  std::string hex;
  for (BYTE b : hash) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", b);
    hex += pair;
  }
  return hex;
}

struct ChainTraits {
  static void close(PCCERT_CHAIN_CONTEXT chain) { CertFreeCertificateChain(chain); }
};
using UniqueChain = host::win32::UniqueHandle<PCCERT_CHAIN_CONTEXT, ChainTraits>;

// Revocation of every certificate below the root, asked of the chain engine
// itself. WinVerifyTrust was asked the same, but not every implementation
// does it (Wine 8 fetches no revocation list for it). Nothing runs unless
// every certificate is known not to be revoked: one whose status cannot be
// learned (it names no list, or the list cannot be fetched) refuses the file
// as a revoked one does. (The root is trusted by being in the root store;
// nothing above it could revoke it.)
LONG revocation_error(PCCERT_CHAIN_CONTEXT signer) {
  PCCERT_CONTEXT leaf = signer->rgpChain[0]->rgpElement[0]->pCertContext;
  CERT_CHAIN_PARA para = {};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT raw = nullptr;
  if (!CertGetCertificateChain(nullptr, leaf, nullptr, leaf->hCertStore, &para,
                               CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, nullptr, &raw)) {
    return static_cast<LONG>(CERT_E_REVOCATION_FAILURE);
  }
  const UniqueChain chain(raw);
  const DWORD status = chain.get()->TrustStatus.dwErrorStatus;
  if (status & CERT_TRUST_IS_REVOKED) return static_cast<LONG>(CERT_E_REVOKED);
  if (status & (CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION)) {
    return static_cast<LONG>(CERT_E_REVOCATION_FAILURE);
  }
  return 0;
}

SignerFacts facts_of(PCCERT_CHAIN_CONTEXT chain) {
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  PCCERT_CONTEXT leaf = simple->rgpElement[0]->pCertContext;
  PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
  SignerFacts facts;
  facts.common_name = subject_attribute(leaf, szOID_COMMON_NAME);
  facts.organization = subject_attribute(leaf, szOID_ORGANIZATION_NAME);
  facts.root_sha256 = sha256_hex(root);
  // Microsoft's product roots and its application root, as this system
  // knows their keys.
  facts.microsoft_root =
      chain_policy_error(CERT_CHAIN_POLICY_MICROSOFT_ROOT, chain,
                         MICROSOFT_ROOT_CERT_CHAIN_POLICY_CHECK_APPLICATION_ROOT_FLAG) == 0;
  return facts;
}

}  // namespace

SignatureCheck verify_signature(const wchar_t* path, HANDLE file) {
  using VerifyFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  const auto verify = find_system_function<VerifyFn>(L"wintrust.dll", "WinVerifyTrust");
  if (!verify) return {};

  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path;
  // The handle we hold open (writes denied) is the file that is checked and
  // then run, so nothing can be swapped in between.
  file_info.hFile = file;

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  // Every certificate of the chain is checked for revocation; the root, which
  // no one above it can revoke, is trusted by being in the root store.
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_SAFER_FLAG | WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  SignatureCheck check;
  LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (result == 0) {
    // The chain once more under the base policy: Windows' own check already
    // ends in a trusted root, but some implementations (Wine's) accept a
    // signature whose root nobody trusts.
    PCCERT_CHAIN_CONTEXT chain = signer_chain(data.hWVTStateData);
    if (!chain || chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) {
      result = static_cast<LONG>(TRUST_E_NOSIGNATURE);
    } else {
      result = chain_policy_error(CERT_CHAIN_POLICY_BASE, chain, 0);
      if (result == 0) result = revocation_error(chain);
      if (result == 0) check.signer = facts_of(chain);
    }
  }
  check.result = static_cast<int32_t>(result);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return check;
}

}  // namespace orvix::installer::win32
