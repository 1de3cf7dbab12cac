#include "core/project/environment_loader.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/program/ladder_metrics.h"
#include "core/project/message_box.h"
#include "core/project/project.h"
#include "core/project/project_commands.h"
#include "core/project/project_services.h"
#include "core/program/program_services.h"
#include "platform/text_codec.h"
#include "core/env/plc_config.h"
#include "support/shipped_catalog.h"
#include "support/test_paths.h"

using namespace Brenno;
namespace fs = std::filesystem;

namespace {

std::wstring W(const std::string& s) { return platform::FromUtf8Lossy(s); }

// A program directory in a temporary folder holding a copy of the fixture catalog, the fake
// plug-ins in every type folder, and a configuration file.
class CatalogDir {
 public:
  CatalogDir() {
    fs::copy(testsupport::FixturePath("catalog/Orvisto"), Catalog(), fs::copy_options::recursive);
    for (const auto& type : fs::directory_iterator(Catalog())) AddPlugins(type.path());
  }
  ~CatalogDir() { SetCurrentLanguage(kLanguageEnglish); }

  std::string Catalog() const { return dir_.File("Orvisto"); }
  std::string Type(const std::string& name) const { return Catalog() + "/" + name; }
  std::wstring ProgramDir() const { return W(dir_.path()); }

  static void AddPlugins(const fs::path& folder) {
    for (const char* lib : {"libFakeSysBlock.so", "libFakeExchange.so"}) {
      fs::copy_file(std::string(ORVISTO_TEST_PLUGIN_DIR) + "/" + lib, folder / lib, fs::copy_options::overwrite_existing);
    }
  }

  void WriteConfig(int lang, const std::wstring& plcName) const {
    PlcConfig config;
    config.Lang = lang;
    config.PlcName = plcName;
    config.WritePlcConfig(ProgramDir() + L"/Orvisto.xml");
  }

  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
  }

 private:
  testsupport::TempDir dir_;
};

std::wstring LoadError(const CatalogDir& dir) {
  AppEnvironment env;
  try {
    LoadEnvironment(env, dir.ProgramDir());
  } catch (const ExceptionError& e) {
    SetCurrentLanguage(kLanguageEnglish);
    return e.Message();
  }
  return L"(no error)";
}

// The boxes a load showed, recorded.
class RecordedBoxes : public MessageBoxServices {
 public:
  RecordedBoxes() { InstallMessageBoxServices(this); }
  ~RecordedBoxes() override { InstallMessageBoxServices(nullptr); }
  int MessageBoxOk(const std::wstring& text, int icon) override {
    Shown.push_back(text);
    Icons.push_back(icon);
    return kMessageResultOk;
  }
  int MessageBoxYesNo(const std::wstring& text, int) override {
    Shown.push_back(text);
    return kMessageResultNo;
  }
  std::vector<std::wstring> Shown;
  std::vector<int> Icons;
};

// Loads the directory, which must start: the names of the types read and the one warning shown
// (empty when none was).
struct StartedLoad {
  std::vector<std::wstring> Types;
  std::wstring Warning;
};
StartedLoad LoadWithWarning(const CatalogDir& dir) {
  RecordedBoxes boxes;
  AppEnvironment env;
  StartedLoad load;
  try {
    LoadEnvironment(env, dir.ProgramDir());
  } catch (const ExceptionError& e) {
    ADD_FAILURE() << "the start ended: " << platform::ToUtf8Lossy(e.Message());
  }
  for (const PlcType& type : env.PlcTypeCatalog) load.Types.push_back(type.Name());
  EXPECT_LE(boxes.Shown.size(), 1u);
  if (!boxes.Shown.empty()) {
    load.Warning = boxes.Shown.front();
    EXPECT_EQ(boxes.Icons.front(), kMessageIconWarning);
  }
  SetCurrentLanguage(kLanguageEnglish);
  return load;
}

}  // namespace

