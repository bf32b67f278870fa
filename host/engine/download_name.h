// Where a download is saved when the engine leaves the choice to the shell:
// the engine's suggested name inside the downloads folder, numbered when that
// name is taken, because the engine fails a download whose file exists and
// then deletes the existing file as part of its clean-up.
#pragma once

#include <string>
#include <string_view>

namespace orvix::host {

// The suggested name as a plain file name: only its last path component, and
// "download" when nothing usable is left (empty, "." or "..").
std::string download_file_name(std::string_view suggested);

// The n-th candidate for `name`: the name itself for 0, else "stem (n).ext"
// ("report (1).txt"); a name whose only dot leads it (".profile") has no
// extension.
std::string numbered_file_name(std::string_view name, unsigned n);

// How many numbered candidates the shell tries before it gives up.
inline constexpr unsigned kDownloadNameAttempts = 10000;

}  // namespace orvix::host
