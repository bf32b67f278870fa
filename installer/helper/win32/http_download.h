// Fetches the bootstrapper with WinHTTP into a file. Redirects are followed
// here, one hop at a time, so that every hop passes the download policy
// (installer/helper/download_policy.h) before anything is requested from it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/url.h"
#include "installer/helper/helper_texts.h"

namespace orvix::installer::win32 {

using DownloadProgress = std::function<void(uint64_t received, std::optional<uint64_t> total)>;

// Writes the body of the final answer to `file` (opened for writing by the
// caller). `configured` has passed check_download_address. A failure is told
// in `language`.
Status download_to_file(const Url& configured, HANDLE file, const DownloadProgress& progress,
                        Language language);

}  // namespace orvix::installer::win32
