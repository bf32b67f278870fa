// Where a download is saved when the engine leaves the choice to the shell:
// the engine's suggested name inside the downloads folder, numbered when that
// name is taken, because the engine fails a download whose file exists and
// then deletes the existing file as part of its clean-up.
#pragma once

#include <string>
#include <string_view>

namespace orvix::host {

// The suggested name as a plain file name, whatever the site sent: only its
// last path component ("/" or "\\" ends one), without control characters or
// leading dots (no hidden files), "download" when nothing is left, and its
// stem shortened at a UTF-8 character boundary so that the name with any
// number the shell adds and the engine's working suffix fits in
// kMaxFileNameBytes (a longer name cannot be created at all, and the
// download would fail).
std::string download_file_name(std::string_view suggested);

// The n-th candidate for `name`: the name itself for 0, else "stem (n).ext"
// ("report (1).txt"); a name whose only dot leads it (".profile") has no
// extension.
std::string numbered_file_name(std::string_view name, unsigned n);

// The longest file name the usual Linux file systems take, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;

// Until a download ends, the engine writes to its file's name plus this, so
// that name must fit too.
inline constexpr std::string_view kEngineWorkingSuffix = ".wkdownload";

// How many numbered candidates the shell tries before it gives up.
inline constexpr unsigned kDownloadNameAttempts = 10000;

}  // namespace orvix::host
