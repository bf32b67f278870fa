#include "installer/helper/client_windows.h"

#include "base/text.h"

namespace orvix::installer {
namespace {

std::string with_backslashes(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace

std::string installed_client_path(std::string_view install_dir, std::string_view exe_name) {
  std::string dir = with_backslashes(install_dir);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir + "\\" + std::string(exe_name);
}

bool is_installed_client(std::string_view process_image, std::string_view client_path) {
  // The extended-length prefix names the same file.
  constexpr std::string_view kLongPrefix = "\\\\?\\";
  std::string image = with_backslashes(process_image);
  if (std::string_view(image).substr(0, kLongPrefix.size()) == kLongPrefix) {
    image.erase(0, kLongPrefix.size());
  }
  return !client_path.empty() && iequals_ascii(image, with_backslashes(client_path));
}

}  // namespace orvix::installer