TEST(EnvironmentLoader, ReadsEveryTypeInNameOrderAndSelectsTheConfiguredOne) {
  CatalogDir dir;
  dir.WriteConfig(1, L"CPU-FX32");
  AppEnvironment env;
  LoadEnvironment(env, dir.ProgramDir());

  ASSERT_EQ(env.PlcTypeCatalog.size(), 2u);
  const PlcType& a = env.PlcTypeCatalog.front();
  const PlcType& fx = env.PlcTypeCatalog.back();
  EXPECT_EQ(a.Name(), L"CPU-A16");
  EXPECT_EQ(a.Description.Information, L"CPU-A16 (16 DI / 16 DO)");
  EXPECT_EQ(a.Description.Items.size(), 2u);
  EXPECT_EQ(a.Description.Items[1].Value, L"16#4000");  // item texts are not numbers
  EXPECT_EQ(a.Description.SystemBlockSizeBinary, 0x800);
  EXPECT_EQ(a.Description.ExchPackSize, 200);
  EXPECT_EQ(a.TypeFolder, W(dir.Type("TypeA")));
  EXPECT_TRUE(a.SystemBlockLibrary.IsLoaded());
  EXPECT_TRUE(a.ExchangeLibrary.IsLoaded());
  EXPECT_FALSE(a.Image.empty());
  // FF00|0100 supports every code whose high byte is 01; FFFF|0021 exactly 0x0021.
  EXPECT_TRUE(a.IsPackCodeSupported(0x0133));
  EXPECT_TRUE(a.IsPackCodeSupported(0x0021));
  EXPECT_FALSE(a.IsPackCodeSupported(0x0022));
  EXPECT_TRUE(fx.SupportList.empty());

  ASSERT_EQ(env.ProjectList.size(), 1u);
  EXPECT_EQ(env.ProjectList.back().Type, &fx);
  EXPECT_EQ(env.Config.PlcName, L"CPU-FX32");
  EXPECT_EQ(GetLadderMetrics().CellWidth, 81);  // FX cells at zoom 100

  EXPECT_FALSE(SelectPlcType(env, L"cpu-a16"));  // case matters
  EXPECT_EQ(env.ProjectList.back().Type, &fx);
  EXPECT_TRUE(SelectPlcType(env, L"CPU-A16"));
  EXPECT_EQ(env.ProjectList.back().Type, &a);
  EXPECT_EQ(GetLadderMetrics().CellWidth, 102);
}

// The type the settings choose stays chosen while the catalog lacks it: the first type stands in
// for a new project and for a failed change of type, and the settings written at exit keep the
// chosen one, until a project of another type than the one standing in is made. Settings that
// name no type take the first type without a word and keep it.
TEST(EnvironmentLoader, TheTypeTheSettingsChooseGoesOnlyWithAnotherTypeChosen) {
  const auto written = [](const CatalogDir& dir) {
    PlcConfig config;
    config.ReadPlcConfig(dir.ProgramDir() + L"/Orvisto.xml");
    return config.PlcName;
  };
  {
    CatalogDir dir;
    dir.WriteConfig(2, L"Gone");
    RecordedBoxes boxes;
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    EXPECT_EQ(CurrentLanguage(), kLanguageChinese);
    EXPECT_EQ(env.PlcTypeCatalog.front().Description.Information, L"CPU-A16 (16 入 / 16 出)");
    EXPECT_EQ(env.Config.PlcName, L"CPU-A16");
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0], L"设置中选择的 PLC 类型 \"Gone\" 不在本安装中：工作台已改用 PLC 类型 \"CPU-A16\" 启动。"
                              L"\r\n请重新安装本工作台以恢复其 PLC 类型。");
    SetCurrentLanguage(kLanguageEnglish);
    InstallEnvironment(&env);
    InstallCurrentProjectServices();
    ASSERT_TRUE(TryNewProject());
    EXPECT_EQ(env.ProjectList.back().Type, &env.PlcTypeCatalog.front());
    EXPECT_FALSE(TryChangePlcType(L"Gone"));
    EXPECT_EQ(env.KeptPlcName, L"Gone");
    ASSERT_TRUE(TryChangePlcType(L"CPU-FX32"));
    EXPECT_EQ(env.KeptPlcName, L"");
    InstallProgramServices(nullptr);
    InstallEnvironment(nullptr);
    SaveEnvironment(env, dir.ProgramDir());
    EXPECT_EQ(written(dir), L"CPU-FX32");
  }
  {
    CatalogDir dir;
    fs::copy_file(testsupport::FixturePath("config/orvisto_no_attributes.xml"), dir.ProgramDir() + L"/Orvisto.xml");
    RecordedBoxes boxes;
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(env.Config.PlcName, L"CPU-A16");
    SaveEnvironment(env, dir.ProgramDir());
    EXPECT_EQ(written(dir), L"CPU-A16");
  }
}

