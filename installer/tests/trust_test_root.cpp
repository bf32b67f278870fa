// Test-only: adds a certificate (DER file) to the current user's trusted root
// store of the Wine prefix, so that files signed with the tests' own code
// signing certificate pass WinVerifyTrust there.
// usage: orvix-trust-test-root <certificate.der>
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  FILE* in = _wfopen(argv[1], L"rb");
  if (!in) return 3;
  std::vector<unsigned char> der;
  unsigned char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    der.insert(der.end(), chunk, chunk + n);
  std::fclose(in);
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return 4;
  const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                                      static_cast<DWORD>(der.size()),
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertCloseStore(store, 0);
  if (!added) {
    std::fprintf(stderr, "CertAddEncodedCertificateToStore failed: %lu\n", GetLastError());
    return 5;
  }
  return 0;
}
