// Which running windows the installer may ask to close before it replaces the
// client. Any program can register a window of the client's class, so the
// class alone only finds candidates: a window is asked to close only when its
// process runs the client from the folder being installed to.
#pragma once

#include <string>
#include <string_view>

namespace orvix::installer {

// The client's executable inside `install_dir`, for comparing with process
// image paths: "<dir>\<exe>" with one backslash between, whatever the
// separators and trailing separators `install_dir` was given with.
std::string installed_client_path(std::string_view install_dir, std::string_view exe_name);

// Windows paths compare without regard to ASCII case and separator style.
bool is_installed_client(std::string_view process_image, std::string_view client_path);

}  // namespace orvix::installer