// The shipped catalog with the type the settings choose damaged, or taken out: the other type
// starts, and one box says which type the workbench started with instead of the chosen one, in the
// language of the settings. The settings keep the chosen type, which starts again, without a
// word, once it is installed again.
TEST(EnvironmentLoader, AChosenTypeLeftOutAtTheStartIsToldAndStartsAgainOnceInstalled) {
  struct Case {
    const char* chosen;
    bool damaged;  // else taken out of the catalog
    int language;
    const char* started;
    std::wstring word;  // "<folder>" and "<file>" stand for the type's folder and its PlcType.xml
  };
  const Case cases[] = {
      {"CPU-Feldrin-CM3", true, 1, "CPU-Feldrin-FX",
       L"The PLC type in \"<folder>\" was left out: \"<file>\" is missing or damaged.\r\n"
       L"The PLC type \"CPU-Feldrin-CM3\" chosen in the settings could not be read: the workbench started with the "
       L"PLC type \"CPU-Feldrin-FX\" instead.\r\nInstall the workbench again to restore its PLC types.\r\n\r\n"
       L"Parse XML Error\r\n  File is empty : \"<file>\""},
      {"CPU-Feldrin-CM3", true, 2, "CPU-Feldrin-FX",
       L"文件夹 \"<folder>\" 中的 PLC 类型未载入：\"<file>\" 缺失或已损坏。\r\n"
       L"设置中选择的 PLC 类型 \"CPU-Feldrin-CM3\" 无法读取：工作台已改用 PLC 类型 \"CPU-Feldrin-FX\" 启动。\r\n"
       L"请重新安装本工作台以恢复其 PLC 类型。"},
      {"CPU-Feldrin-FX", false, 1, "CPU-Feldrin-CM3",
       L"The PLC type \"CPU-Feldrin-FX\" chosen in the settings is missing from this installation: the workbench "
       L"started with the PLC type \"CPU-Feldrin-CM3\" instead.\r\nInstall the workbench again to restore its PLC types."},
      {"CPU-Feldrin-FX", false, 2, "CPU-Feldrin-CM3",
       L"设置中选择的 PLC 类型 \"CPU-Feldrin-FX\" 不在本安装中：工作台已改用 PLC 类型 \"CPU-Feldrin-CM3\" 启动。\r\n"
       L"请重新安装本工作台以恢复其 PLC 类型。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + (c.damaged ? " damaged" : " taken out") + " " + std::to_string(c.language));
    testsupport::TempDir program;
    const fs::path catalog = fs::path(program.path()) / "Orvisto";
    fs::copy(testsupport::ShippedCatalogDir(), catalog, fs::copy_options::recursive);
    PlcConfig config;
    config.Lang = c.language;
    config.PlcName = W(c.chosen);
    config.WritePlcConfig(W(program.File("Orvisto.xml")));
    const fs::path type = catalog / c.chosen;
    if (c.damaged) {
      std::ofstream(type / "PlcType.xml", std::ios::trunc) << "";
    } else {
      fs::remove_all(type);
    }
    // Starts and exits as the workbench does: what the box said and what the settings keep.
    const auto startAndExit = [&](std::vector<std::wstring>& shown) {
      RecordedBoxes boxes;
      AppEnvironment env;
      LoadEnvironment(env, W(program.path()));
      SetCurrentLanguage(kLanguageEnglish);
      const std::wstring inUse = env.Config.PlcName;
      SaveEnvironment(env, W(program.path()));
      shown = boxes.Shown;
      PlcConfig kept;
      kept.ReadPlcConfig(W(program.File("Orvisto.xml")));
      EXPECT_EQ(kept.PlcName, W(c.chosen));
      return inUse;
    };
    std::vector<std::wstring> shown;
    EXPECT_EQ(startAndExit(shown), W(c.started));
    std::wstring word = c.word;
    for (const auto& [mark, path] : {std::pair{std::wstring(L"<folder>"), type.wstring()},
                                     std::pair{std::wstring(L"<file>"), (type / "PlcType.xml").wstring()}}) {
      for (size_t at; (at = word.find(mark)) != std::wstring::npos;) word.replace(at, mark.size(), path);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], word);
    // A second start without the type says the same; installed again, the chosen type starts.
    EXPECT_EQ(startAndExit(shown), W(c.started));
    EXPECT_EQ(shown.size(), 1u);
    fs::remove_all(type);
    fs::copy(testsupport::ShippedCatalogDir() / c.chosen, type, fs::copy_options::recursive);
    EXPECT_EQ(startAndExit(shown), W(c.chosen));
    EXPECT_TRUE(shown.empty());
  }
}

