// Downloads the web engine runtime's bootstrapper, checks it and runs it.
#pragma once

#include <string>

#include "base/result.h"
#include "installer/helper/helper_texts.h"

namespace orvix::installer::win32 {

struct BootstrapperFailure {
  RuntimeFailure kind;
  std::string detail;
};

// Fetches `address` into `work_folder`, runs it with "/silent /install" when
// its signature allows, and waits for it. Unset on success.
std::optional<BootstrapperFailure> install_runtime(const std::string& address,
                                                   const std::wstring& work_folder,
                                                   Language language);

}  // namespace orvix::installer::win32
