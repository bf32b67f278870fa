#include "installer/helper/helper_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "host/engine/missing_runtime.h"
#include "installer/helper/helper_exit.h"
#include "manifest/manifest.h"

namespace orvix::installer {
namespace {

TEST(HelperCommand, CommandLinesTheInstallerWrites) {
  const auto install =
      parse_helper_command({"install-runtime", "--dir", "C:\\Users\\a b\\Programs\\VelmoraAI",
                            "--url", "https://go.microsoft.com/fwlink/p/?LinkId=2124703", "--work",
                            "C:\\Temp\\nsx1.tmp", "--owner", "65794", "--lang", "2052"});
  ASSERT_TRUE(install.ok()) << install.error();
  EXPECT_EQ(install->action, HelperAction::InstallRuntime);
  EXPECT_EQ(install->url, "https://go.microsoft.com/fwlink/p/?LinkId=2124703");
  EXPECT_EQ(install->work_folder, "C:\\Temp\\nsx1.tmp");
  EXPECT_EQ(install->install_dir, "C:\\Users\\a b\\Programs\\VelmoraAI");
  EXPECT_EQ(install->owner, 65794u);
  EXPECT_EQ(install->language, Language::SimplifiedChinese);
  EXPECT_FALSE(install->silent);

  const auto close =
      parse_helper_command({"close-client", "--dir", "C:\\Users\\a b\\Programs\\VelmoraAI",
                            "--silent", "--lang", "1033"});
  ASSERT_TRUE(close.ok()) << close.error();
  EXPECT_EQ(close->action, HelperAction::CloseClient);
  EXPECT_EQ(close->install_dir, "C:\\Users\\a b\\Programs\\VelmoraAI");
  EXPECT_TRUE(close->silent);
  EXPECT_EQ(close->language, Language::English);

  const auto status =
      parse_helper_command({"runtime-status", "--dir", "D:\\VelmoraAI", "--lang", "2052"});
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(status->action, HelperAction::RuntimeStatus);
  EXPECT_EQ(status->install_dir, "D:\\VelmoraAI");
}

TEST(HelperCommand, MalformedCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"format-disk"},
      {"install-runtime", "--dir", "C:\\x", "--url", "https://example.com/x.exe"},
      {"install-runtime", "--dir", "C:\\x", "--work", "C:\\Temp"},
      {"install-runtime", "--url", "https://example.com/x.exe", "--work", "C:\\Temp"},
      {"install-runtime", "--url"},
      {"close-client"},
      {"close-client", "--dir", "C:\\x", "--owner", "12ab"},
      {"close-client", "--dir", "C:\\x", "--owner", "-1"},
      {"close-client", "--dir", "C:\\x", "--lang", ""},
      {"runtime-status"},
      {"runtime-status", "--dir", "C:\\x", "--verbose", "yes"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_FALSE(parse_helper_command(args).ok()) << line;
  }
}

// The installer script compares the helper's exit codes with its own copy of
// the numbers; both must agree or a failure reads as success.
TEST(HelperCommand, InstallerScriptKnowsTheSameExitCodes) {
  std::ifstream file(ORVIX_HELPER_EXIT_NSH);
  ASSERT_TRUE(file) << ORVIX_HELPER_EXIT_NSH;
  std::map<std::string, int> defined;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string directive, name;
    int value = -1;
    if (words >> directive >> name >> value && directive == "!define") defined[name] = value;
  }
  const std::map<std::string, int> expected = {
      {"HELPER_EXIT_OK", kExitOk},
      {"HELPER_EXIT_USAGE", kExitUsage},
      {"HELPER_EXIT_RUNTIME_ABSENT", kExitRuntimeAbsent},
      {"HELPER_EXIT_RUNTIME_CONTINUE_WITHOUT", kExitRuntimeContinueWithout},
      {"HELPER_EXIT_RUNTIME_CANCEL", kExitRuntimeCancel},
      {"HELPER_EXIT_CLIENT_STILL_RUNNING", kExitClientStillRunning},
  };
  EXPECT_EQ(defined, expected);
}

// The addresses the installer's texts and Apps & features entry give are the
// ones the client itself uses.
TEST(HelperCommand, InstallerAddressesAreTheClients) {
  std::ifstream file(ORVIX_STRINGS_NSH);
  ASSERT_TRUE(file) << ORVIX_STRINGS_NSH;
  std::map<std::string, std::string> defined;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string directive, name, value;
    if (words >> directive >> name >> std::quoted(value) && directive == "!define") {
      defined[name] = value;
    }
  }
  EXPECT_EQ(defined["PRODUCT_URL"], manifest::BuiltinTexts{}.home_page_url);
  EXPECT_EQ(defined["RUNTIME_DOWNLOAD_PAGE"], host::kRuntimeDownloadUrl);
}

}  // namespace
}  // namespace orvix::installer