TEST(EnvironmentLoader, StartUpFailuresEndWithTheirMessage) {
  const std::wstring open = L"Parse XML Error\r\n  Open file error : \"";
  {
    CatalogDir dir;  // no configuration file at all
    EXPECT_EQ(LoadError(dir), open + dir.ProgramDir() + L"/Orvisto.xml\"");
  }
  {
    CatalogDir dir;
    dir.WriteConfig(3, L"CPU-A16");
    EXPECT_EQ(LoadError(dir), L"Parse XML Error");
  }
  {
    CatalogDir dir;
    dir.WriteConfig(1, L"CPU-A16");
    fs::remove_all(dir.Catalog());
    fs::create_directories(dir.Catalog() + "/.hidden");
    EXPECT_EQ(LoadError(dir), L"Logic Error\r\n  Folder \"Orvisto\" is Empty!\r\n  No PLC type was found in \"" +
                                  W(dir.Catalog()) + L"\".\r\n  Install the workbench again to restore its PLC types.");
  }
}

// A start without its catalog, the folder missing or empty, names the folder it looked in and
// what to do, in the configured language.
TEST(EnvironmentLoader, AStartWithoutTheCatalogSaysWhereItLookedAndWhatToDo) {
  struct Case {
    int language;
    bool folderLeft;  // the folder is there, empty
    std::wstring before, after;  // the message around the folder's path
  };
  const Case cases[] = {
      {1, true, L"Logic Error\r\n  Folder \"Orvisto\" is Empty!\r\n  No PLC type was found in \"",
       L"\".\r\n  Install the workbench again to restore its PLC types."},
      {1, false, L"Logic Error\r\n  Folder \"Orvisto\" is Empty!\r\n  No PLC type was found in \"",
       L"\".\r\n  Install the workbench again to restore its PLC types."},
      {2, true, L"逻辑错误\r\n  文件夹 \"Orvisto\" 为空!\r\n  在 \"",
       L"\" 中没有找到 PLC 类型。\r\n  请重新安装本工作台以恢复其 PLC 类型。"},
      {2, false, L"逻辑错误\r\n  文件夹 \"Orvisto\" 为空!\r\n  在 \"",
       L"\" 中没有找到 PLC 类型。\r\n  请重新安装本工作台以恢复其 PLC 类型。"},
  };
  for (const Case& c : cases) {
    CatalogDir dir;
    dir.WriteConfig(c.language, L"CPU-A16");
    fs::remove_all(dir.Catalog());
    if (c.folderLeft) fs::create_directories(dir.Catalog());
    EXPECT_EQ(LoadError(dir), c.before + W(dir.Catalog()) + c.after) << c.language << " " << c.folderLeft;
  }
}

