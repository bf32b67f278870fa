/*
 * Checks how the profile folder is chosen from the platform's base folders, the application name
 * and an optional declared folder. profile_folder serves Windows alone and returns one optional
 * path; profile_folders takes a platform form and ProfileBases and returns separate data and cache
 * folders. Both return a result whose ok() fails only for a declaration that climbs above its
 * base, or, on Linux, for a relative declaration with no base at all. A base that cannot be found
 * is not an error: it leaves the folder as nullopt.
 */
#include "host/engine/profile_folder.h"

#include <gtest/gtest.h>

namespace orvix::host {
namespace {

// A LocalAppData path used as the base in most cases.
constexpr const char* kLocal = "C:\\Users\\ana\\AppData\\Local";

// The application name is joined with one backslash, even after a trailing one. An absolute or UNC
// declaration replaces the base and works with no base at all. A relative one is appended, and a
// ".." that stays inside is kept as written, not collapsed.
TEST(ProfileFolder, ResolvesFromLocalAppDataAndDeclarations) {
  struct Case {
    const char* name;
    std::optional<std::string> local;
    std::optional<std::string> declared;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"default", kLocal, std::nullopt, std::string(kLocal) + "\\com.orvix.desktop"},
      {"trailing separator", "C:\\L\\", std::nullopt, "C:\\L\\com.orvix.desktop"},
      {"unresolved known folder", std::nullopt, std::nullopt, std::nullopt},
      {"absolute declaration", kLocal, "D:\\profiles\\x", "D:\\profiles\\x"},
      {"UNC declaration", std::nullopt, "\\\\srv\\share\\p", "\\\\srv\\share\\p"},
      {"relative declaration", kLocal, "team\\p", std::string(kLocal) + "\\team\\p"},
      {"dot-dot that stays inside", kLocal, "a\\..\\b", std::string(kLocal) + "\\a\\..\\b"},
  };
  for (const auto& c : cases) {
    auto folder = profile_folder(c.local, "com.orvix.desktop", c.declared);
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(folder.ok()) << c.name << ": " << folder.error();
    EXPECT_EQ(*folder, c.expected) << c.name;
  }
}

TEST(ProfileFolder, RefusesDeclarationsThatClimbOut) {
  // Climbing is refused whichever slash is used, including after a step down such as "a\..\..",
  // and after a leading ".\".
  for (const char* declared : {"..", "..\\x", "a\\..\\..\\x", "a/../../x", ".\\..\\x"}) {
    auto folder = profile_folder(std::string(kLocal), "com.orvix.desktop", std::string(declared));
    EXPECT_FALSE(folder.ok()) << declared;
  }
}

// The form-taking entry: the Windows form is profile_folder() above, with the
// engine keeping its caches inside the one folder.
TEST(ProfileFolders, WindowsFormIsTheLocalAppDataFolder) {
  // The XDG and home values are filled in only to show that the Windows form ignores them.
  ProfileBases bases;
  bases.local_app_data = kLocal;
  bases.xdg_data_home = "/ignored/data";
  bases.home = "/home/ana";
  auto folders = profile_folders(platform::windows_form(), bases, "com.orvix.desktop", std::nullopt);
  ASSERT_TRUE(folders.ok()) << folders.error();
  EXPECT_EQ(folders->data, std::string(kLocal) + "\\com.orvix.desktop");
  // On Windows the engine keeps its caches inside the data folder, so no separate cache folder is
  // given.
  EXPECT_EQ(folders->cache, std::nullopt);
  EXPECT_FALSE(profile_folders(platform::windows_form(), bases, "com.orvix.desktop",
                               std::string("..\\x"))
                   .ok());
  // With no bases at all the result is still ok, with no data folder.
  EXPECT_EQ(profile_folders(platform::windows_form(), {}, "com.orvix.desktop", std::nullopt)->data,
            std::nullopt);
}

// Each folder is resolved on its own: an absolute, non-empty XDG variable wins, otherwise home
// plus ".local/share" or ".cache" is used, and a relative home gives nothing. An absolute
// declaration is the whole profile for both folders, while a relative one goes below each base. On
// Linux a backslash and "C:" are ordinary name characters, so "..\x" does not climb.
TEST(ProfileFolders, LinuxFormFollowsTheXdgBaseDirectories) {
  using Opt = std::optional<std::string>;
  struct Case {
    const char* name;
    Opt data_home, cache_home, home, declared;
    Opt data, cache;
  };
  const Opt none;
  const Case cases[] = {
      {"defaults below home", none, none, "/home/ana", none,
       "/home/ana/.local/share/com.orvix.desktop", "/home/ana/.cache/com.orvix.desktop"},
      {"home with trailing slash", none, none, "/home/ana/", none,
       "/home/ana/.local/share/com.orvix.desktop", "/home/ana/.cache/com.orvix.desktop"},
      {"variables set", "/x/data", "/x/cache/", "/home/ana", none, "/x/data/com.orvix.desktop",
       "/x/cache/com.orvix.desktop"},
      {"empty variables count as unset", "", "", "/home/ana", none,
       "/home/ana/.local/share/com.orvix.desktop", "/home/ana/.cache/com.orvix.desktop"},
      {"relative variables are invalid and ignored", "rel/data", "./cache", "/home/ana", none,
       "/home/ana/.local/share/com.orvix.desktop", "/home/ana/.cache/com.orvix.desktop"},
      {"only the data variable", "/x/data", none, none, none, "/x/data/com.orvix.desktop", none},
      {"only the cache variable", none, "/x/cache", none, none, none, "/x/cache/com.orvix.desktop"},
      {"no home, no variables", none, none, none, none, none, none},
      {"relative home", none, none, "home/ana", none, none, none},
      {"absolute declaration holds the whole profile", "/x/data", "/x/cache", "/home/ana",
       "/srv/profiles/p", "/srv/profiles/p", "/srv/profiles/p"},
      {"relative declaration below each base", none, "/x/cache", "/home/ana", "team/p",
       "/home/ana/.local/share/team/p", "/x/cache/team/p"},
      {"dot-dot that stays inside", none, none, "/home/ana", "a/../b",
       "/home/ana/.local/share/a/../b", "/home/ana/.cache/a/../b"},
      {"backslash is a file name character", none, none, "/home/ana", "..\\x",
       "/home/ana/.local/share/..\\x", "/home/ana/.cache/..\\x"},
      {"Windows drive path is relative here", none, none, "/home/ana", "C:\\p",
       "/home/ana/.local/share/C:\\p", "/home/ana/.cache/C:\\p"},
  };
  for (const Case& c : cases) {
    // Designated initializers leave local_app_data unset, which the Linux form does not read.
    const ProfileBases bases{.xdg_data_home = c.data_home, .xdg_cache_home = c.cache_home,
                             .home = c.home};
    auto folders = profile_folders(platform::linux_form(), bases, "com.orvix.desktop", c.declared);
    ASSERT_TRUE(folders.ok()) << c.name << ": " << folders.error();
    EXPECT_EQ(folders->data, c.data) << c.name;
    EXPECT_EQ(folders->cache, c.cache) << c.name;
  }
}

TEST(ProfileFolders, LinuxFormRefusesDeclarationsThatClimbOutOrHaveNoBase) {
  const ProfileBases bases{.home = "/home/ana"};
  for (const char* declared : {"..", "../x", "a/../../x", "./../x"}) {
    EXPECT_FALSE(
        profile_folders(platform::linux_form(), bases, "com.orvix.desktop", std::string(declared))
            .ok())
        << declared;
  }
  // A relative declaration with no base to sit under is refused outright rather than left as
  // nullopt.
  EXPECT_FALSE(
      profile_folders(platform::linux_form(), {}, "com.orvix.desktop", std::string("team/p")).ok());
  // An absolute declaration needs no base.
  EXPECT_TRUE(
      profile_folders(platform::linux_form(), {}, "com.orvix.desktop", std::string("/p")).ok());
}

}  // namespace
}  // namespace orvix::host
