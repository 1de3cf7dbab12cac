/*
 * Checks that a new AppEnvironment starts offline, in English and with the link defaults, and how
 * the configured language value sets the language and the resource and command id bases. It also
 * checks where the configuration file lies and three path helpers: the subdirectory list, the user
 * settings folder and the PATH variable. Tests that change the process-wide language put English
 * back through a guard's destructor, and the environment cases restore each variable through
 * scoped objects, so no test leaves its state to the next.
 */
#include "core/link/app_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/program_paths.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"

using namespace Brenno;

namespace {

// The lossy conversion turns the scratch paths, which may hold non-ASCII names, into the wide
// strings the tested functions take.
std::wstring Wide(const std::string& utf8) { return platform::FromUtf8Lossy(utf8); }

// The current language is process-wide, so the destructor resets it to English on any exit from
// the test body.
struct LanguageGuard {
  ~LanguageGuard() { SetCurrentLanguage(kLanguageEnglish); }
};

}  // namespace

TEST(AppEnvironment, StartsOfflineInEnglishWithTheLinkDefaults) {
  AppEnvironment env;
  // Language 1 goes with the id bases 100 and 1000, the same values the English case of the next
  // test expects.
  EXPECT_EQ(env.Language(), 1);
  EXPECT_EQ(env.ResourceIdBase(), 100);
  EXPECT_EQ(env.CommandIdBase(), 1000);
  EXPECT_TRUE(env.Config == PlcConfig());
  EXPECT_TRUE(env.PlcTypeCatalog.empty());
  EXPECT_TRUE(env.ProjectList.empty());
  EXPECT_TRUE(env.ProjectPath.empty());
  EXPECT_FALSE(env.Modified);
  EXPECT_FALSE(env.MonitorWait);
  EXPECT_EQ(env.CommState.load(), 0);
  // The link buffer starts as 1024 zero bytes.
  EXPECT_EQ(env.LinkBuffer, std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(env.Link.AttemptsPerFrame, 3);
  EXPECT_EQ(env.Link.RetryPauseMs, 100);
  EXPECT_EQ(env.Link.ReplyCheckLevel, 4);
  EXPECT_EQ(env.Link.CancelRequest, 0);
  EXPECT_EQ(env.Port.PortKind, 0);
  EXPECT_FALSE(env.Monitor.Signalled);
  for (uint8_t b : env.ImageStamps) EXPECT_EQ(b, 0);
}

TEST(AppEnvironment, TheConfiguredLanguageSetsLanguageAndIdBases) {
  LanguageGuard guard;
  testsupport::TempDir dir;
  const std::string path = dir.File("Orvisto.xml");
  // "16#2" is Chinese; every other value than 1 or 2 is refused with the bare message.
  struct Case {
    const char* lang;
    bool ok;
    int language, resourceBase, commandBase;
  };
  // Values may carry a radix before '#': "16#2" reads as 2 and "10#1" as 1; language 2 scales the
  // bases to 200 and 2000.
  const Case cases[] = {
      {"1", true, 1, 100, 1000}, {"16#2", true, 2, 200, 2000}, {"10#1", true, 1, 100, 1000},
      {"3", false, 0, 0, 0},     {"0", false, 0, 0, 0},        {"-1", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from English, so a Chinese case cannot carry its language into the next
    // one.
    SetCurrentLanguage(kLanguageEnglish);
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read back.
    std::ofstream(path, std::ios::binary) << "<PlcConfig Lang=\"" << c.lang << "\"/>";
    AppEnvironment env;
    env.Config.ReadPlcConfig(Wide(path));
    if (c.ok) {
      env.ApplyConfiguredLanguage();
      EXPECT_EQ(env.Language(), c.language) << c.lang;
      EXPECT_EQ(CurrentLanguage(), c.language) << c.lang;
      EXPECT_EQ(env.ResourceIdBase(), c.resourceBase) << c.lang;
      EXPECT_EQ(env.CommandIdBase(), c.commandBase) << c.lang;
    } else {
      try {
        env.ApplyConfiguredLanguage();
        ADD_FAILURE() << "language " << c.lang << " must be refused";
      } catch (const ExceptionParseXmlError& e) {
        EXPECT_EQ(e.Message(), L"Parse XML Error");
      }
      // A refused value leaves the environment at its default language 1.
      EXPECT_EQ(env.Language(), 1) << c.lang;
    }
  }
}

TEST(AppEnvironment, ConfigurationFileLiesInTheProgramDirectory) {
  // The program directory has no trailing slash, so joining it with "/Orvisto.xml" gives exactly
  // one separator.
  EXPECT_EQ(AppEnvironment::ConfigFilePath(), GetProgramDirectory() + L"/Orvisto.xml");
  EXPECT_FALSE(GetProgramDirectory().empty());
  EXPECT_NE(GetProgramDirectory().back(), L'/');
}

TEST(ProgramPaths, ListSubdirectoriesSkipsFilesAndDotFolders) {
  testsupport::TempDir dir;
  namespace fs = std::filesystem;
  // The folders are made out of order and include a dot folder and a non-ASCII name; the result
  // must be sorted full paths without the dot folder.
  for (const char* name : {"PLC-B", "PLC-A", ".hidden", "中文"}) fs::create_directory(fs::path(dir.path()) / name);
  std::ofstream(dir.File("file.txt")) << "x";
  // The stale entry shows that the list is cleared before it is filled.
  std::vector<std::wstring> list{L"stale"};
  const std::wstring folder = Wide(dir.path());
  ListSubdirectories(list, folder);
  EXPECT_EQ(list, (std::vector<std::wstring>{folder + L"/PLC-A", folder + L"/PLC-B", folder + L"/中文"}));

  // A folder that does not exist gives an empty list rather than an error.
  ListSubdirectories(list, folder + L"/missing");
  EXPECT_TRUE(list.empty());
}

// Where a desktop program keeps a user's settings: XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config; nowhere without a home.
TEST(ProgramPaths, UserSettingsLieInTheUsersConfigurationFolder) {
  struct Case {
    const char* config;
    const char* home;
    std::wstring folder;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", L"/cfg/BrennoSoftware"},
      {"/cfg/", "/home/u", L"/cfg/BrennoSoftware"},
      {nullptr, "/home/u", L"/home/u/.config/BrennoSoftware"},
      {"", "/home/u", L"/home/u/.config/BrennoSoftware"},
      {"cfg", "/home/u", L"/home/u/.config/BrennoSoftware"},  // a relative path is no folder
      {nullptr, nullptr, L""},
      {nullptr, "home", L""},
      {"/cfg", nullptr, L"/cfg/BrennoSoftware"},
  };
  for (const Case& c : cases) {
    // A null value unsets the variable for the case; both are restored when the case ends.
    const testsupport::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", c.config);
    const testsupport::ScopedEnvironmentVariable home("HOME", c.home);
    EXPECT_EQ(UserSettingsFolder(), c.folder) << (c.config ? c.config : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(ProgramPaths, PathVariableComesWholeHoweverLong) {
  // PATH is saved first and put back at the end so later tests see the process's own value.
  const char* saved = std::getenv("PATH");
  const std::string keep = saved == nullptr ? "" : saved;
  std::string longPath;
  while (longPath.size() < 3000) longPath += "/opt/some/long/folder/name:";
  setenv("PATH", longPath.c_str(), 1);
  EXPECT_EQ(GetPathVariable(), Wide(longPath));
  unsetenv("PATH");
  // An unset PATH reads as an empty string.
  EXPECT_EQ(GetPathVariable(), L"");
  if (saved != nullptr) setenv("PATH", keep.c_str(), 1);
}