// A type that cannot be read whole is left out with a word naming its folder, the file at fault
// and, for a fault inside it, its row, and the type that starts instead of it; the types read
// whole start. The English word adds the error's own text.
TEST(EnvironmentLoader, ATypeThatCannotBeReadIsLeftOutAndTheOthersStart) {
  struct Case {
    std::function<void(const CatalogDir&)> damage;
    std::string file;  // the file named, in TypeA
    std::wstring fault;  // the end of the word's first line
    std::wstring detail;  // the start of the error's own text
  };
  const auto replace = [](std::string from, std::string to) {
    return [from, to](const CatalogDir& dir) { dir.Replace(dir.Type("TypeA") + "/PlcType.xml", from, to); };
  };
  const Case cases[] = {
      {replace("<SymbolVar", "<Item Key=\"k\" Value=\"v\"/><SymbolVar"), "PlcType.xml", L" is damaged at row 7.",
       L"Parse XML Error\r\n  Name error\r\n  In file \""},
      {replace("<SymbolVar SizeItemInt=\"64\"", "<SymbolVar SizeItemInt=\"abc\""), "PlcType.xml",
       L" is damaged at row 7.", L"Parse XML Error\r\n  Value error"},
      {replace("<SymbolVar SizeItemInt=\"64\"", "<SymbolVar Bogus=\"1\" SizeItemInt=\"64\""), "PlcType.xml",
       L" is damaged at row 7.", L"Parse XML Error\r\n  Attribute error"},
      {replace("SizeItemInitUser=\"32\"/>", "SizeItemInitUser=\"32\"><Item/></SymbolVar>"), "PlcType.xml",
       L" is damaged at row 8.", L"Parse XML Error\r\n  Status error"},
      {replace("<SymbolVar", "<SymbolVar <"), "PlcType.xml", L" is damaged at row 7.", L"Parse XML Error\r\n  not well-formed"},
      {replace("ExchSupport=\"FF00|0100|FFFF|0021\"", "ExchSupport=\"FF00|0100|FFFF\""), "PlcType.xml",
       L" is missing or damaged.", L"Parse XML Error\r\n  Create exch support mask error"},
      {replace("ExchSupport=\"FF00|0100|FFFF|0021\"", "ExchSupport=\"12zz|0100\""), "PlcType.xml",
       L" is missing or damaged.", L"Parse XML Error\r\n  Create exch support mask error"},
      {replace("ExchPackSize=\"10#200\"", "ExchPackSize=\"0\""), "PlcType.xml", L" is missing or damaged.",
       L"Parse XML Error\r\n  ExchPackSize must be positive"},
      {replace("ExchPackSize=\"10#200\"", "ExchPackSize=\"1\""), "PlcType.xml", L" is missing or damaged.",
       L"Parse XML Error\r\n  ExchPackSize too small"},
      {replace("FxMode=\"0\"", "FxMode=\"2\""), "PlcType.xml", L" is missing or damaged.",
       L"Parse XML Error\r\n  FxMode must be 0 or 1"},
      {[](const CatalogDir& dir) { std::ofstream(dir.Type("TypeA") + "/PlcType.xml", std::ios::trunc) << ""; },
       "PlcType.xml", L" is missing or damaged.", L"Parse XML Error\r\n  File is empty : \""},
      {[](const CatalogDir& dir) { fs::remove(dir.Type("TypeA") + "/TypeA.bmp"); }, "TypeA.bmp",
       L" is missing or damaged.", L"Parse XML Error\r\n  Open image file error : \""},
      {[](const CatalogDir& dir) { fs::remove(dir.Type("TypeA") + "/ManagerFun.xml"); }, "ManagerFun.xml",
       L" is missing or damaged.", L"Parse XML Error\r\n  Open file error : \""},
      {[](const CatalogDir& dir) { dir.Replace(dir.Type("TypeA") + "/ManagerVar.xml", "<", "<<"); }, "ManagerVar.xml",
       L" is damaged at row 1.", L"Parse XML Error\r\n  not well-formed"},
      {[](const CatalogDir& dir) { fs::remove(dir.Type("TypeA") + "/libFakeSysBlock.so"); }, "FakeSysBlock.dll",
       L" is missing or damaged.", L"Parse Library Error\r\n  Load dll error : \""},
      {[](const CatalogDir& dir) {
         fs::copy_file(std::string(ORVISTO_TEST_PLUGIN_DIR) + "/libFakeSysBlockMissing.so",
                       dir.Type("TypeA") + "/libFakeSysBlock.so", fs::copy_options::overwrite_existing);
       },
       "FakeSysBlock.dll", L" is missing or damaged.", L"Parse Library Error"},
  };
  for (const Case& c : cases) {
    CatalogDir dir;
    dir.WriteConfig(1, L"CPU-A16");
    c.damage(dir);
    const StartedLoad load = LoadWithWarning(dir);
    SCOPED_TRACE(platform::ToUtf8Lossy(load.Warning));
    EXPECT_EQ(load.Types, std::vector<std::wstring>{L"CPU-FX32"});
    const std::wstring head = L"The PLC type in \"" + W(dir.Type("TypeA")) + L"\" was left out: \"" +
                              W(dir.Type("TypeA") + "/" + c.file) + L"\"" + c.fault +
                              L"\r\nThe PLC type \"CPU-A16\" chosen in the settings could not be read: the workbench "
                              L"started with the PLC type \"CPU-FX32\" instead."
                              L"\r\nInstall the workbench again to restore its PLC types.\r\n\r\n";
    EXPECT_EQ(load.Warning.substr(0, head.size()), head);
    EXPECT_EQ(load.Warning.substr(std::min(head.size(), load.Warning.size()), c.detail.size()), c.detail);
  }
}

// In Chinese the word names the same places and carries no English text.
TEST(EnvironmentLoader, TheWordOnATypeLeftOutIsChineseInAChineseStart) {
  CatalogDir dir;
  dir.WriteConfig(2, L"CPU-A16");
  dir.Replace(dir.Type("TypeA") + "/PlcType.xml", "<SymbolVar", "<Item Key=\"k\" Value=\"v\"/><SymbolVar");
  fs::remove(dir.Type("TypeFx") + "/TypeFx.png");
  fs::create_directories(dir.Type("TypeZ"));
  std::ofstream(dir.Type("TypeZ") + "/PlcType.xml") << "";
  const std::wstring catalog = W(dir.Catalog());
  {
    RecordedBoxes boxes;
    AppEnvironment env;
    try {
      LoadEnvironment(env, dir.ProgramDir());
      ADD_FAILURE() << "no type is whole";
    } catch (const ExceptionLogicError& e) {
      EXPECT_EQ(e.Message(), L"逻辑错误\r\n  文件夹 \"" + catalog + L"/TypeA\" 中的 PLC 类型未载入：\"" + catalog +
                                 L"/TypeA/PlcType.xml\" 第 7 行已损坏。\r\n  文件夹 \"" + catalog +
                                 L"/TypeFx\" 中的 PLC 类型未载入：\"" + catalog +
                                 L"/TypeFx/TypeFx.png\" 缺失或已损坏。\r\n  文件夹 \"" + catalog +
                                 L"/TypeZ\" 中的 PLC 类型未载入：\"" + catalog +
                                 L"/TypeZ/PlcType.xml\" 缺失或已损坏。\r\n  请重新安装本工作台以恢复其 PLC 类型。");
    }
    EXPECT_TRUE(boxes.Shown.empty());
  }
  SetCurrentLanguage(kLanguageEnglish);
  // The same catalog with one type whole starts with a Chinese warning.
  fs::remove_all(dir.Type("TypeZ"));
  dir.Replace(dir.Type("TypeA") + "/PlcType.xml", "<Item Key=\"k\" Value=\"v\"/><SymbolVar", "<SymbolVar");
  const StartedLoad load = LoadWithWarning(dir);
  EXPECT_EQ(load.Types, std::vector<std::wstring>{L"CPU-A16"});
  EXPECT_EQ(load.Warning, L"文件夹 \"" + catalog + L"/TypeFx\" 中的 PLC 类型未载入：\"" + catalog +
                              L"/TypeFx/TypeFx.png\" 缺失或已损坏。\r\n请重新安装本工作台以恢复其 PLC 类型。");
}

// A folder that holds no type description, an empty one or a backup of other files, is passed
// over without a word; the types beside it start as they are.
TEST(EnvironmentLoader, AFolderThatHoldsNoTypeIsPassedOver) {
  CatalogDir dir;
  dir.WriteConfig(1, L"CPU-FX32");
  fs::create_directories(dir.Catalog() + "/old");
  fs::create_directories(dir.Catalog() + "/backup/inner");
  std::ofstream(dir.Catalog() + "/backup/notes.txt") << "x";
  const StartedLoad load = LoadWithWarning(dir);
  EXPECT_EQ(load.Types, (std::vector<std::wstring>{L"CPU-A16", L"CPU-FX32"}));
  EXPECT_EQ(load.Warning, L"");

  // With no folder that holds a type the catalog is missing, as without any folder.
  fs::remove_all(dir.Type("TypeA"));
  fs::remove_all(dir.Type("TypeFx"));
  EXPECT_EQ(LoadError(dir), L"Logic Error" + MissingCatalogDetail(W(dir.Catalog())));
}

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A configuration file the writer refuses to replace: it has no write bit, which the writer
// honours for every user (root included), as it honours a file of another user that may not be
// written.
void MakeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace

// A user whose settings the program directory cannot keep (the workbench of another user) keeps
// them in a copy of their own, which the next start reads: a language chosen comes back. The copy
// is written as the program directory's is, and the program directory's stays as it was.
TEST(EnvironmentLoader, SettingsTheProgramDirectoryCannotKeepGoToTheUsersOwnCopy) {
  testsupport::TempDir user;
  const testsupport::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", user.path().c_str());
  const std::string own = user.File("BrennoSoftware/Orvisto.xml");
  CatalogDir dir;
  dir.WriteConfig(1, L"CPU-A16");
  const std::string shared = platform::ToUtf8Lossy(dir.ProgramDir()) + "/Orvisto.xml";
  {
    // The program directory can keep them: no copy of the user's own is made.
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    env.Config.ViewZoom = 150;
    SaveEnvironment(env, dir.ProgramDir());
    EXPECT_FALSE(fs::exists(user.File("BrennoSoftware")));
  }
  MakeReadOnly(shared);
  const std::vector<uint8_t> sharedBytes = FileBytes(shared);
  {
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    EXPECT_EQ(env.Config.ViewZoom, 150);
    env.Config.Lang = 2;  // as Help > Language leaves it
    SaveEnvironment(env, dir.ProgramDir());
    std::vector<uint8_t> expected;
    ASSERT_TRUE(env.Config.FormatPlcConfig(expected));
    EXPECT_EQ(FileBytes(own), expected);  // UTF-16LE with its mark and CR LF, as the program directory's
    EXPECT_EQ((fs::status(user.File("BrennoSoftware")).permissions() & fs::perms::all), fs::perms::owner_all);
  }
  EXPECT_EQ(FileBytes(shared), sharedBytes);
  {
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    EXPECT_EQ(CurrentLanguage(), kLanguageChinese);
    EXPECT_EQ(SettingsFileToRead(dir.ProgramDir()), W(own));
    env.Config.ViewZoom = 80;
    SaveEnvironment(env, dir.ProgramDir());
  }
  SetCurrentLanguage(kLanguageEnglish);
  PlcConfig reread;
  reread.ReadPlcConfig(W(own));
  EXPECT_EQ(reread.ViewZoom, 80);
  EXPECT_EQ(reread.Lang, 2);
  EXPECT_EQ(FileBytes(shared), sharedBytes);
}

// Settings no place takes are named with where and why, in the workbench's language, never as a
// fault of reading: the program directory's copy and the user's own folder (a file stands where it
// must be), the user's own copy alone once there is one (the program directory's would not be read
// again), the program directory's alone for a user without a home.
TEST(EnvironmentLoader, SettingsNoPlaceTakesAreNamedWithWhereAndWhy) {
  struct Case {
    const char* blocked;  // what is in the way in the user's folder
    bool home;
    int language;
    std::wstring message;  // with P for the program directory's copy, O for the user's own
  };
  const Case cases[] = {
      {"file", true, 1,
       L"Settings Not Saved\r\n  The settings could not be written to \"P\" (The file is read-only), nor to \"O\" "
       L"(The folder does not exist).\r\n  What was changed in them since the start is lost."},
      {"file", true, 2,
       L"设置未保存\r\n  无法将设置写入 \"P\" (文件为只读)，也无法写入 \"O\" (文件夹不存在)。\r\n  "
       L"自启动以来对设置所做的更改已丢失。"},
      {"own", true, 1,
       L"Settings Not Saved\r\n  The settings could not be written to \"O\" (The file is read-only).\r\n"
       L"  What was changed in them since the start is lost."},
      {"", false, 2, L"设置未保存\r\n  无法将设置写入 \"P\" (文件为只读)。\r\n  自启动以来对设置所做的更改已丢失。"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir user;
    const testsupport::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", c.home ? user.path().c_str() : nullptr);
    const testsupport::ScopedEnvironmentVariable home("HOME", c.home ? user.path().c_str() : nullptr);
    const std::string own = user.File("BrennoSoftware/Orvisto.xml");
    CatalogDir dir;
    dir.WriteConfig(c.language, L"CPU-A16");
    const std::string shared = platform::ToUtf8Lossy(dir.ProgramDir()) + "/Orvisto.xml";
    if (std::string(c.blocked) == "file") std::ofstream(user.File("BrennoSoftware")) << "x";
    if (std::string(c.blocked) == "own") {
      fs::create_directories(user.File("BrennoSoftware"));
      fs::copy_file(shared, own);
      MakeReadOnly(own);
    } else {
      MakeReadOnly(shared);
    }
    const std::vector<uint8_t> sharedBytes = FileBytes(shared);
    AppEnvironment env;
    LoadEnvironment(env, dir.ProgramDir());
    env.Config.ViewZoom = 150;
    std::wstring message = L"(saved)";
    try {
      SaveEnvironment(env, dir.ProgramDir());
    } catch (const ExceptionSaveSettingsError& e) {
      message = e.Message();
    }
    SetCurrentLanguage(kLanguageEnglish);
    std::wstring expected = c.message;
    for (const auto& [mark, path] : {std::pair{L"\"P\"", shared}, std::pair{L"\"O\"", own}}) {
      if (const size_t at = expected.find(mark); at != std::wstring::npos) expected.replace(at + 1, 1, W(path));
    }
    EXPECT_EQ(message, expected) << c.blocked << " " << c.language;
    EXPECT_EQ(FileBytes(shared), sharedBytes);
  }
}

// The shipped type binds its own system-block and exchange libraries. This test program does
// not link the toolkit the system-block library is built on, so loading that library brings the
// toolkit in; when the environment ends, the libraries must stay mapped (unloading the toolkit
// loses what its start-up allocated, and LeakSanitizer reports that when the program ends).
TEST(EnvironmentLoader, ShippedTypeBindsItsLibrariesAndKeepsThemMappedAfterRelease) {
  testsupport::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(testsupport::MakeShippedProgramDir(dir.path()));
  const std::string corvell = dir.File("Orvisto/CPU-Feldrin-CM3/libCorvell.so");
  {
    AppEnvironment env;
    LoadEnvironment(env, W(dir.path()));
    ASSERT_EQ(env.PlcTypeCatalog.size(), 1u);
    const PlcType& type = env.PlcTypeCatalog.front();
    EXPECT_EQ(type.Name(), testsupport::kShippedTypeName);
    EXPECT_TRUE(type.SystemBlockLibrary.IsLoaded());
    EXPECT_TRUE(type.ExchangeLibrary.IsLoaded());
    EXPECT_EQ(env.ProjectList.back().Type, &type);
  }
  void* still = dlopen(corvell.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr) << "the system-block library was unloaded";
  if (still != nullptr) dlclose(still);
}
