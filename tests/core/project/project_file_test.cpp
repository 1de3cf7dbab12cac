/*
 * Tests that a project is saved to a file of tagged records and opened back without loss, and that
 * bad files are refused. The fixture copies a catalog into a temporary directory, loads and
 * installs an environment there, and builds a project of type A with content in every section. A
 * test saves the current project with SaveProjectFile, edits the records with the support helpers
 * (RewriteRecords, WithVersionMarker and the encoders), then opens the file with
 * OpenProjectAsCurrent and compares Snapshot copies of the working pages. ExpectRefused checks
 * that a failed open throws the expected error class and leaves the project, its saved bytes, the
 * passwords, the configured type and the ladder metrics unchanged. The language, the environment
 * and the installed services are shared global state: SetUp installs them and TearDown clears
 * them.
 */
#include "core/project/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/link/app_environment.h"
#include "core/project/environment_loader.h"
#include "core/project/local_var_table.h"
#include "core/program/var_entry.h"
#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/ladder_metrics.h"
#include "core/program/program_services.h"
#include "core/project/project_services.h"
#include "core/project/program_stream.h"
#include "core/project/stream_text_places.h"
#include "core/project/symbol_resolution.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"
#include "support/project_file_records.h"
#include "support/test_paths.h"

using namespace Brenno;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::KeepRecord;
using testsupport::RewriteRecords;
using testsupport::WithVersionMarker;

// Converts UTF-8 names and texts to the wide strings that the project API takes; the conversion is
// lossy, so invalid bytes do not throw.
std::wstring W(const std::string& s) { return platform::FromUtf8Lossy(s); }

// Names of two PLC types in the fixture catalog, used as they stand by PlcConfig, SelectPlcType
// and the PlcType record.
constexpr wchar_t kTypeA[] = L"CPU-A16";
constexpr wchar_t kTypeFx[] = L"CPU-FX32";

// A program directory holding a copy of the fixture catalog with a system-block library that
// serves sample pages, a loaded and installed environment, and a new project of type A.
class ProjectFileTest : public ::testing::Test {
 protected:
  // English is set first so that error messages compare against English text. The config names
  // type A before the environment is loaded from the same directory and installed, and NewProject
  // needs the installed environment and project services.
  void SetUp() override {
    SetCurrentLanguage(kLanguageEnglish);
    // Working on a copy lets each test add plugin files to every type folder without touching the
    // shared fixture.
    fs::copy(testsupport::FixturePath("catalog/Orvisto"), dir_.File("Orvisto"), fs::copy_options::recursive);
    for (const auto& type : fs::directory_iterator(dir_.File("Orvisto"))) {
      // Every type folder gets the sample-serving system-block library under the name
      // libFakeSysBlock.so, plus the exchange library.
      fs::copy_file(std::string(ORVISTO_TEST_PLUGIN_DIR) + "/libFakeSysBlockSamples.so", type.path() / "libFakeSysBlock.so");
      fs::copy_file(std::string(ORVISTO_TEST_PLUGIN_DIR) + "/libFakeExchange.so", type.path() / "libFakeExchange.so");
    }
    PlcConfig config;
    config.PlcName = kTypeA;
    config.WritePlcConfig(W(dir_.path()) + L"/Orvisto.xml");
    LoadEnvironment(env_, W(dir_.path()));
    InstallEnvironment(&env_);
    InstallCurrentProjectServices();
    NewProject();
  }

  // Services are uninstalled so that nothing global still points at env_ once the fixture is
  // destroyed. The language is reset because some tests switch to Chinese.
  void TearDown() override {
    InstallProgramServices(nullptr);
    InstallEnvironment(nullptr);
    SetCurrentLanguage(kLanguageEnglish);
  }

  // The current project becomes a new project of its type, with some content of every kind
  // when `content` is set (addresses of type A).
  void NewProject(bool content = true) {
    // The default tables give the reference pages. The content below changes the working pages, so
    // every section of a saved file differs from its defaults and a lost section shows up as a
    // difference.
    Project& project = CurrentProject();
    ResetProjectForType(project);
    FillDefaultSymbolTables(project.Symbols);
    FillDefaultDataBlocks(project.DataBlocks);
    CopyDefaultSystemPages(project.SystemBlocks);
    project.Program.FillDefaultProgramBlocks();
    FillDefaultStatusCharts(project.StatusChart);
    if (!content) return;

    // A failed ASSERT in this void helper returns from NewProject only, so callers that depend on
    // its content wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 0, L"Start"));
    ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 0, L"I0.0"));
    ASSERT_TRUE(SetSymbolEntryComment(project.Symbols, 0, 0, L"\x542F\x52A8"));
    ASSERT_TRUE(SetDataRowType(project.DataBlocks, 0, 1, 2));
    ASSERT_TRUE(SetDataRowAddress(project.DataBlocks, 0, 1, L"VW0"));
    ASSERT_TRUE(SetDataRowValue(project.DataBlocks, 0, 1, L"100"));
    // Changes one byte of system page 1, so that the system-block section has a working page that
    // differs from its reference.
    project.SystemBlocks.Working.at(1).Rows[3] = 0xEE;
    ASSERT_TRUE(SetChartAddress(project.StatusChart, 0, 2, 1, L"Q0.1"));

    // In STL view, the main page (page 0) gets one network with an LD line and a non-ASCII
    // comment, so the program section carries both lines and text.
    project.Program.ViewMode = kViewModeStl;
    ProgramPage& main = project.Program.GetProgramPage(0);
    Network network;
    network.Kind = kNetworkStl;
    StlLine load;
    load.Mnemonic = L"LD";
    load.Operands = {L"I0.0"};
    network.Lines = {load};
    network.Comments = {L"\x7B2C\x4E00"};
    main.UndoLog.Networks[0] = network;
    project.Program.InterruptTable.Working.at(0).Comment = L"main";

    // The passwords belong to the environment, not to the project. The zero fill plus a distinct
    // byte at each end lets tests see the order in which Password records are read back: 0x12
    // first, 0xFE last.
    env_.PasswordTable1.fill(0);
    env_.PasswordTable1[0] = 0x12;
    env_.PasswordTable1[127] = 0xFE;
  }

  std::wstring Path(const std::string& name) const { return W(dir_.File(name)); }

  // Returns the bytes as they were written to disk. The read is only EXPECTed, so a failed read
  // lets the test go on with empty bytes.
  Bytes Save(const std::string& name) {
    SaveProjectFile(Path(name));
    Bytes bytes;
    EXPECT_TRUE(platform::ReadFileBytes(Path(name), bytes));
    return bytes;
  }

  void WriteFile(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileBytes(Path(name), bytes));
  }

  // Opening fails with the expected class and message, and nothing the user had changes.
  template <class Error>
  void ExpectRefused(const std::string& name, const std::wstring& message) {
    // Both the project's address and its serialized bytes are kept, so that a replaced project and
    // an altered one each show up after the failed open.
    const Project* before = &CurrentProject();
    const StreamBytes content = BuildProjectFileBytes(*before, env_.PasswordTable1);
    const auto passwords = env_.PasswordTable1;
    const std::wstring plcName = env_.Config.PlcName;
    const int cellWidth = GetLadderMetrics().CellWidth;
    try {
      OpenProjectAsCurrent(Path(name));
      ADD_FAILURE() << "opened " << name;
    } catch (const Error& error) {
      // Only the start of the message is compared, because messages go on with details such as the
      // file and the reason.
      EXPECT_EQ(error.Message().substr(0, message.size()), message) << name;
    }
    EXPECT_EQ(env_.ProjectList.size(), 1u);
    EXPECT_EQ(&CurrentProject(), before);
    EXPECT_EQ(BuildProjectFileBytes(CurrentProject(), env_.PasswordTable1), content);
    EXPECT_EQ(env_.PasswordTable1, passwords);
    EXPECT_EQ(env_.Config.PlcName, plcName);
    EXPECT_EQ(GetLadderMetrics().CellWidth, cellWidth);
  }

  // What the file stores of a project, copied (a project itself is not copyable).
  struct Snapshot {
    // The type is compared by pointer: an opened project must refer to the same PlcType object
    // that the environment holds.
    const PlcType* Type = nullptr;
    SymbolTable::PageMap Symbols;
    DataBlockTable::PageMap DataBlocks;
    SystemBlockTable::PageMap SystemBlocks;
    StatusChart::PageMap Charts;
    int ViewMode = 0;
    // The unit tables are copied whole, but ExpectSameProject compares them field by field,
    // through each page's Networks() and LocalVars.
    std::map<int, BlockRecord> Interrupts;
    std::map<int, BlockRecord> Subroutines;
  };

  // Only working maps and the view mode are copied. Reference pages and undo steps are not part of
  // a Snapshot.
  static Snapshot Take(const Project& project) {
    return Snapshot{project.Type,
                    project.Symbols.Working,
                    project.DataBlocks.Working,
                    project.SystemBlocks.Working,
                    project.StatusChart.Working,
                    project.Program.ViewMode,
                    project.Program.InterruptTable.Working,
                    project.Program.SubroutineTable.Working};
  }

  static void ExpectSameProject(const Snapshot& a, const Project& project) {
    const Snapshot b = Take(project);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Symbols, b.Symbols);
    EXPECT_EQ(a.DataBlocks, b.DataBlocks);
    EXPECT_EQ(a.SystemBlocks, b.SystemBlocks);
    EXPECT_EQ(a.Charts, b.Charts);
    EXPECT_EQ(a.ViewMode, b.ViewMode);
    // An ASSERT inside this lambda returns from the lambda only. A size or key mismatch therefore
    // stops the check of one table, and the other table is still compared.
    const auto sameUnits = [](const std::map<int, BlockRecord>& x, const std::map<int, BlockRecord>& y) {
      ASSERT_EQ(x.size(), y.size());
      for (const auto& [key, record] : x) {
        ASSERT_TRUE(y.count(key)) << key;
        const BlockRecord& other = y.at(key);
        EXPECT_EQ(record.Name, other.Name);
        EXPECT_EQ(record.Address, other.Address);
        EXPECT_EQ(record.Comment, other.Comment);
        EXPECT_EQ(record.Page.Networks(), other.Page.Networks());
        EXPECT_EQ(record.Page.LocalVars, other.Page.LocalVars);
      }
    };
    sameUnits(a.Interrupts, b.Interrupts);
    sameUnits(a.Subroutines, b.Subroutines);
  }

  testsupport::TempDir dir_;
  AppEnvironment env_;
};

}  // namespace

TEST_F(ProjectFileTest, SavedFileStartsWithTheVersionAndOpensToTheSameProject) {
  const Bytes bytes = Save("p.lqw");
  const std::string marker = "MERIDAX-POLVENT 1.2";
  // The first bytes of the file are compared literally, so any change to the first key, its
  // framing or the marker text fails here.
  Bytes head = {'F', 'i', 'l', 'e', 'V', 'e', 'r', 0, 26, 0, 0, 0, ':', 's', 0, 19, 0, 0, 0};
  head.insert(head.end(), marker.begin(), marker.end());
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);

  StreamRecords records;
  SplitStreamRecords(bytes, records);
  std::vector<std::string> keys;
  for (const auto& record : records) keys.emplace_back(RecordKey(bytes, record));
  // The top-level order is the seven sections, then one Password record for each entry of the
  // 128-entry table, then TypeLevel.
  std::vector<std::string> expected = {"FileVer", "PlcType", "SymbolVar", "DataBlock", "SystemBlock", "ProgramBlock",
                                       "StatusChart"};
  expected.insert(expected.end(), 128, "Password");
  expected.push_back("TypeLevel");
  EXPECT_EQ(keys, expected);

  // Open into a fresh project: the same working pages, view mode and passwords.
  const Snapshot saved = Take(CurrentProject());
  // The table is filled with 0x55 before opening. Index 1 reading back as 0 then shows that the
  // file, not the old table, supplied every password.
  env_.PasswordTable1.fill(0x55);
  OpenProjectAsCurrent(Path("p.lqw"));
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  ExpectSameProject(saved, CurrentProject());
  // The opened symbols resolve in both directions.
  std::wstring text = L"Start";
  // Lookups rewrite text in place: the name becomes the address, then the address becomes the name
  // again.
  EXPECT_TRUE(LookupSymbolName(text, -1, CurrentProject().Symbols));
  EXPECT_EQ(text, L"I0.0");
  EXPECT_TRUE(LookupOperandSymbol(CurrentProject().Symbols, text, -1));
  EXPECT_EQ(text, L"Start");
  // An opened page starts with an empty undo history, even though its networks were saved from the
  // undo log.
  EXPECT_EQ(CurrentProject().Program.GetProgramPage(0).UndoLog.Steps.size(), 0u);
  EXPECT_EQ(env_.PasswordTable1[0], 0x12);
  EXPECT_EQ(env_.PasswordTable1[1], 0x00);
  EXPECT_EQ(env_.PasswordTable1[127], 0xFE);
  // Saving the opened project writes the same bytes.
  EXPECT_EQ(Save("again.lqw"), bytes);
}

TEST_F(ProjectFileTest, OtherMarkersAreRefusedBeforeAnythingChanges) {
  const Bytes bytes = Save("p.lqw");
  // A newer version, other letter case, a trailing space and an empty marker are all refused, so
  // the marker must match exactly.
  const std::wstring markers[] = {L"MERIDAX-POLVENT 1.3", L"meridax-polvent 1.2", L"MERIDAX-POLVENT 1.2 ", L""};
  for (const std::wstring& marker : markers) {
    WriteFile("v.lqw", WithVersionMarker(bytes, marker));
    ExpectRefused<ExceptionInitFileVerError>("v.lqw", L"File Version Error");
  }
  // The version is judged before the type.
  const Bytes badVersion = WithVersionMarker(bytes, L"X");
  // A bad version and an unknown type together still give the version error, which shows that the
  // version record is judged first.
  Bytes badBoth = RewriteRecords(badVersion, [](std::string_view key, const Bytes& record, Bytes& out) {
    if (key == kPlcTypeKey) {
      EncodeStringField(out, kPlcTypeKey, L"NO-SUCH-TYPE");
    } else {
      KeepRecord(key, record, out);
    }
  });
  WriteFile("v.lqw", badBoth);
  ExpectRefused<ExceptionInitFileVerError>("v.lqw", L"File Version Error");

  // The same file with Chinese selected gives the localized message, so the text follows the
  // current language at the time of the open.
  SetCurrentLanguage(kLanguageChinese);
  ExpectRefused<ExceptionInitFileVerError>("v.lqw", L"文件版本错误");
}

TEST_F(ProjectFileTest, UnknownTypeAndUnreadableFilesAreRefused) {
  const Bytes bytes = Save("p.lqw");
  // The type name is kTypeA with one extra letter, so type matching is exact, not by prefix.
  WriteFile("t.lqw", RewriteRecords(bytes, [](std::string_view key, const Bytes& record, Bytes& out) {
              if (key == kPlcTypeKey) {
                EncodeStringField(out, kPlcTypeKey, L"CPU-A16X");
              } else {
                KeepRecord(key, record, out);
              }
            }));
  ExpectRefused<ExceptionInitPlcTypeError>("t.lqw", L"PLC Type Error");

  // An empty file and a path that does not exist both give a parse stream error.
  WriteFile("empty.lqw", {});
  ExpectRefused<ExceptionParseStreamError>("empty.lqw", L"Parse Stream Error");
  ExpectRefused<ExceptionParseStreamError>("missing.lqw", L"Parse Stream Error");
}

// A file larger than the format can address is refused from its size, before it is read (a
// sparse file: reading it whole would take 4 GB of memory).
TEST_F(ProjectFileTest, AFileLargerThanAnyProjectIsRefusedUnread) {
  const Bytes bytes = Save("p.lqw");
  // The file starts with a real key so that only its size can refuse it. truncate then extends it
  // sparsely to one byte past kProjectFileMaxSize.
  std::ofstream(dir_.File("huge.lqw")) << "FileVer";
  ASSERT_EQ(truncate(dir_.File("huge.lqw").c_str(), static_cast<off_t>(kProjectFileMaxSize) + 1), 0);
  ExpectRefused<ExceptionParseStreamError>("huge.lqw", L"Parse Stream Error");
  // Opened again to read the full message, because ExpectRefused checks only its start.
  try {
    OpenProjectAsCurrent(Path("huge.lqw"));
    ADD_FAILURE() << "opened";
  } catch (const ExceptionParseStreamError& error) {
    EXPECT_NE(error.Message().find(L"larger than any project file"), std::wstring::npos) << error.Message();
  }
}

TEST_F(ProjectFileTest, DamagedFilesLoseNothing) {
  const Bytes bytes = Save("p.lqw");
  StreamRecords records;
  SplitStreamRecords(bytes, records);
  // Cut inside each top-level record (its key, its length, its value), and drop each section.
  std::vector<Bytes> damaged;
  // By the key order checked in the first test, the first eight records are FileVer through
  // StatusChart plus the first Password. Three cuts each give 24 truncated files: two bytes into
  // the key, two bytes before the value, and the middle of the value (for a value from 100 to 200
  // the cut is at 150).
  for (size_t i = 0; i < 8; ++i) {
    const StreamRecordRef& record = records[i];
    damaged.emplace_back(bytes.begin(), bytes.begin() + record.KeyOffset + 2);
    damaged.emplace_back(bytes.begin(), bytes.begin() + record.ValueOffset - 2);
    damaged.emplace_back(bytes.begin(), bytes.begin() + (record.ValueOffset + record.EndOffset) / 2);
  }
  // Five more files each lack one required section entirely.
  for (const std::string_view section : {"SymbolVar", "DataBlock", "SystemBlock", "ProgramBlock", "StatusChart"}) {
    damaged.push_back(RewriteRecords(bytes, [&](std::string_view key, const Bytes& record, Bytes& out) {
      if (key != section) KeepRecord(key, record, out);
    }));
  }
  // A length field claiming more than the file holds.
  Bytes longLength = bytes;
  // records[2] is SymbolVar, so this bad length sits early in the file with other sections after
  // it, not at the end of the file.
  longLength[records[2].ValueOffset - 1] = 0x7F;
  damaged.push_back(longLength);

  // SCOPED_TRACE tags each failure with its index in damaged; there are 30 files in all.
  for (size_t i = 0; i < damaged.size(); ++i) {
    WriteFile("d.lqw", damaged[i]);
    SCOPED_TRACE(i);
    ExpectRefused<ExceptionParseStreamError>("d.lqw", L"Parse Stream Error");
  }
}

TEST_F(ProjectFileTest, FailureAfterTheTypeWasSelectedPutsTheTypeBack) {
  // A file of the FX type whose program section is broken: the FX type is selected while the file
  // is read, then the read fails; the configured type and the ladder metrics of type A stay.
  Project& current = CurrentProject();
  // A second project is pushed so that FX can be selected and saved without touching the project
  // of type A. Popping it and selecting A again restores the fixture, which the ASSERT on the type
  // confirms.
  const PlcType* typeA = current.Type;
  env_.ProjectList.emplace_back();
  ASSERT_TRUE(SelectPlcType(env_, kTypeFx));
  NewProject(false);
  Bytes fx = Save("fx.lqw");
  env_.ProjectList.pop_back();
  ASSERT_TRUE(SelectPlcType(env_, kTypeA));
  ASSERT_EQ(CurrentProject().Type, typeA);
  const int cellWidthA = GetLadderMetrics().CellWidth;

  // The broken ProgramBlock holds only a "#1" string field. The type record is therefore read and
  // FX selected before the program section fails.
  Bytes broken = RewriteRecords(fx, [](std::string_view key, const Bytes& record, Bytes& out) {
    if (key == kProgramBlockKey) {
      EncodeStructField(out, kProgramBlockKey, [](StreamBytes& value) { EncodeStringField(value, "#1", L"x"); });
    } else {
      KeepRecord(key, record, out);
    }
  });
  WriteFile("fx-broken.lqw", broken);
  ExpectRefused<ExceptionParseStreamError>("fx-broken.lqw", L"Parse Stream Error");
  EXPECT_EQ(env_.Config.PlcName, kTypeA);
  EXPECT_EQ(GetLadderMetrics().CellWidth, cellWidthA);

  // The intact file opens as an FX project.
  OpenProjectAsCurrent(Path("fx.lqw"));
  EXPECT_EQ(CurrentProject().Type->Name(), kTypeFx);
  EXPECT_EQ(env_.Config.PlcName, kTypeFx);
  EXPECT_NE(GetLadderMetrics().CellWidth, cellWidthA);  // the FX type draws compact cells
}

// Each project opened takes its type's instruction library with the interfaces of its own
// subroutines, none of those of the project it followed (whose library the next project reuses).
TEST_F(ProjectFileTest, EachOpenedProjectsInstructionsHaveItsOwnSubroutineInterfaces) {
  // The first subroutine key is the default subroutine and the rest come from AddSubroutine, so
  // the keys must run on from kSubroutineUnitIdBase. Each IN entry is inserted at position v
  // before the table is normalized and the interface is pushed into the symbols.
  const auto makeUnits = [&](const std::vector<std::vector<int>>& interfaces) {
    NewProject(false);
    Project& project = CurrentProject();
    for (size_t u = 0; u < interfaces.size(); ++u) {
      const int key = u == 0 ? kSubroutineUnitIdBase : project.Program.AddSubroutine();
      ASSERT_EQ(key, kSubroutineUnitIdBase + static_cast<int>(u));
      LocalVarTable& variables = project.Program.GetProgramPage(key).LocalVars;
      for (size_t v = 0; v < interfaces[u].size(); ++v) {
        VarEntry entry = MakeAreaVarEntry(kVarAreaIn);
        entry.Type = interfaces[u][v];
        entry.Name = L"V" + std::to_wstring(u) + L"_" + std::to_wstring(v);
        variables.insert(variables.begin() + static_cast<std::ptrdiff_t>(v), entry);
      }
      NormalizeLocalVarTable(key, project.Symbols);
      UpdateSubroutineInterface(project.Symbols, key);
    }
  };
  // "two.lqw" has subroutines with two and three inputs, and "one.lqw" has a single subroutine
  // with one bit input, so their interfaces cannot be confused.
  ASSERT_NO_FATAL_FAILURE(makeUnits({{kDataTypeInt, kDataTypeBit}, {kDataTypeWord, kDataTypeInt, kDataTypeBit}}));
  Save("two.lqw");
  ASSERT_NO_FATAL_FAILURE(makeUnits({{kDataTypeBit}}));
  Save("one.lqw");

  const auto expectOwnInterfaces = [&](const std::string& name, size_t subroutines) {
    const Project& project = CurrentProject();
    ASSERT_EQ(project.Program.SubroutineTable.Working.size(), subroutines) << name;
    // The expected library is rebuilt from the type's own library with each unit of the opened
    // project applied. Interfaces left over from the previous project would make the lists differ.
    InstructionLibrary expected = project.Type->Instructions;
    for (const int key : CollectProgramUnitKeys(project.Program)) {
      UpdateSubroutineInterface(project.Program, expected, project.Symbols, key);
    }
    const InstructionLibrary& own = project.Instructions;
    EXPECT_EQ(own.FunOrgList, expected.FunOrgList) << name;
    EXPECT_EQ(own.FunStlList, expected.FunStlList) << name;
    EXPECT_EQ(own.FunLadList, expected.FunLadList) << name;
    EXPECT_EQ(own.StlToUnitRules, expected.StlToUnitRules) << name;
    EXPECT_EQ(own.LadToUnitRules, expected.LadToUnitRules) << name;
    EXPECT_EQ(own.UnitToStlRules, expected.UnitToStlRules) << name;
    EXPECT_EQ(own.UnitToLadRules, expected.UnitToLadRules) << name;
    EXPECT_EQ(own.LadOperandPositions, expected.LadOperandPositions) << name;
    EXPECT_EQ(own.ReservedNames, expected.ReservedNames) << name;
  };
  // The order two, one, one, two makes each open follow a project with a different or an equal
  // subroutine set. Only one spare library may be left after these opens.
  for (const auto& [name, subroutines] : std::vector<std::pair<std::string, size_t>>{
           {"two.lqw", 2}, {"one.lqw", 1}, {"one.lqw", 1}, {"two.lqw", 2}}) {
    OpenProjectAsCurrent(Path(name));
    ASSERT_NO_FATAL_FAILURE(expectOwnInterfaces(name, subroutines));
  }
  // The projects after the first were made from the library of the one they followed.
  EXPECT_EQ(env_.SpareLibraries.size(), 1u);
}

TEST_F(ProjectFileTest, Version11HasNoPasswordsAndSavesAsVersion12) {
  const Bytes bytes = Save("p.lqw");
  const Snapshot saved = Take(CurrentProject());
  // Marked as version 1.1, with every Password record removed.
  const Bytes marked = WithVersionMarker(bytes, kProjectFileVersion11);
  Bytes v11 = RewriteRecords(marked, [](std::string_view key, const Bytes& record, Bytes& out) {
    if (key != kPasswordKey) KeepRecord(key, record, out);
  });
  WriteFile("v11.lqw", v11);
  // The 0x33 fill would survive in the table if a version-1.1 open kept the previous passwords.
  env_.PasswordTable1.fill(0x33);
  OpenProjectAsCurrent(Path("v11.lqw"));
  ExpectSameProject(saved, CurrentProject());
  EXPECT_EQ(env_.PasswordTable1[0], 0);  // the file stores none; those of the project before are gone

  // Saving writes version 1.2, with 128 Password records of zero in place of the missing ones.
  const Bytes resaved = Save("v12.lqw");
  StreamRecords records;
  SplitStreamRecords(resaved, records);
  Bytes passwords;
  ReadByteRecords(passwords, kPasswordKey, records, resaved);
  EXPECT_EQ(passwords, Bytes(128, 0));
  std::wstring marker;
  DecodeStringField(kFileVerKey, resaved, records, marker);
  EXPECT_EQ(marker, kProjectFileVersion12);
}

TEST_F(ProjectFileTest, RecordOrderAndUnknownRecordsDoNotMatter) {
  const Bytes bytes = Save("p.lqw");
  const Snapshot saved = Take(CurrentProject());
  StreamRecords records;
  SplitStreamRecords(bytes, records);
  Bytes shuffled;
  // An unknown "Comment" record comes first, then the records from last to first, so FileVer ends
  // up last and each record has to be found by its key.
  EncodeStringField(shuffled, "Comment", L"written by another tool");
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    shuffled.insert(shuffled.end(), bytes.begin() + it->KeyOffset, bytes.begin() + it->EndOffset);
  }
  // A second "ProgramBlock" after the first one counts for nothing.
  WriteProgramBlockSection(shuffled, kProgramBlockKey, ProgramBlock());
  WriteFile("s.lqw", shuffled);
  env_.PasswordTable1.fill(0);
  OpenProjectAsCurrent(Path("s.lqw"));
  ExpectSameProject(saved, CurrentProject());
  // The passwords came in reverse order.
  EXPECT_EQ(env_.PasswordTable1[0], 0xFE);
  EXPECT_EQ(env_.PasswordTable1[127], 0x12);
}

TEST_F(ProjectFileTest, ShortPasswordListClearsTheRestOfTheTable) {
  const Bytes bytes = Save("p.lqw");
  int kept = 0;
  // kept counts Password records: the first four (0 to 3) are kept, the other 124 are dropped,
  // then 200 records of 0x77 are appended.
  Bytes cut = RewriteRecords(bytes, [&](std::string_view key, const Bytes& record, Bytes& out) {
    if (key == kPasswordKey && kept++ >= 4) return;
    KeepRecord(key, record, out);
  });
  WriteByteRecords(cut, kPasswordKey, Bytes(200, 0x77));  // 4 + 200 records
  WriteFile("pw.lqw", cut);
  env_.PasswordTable1.fill(0x99);
  OpenProjectAsCurrent(Path("pw.lqw"));
  // The table fills in file order: [0] gets the kept 0x12, and from [4] onward the entries get
  // 0x77, up to the last entry at [127].
  EXPECT_EQ(env_.PasswordTable1[0], 0x12);
  EXPECT_EQ(env_.PasswordTable1[4], 0x77);
  EXPECT_EQ(env_.PasswordTable1[127], 0x77);

  cut = RewriteRecords(bytes, [&](std::string_view key, const Bytes& record, Bytes& out) {
    if (key != kPasswordKey) KeepRecord(key, record, out);
  });
  // With only two records (1, 2), entries [2] to [127] become 0 rather than keeping the 0x77 from
  // the previous open.
  WriteByteRecords(cut, kPasswordKey, Bytes{1, 2});
  WriteFile("pw2.lqw", cut);
  OpenProjectAsCurrent(Path("pw2.lqw"));
  EXPECT_EQ(env_.PasswordTable1[1], 2);
  EXPECT_EQ(env_.PasswordTable1[2], 0);
  EXPECT_EQ(env_.PasswordTable1[127], 0);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFile) {
  const Bytes bytes = Save("p.lqw");
  // A comment the code page cannot hold: an error naming it, and the old file stays.
  ASSERT_TRUE(SetSymbolEntryComment(CurrentProject().Symbols, 0, 0, L"snow \x2603"));
  try {
    SaveProjectFile(Path("p.lqw"));
    FAIL() << "saved";
  } catch (const ExceptionParseStreamError& error) {
    EXPECT_NE(error.Message().find(L"snow \x2603"), std::wstring::npos);
  }
  Bytes read;
  ASSERT_TRUE(platform::ReadFileBytes(Path("p.lqw"), read));
  EXPECT_EQ(read, bytes);

  // The comment is cleared so that the next failures come only from a missing folder and an empty
  // content write.
  ASSERT_TRUE(SetSymbolEntryComment(CurrentProject().Symbols, 0, 0, L""));
  EXPECT_THROW(SaveProjectFile(Path("no/such/folder/p.lqw")), ExceptionParseStreamError);
  EXPECT_THROW(WriteWholeFile({}, Path("p.lqw")), ExceptionParseStreamError);
  ASSERT_TRUE(platform::ReadFileBytes(Path("p.lqw"), read));
  EXPECT_EQ(read, bytes);
}

namespace {

// Names are sorted so that comparisons do not depend on the order of the directory listing.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A save the file system refuses is a file error naming the file and why, in the user's
// language; the old file stays as it was and nothing is left beside it. A file of the user's
// whose name looks like a temporary file survives saves.
TEST_F(ProjectFileTest, ASaveTheFileSystemRefusesIsAFileErrorAndKeepsTheOldFile) {
  fs::create_directory(dir_.File("files"));
  const std::string path = dir_.File("files/p.lqw");
  // A user's file named like a temporary backup must still be there, with its own content, after
  // every save.
  std::ofstream(dir_.File("files/p.lqw.tmpBACKUP")) << "the user's";
  const Bytes old = Save("files/p.lqw");
  const std::vector<std::string> files = {"p.lqw", "p.lqw.tmpBACKUP"};
  EXPECT_EQ(FilesIn(dir_.File("files")), files);

  struct Case {
    const char* what;
    int language;
    std::wstring reason;
  };
  const Case cases[] = {
      {"read-only", kLanguageEnglish, L"The file is read-only"},
      {"read-only", kLanguageChinese, L"文件为只读"},
      {"size limit", kLanguageEnglish, L"The file is larger than the system allows"},
      {"size limit", kLanguageChinese, L"文件大小超出系统限制"},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    const bool readOnly = std::string(c.what) == "read-only";
    if (readOnly) {
      // 0444 makes p.lqw read-only. It is restored below so that later cases and the final save
      // can write it.
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    }
    try {
      // The limit lives in an optional inside the try block, so it is released as the block
      // unwinds, before the file is read back. Half of the old size makes the write fail.
      std::optional<testsupport::ScopedFileSizeLimit> limit;
      if (!readOnly) limit.emplace(old.size() / 2);
      SaveProjectFile(W(path));
      ADD_FAILURE() << "saved: " << c.what;
    } catch (const ExceptionParseStreamError& error) {
      // The whole message is compared: the heading, a "Write file error" line with the quoted
      // path, then the reason, each joined by CRLF and a two-space indent.
      const std::wstring expected = c.language == kLanguageEnglish
                                        ? L"Parse Stream Error\r\n  Write file error : \"" + W(path) + L"\"\r\n  "
                                        : L"解析流错误\r\n  写文件错误 : \"" + W(path) + L"\"\r\n  ";
      EXPECT_EQ(error.Message(), expected + c.reason) << c.what;
    }
    if (readOnly) {
      ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
    Bytes read;
    ASSERT_TRUE(platform::ReadFileBytes(W(path), read));
    EXPECT_EQ(read, old) << c.what;
    EXPECT_EQ(FilesIn(dir_.File("files")), files) << c.what;
  }
  SetCurrentLanguage(kLanguageEnglish);
  // A save that succeeds also leaves exactly the two files.
  Save("files/p.lqw");
  EXPECT_EQ(FilesIn(dir_.File("files")), files);
}

// A file of many texts that do not read lists the first places and counts the others. The work
// of finding them (counted in records split, not timed) grows with the file, not with its
// square.
TEST_F(ProjectFileTest, ManyUnreadableTextsAreListedUpToAScreenfulAndCounted) {
  // work[0] holds the 1000-comment run and work[1] the 2000-comment run.
  uint64_t work[2] = {};
  ProjectOpenNotes notes;
  for (const size_t count : {1000u, 2000u}) {
    Network& network = CurrentProject().Program.GetProgramPage(0).UndoLog.Networks[0];
    // Every comment line of network 0 on the main page is "~~~~", so each one appears in the saved
    // bytes.
    network.Comments.assign(count, L"~~~~");
    StreamBytes bytes = BuildProjectFileBytes(CurrentProject(), env_.PasswordTable1);
    const std::string text = "~~~~";
    size_t damaged = 0;
    // The first two bytes of each "~~~~" are overwritten so the text no longer reads; at += 4
    // steps past it. damaged == count shows the pattern appears nowhere else in the file.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end(); at += 4) {
      at[0] = 0xFF;
      at[1] = 0x20;
      ++damaged;
    }
    ASSERT_EQ(damaged, count);
    WriteFile("many.lqw", bytes);

    const uint64_t before = ThreadStreamWorkCount().RecordsSplit;
    notes = OpenProjectAsCurrent(Path("many.lqw"));
    // Work is the growth of this thread's RecordsSplit counter during the open.
    work[count == 2000u] = ThreadStreamWorkCount().RecordsSplit - before;
    // Only kMostTextPlacesListed places are listed, and Further counts the rest. The first place
    // names the page, the network and the 1-based line.
    ASSERT_EQ(notes.EmptiedTexts.Listed.size(), kMostTextPlacesListed);
    EXPECT_EQ(notes.EmptiedTexts.Listed.front(), L"MAIN (INT0), NETWORK 0, comment line 1");
    EXPECT_EQ(notes.EmptiedTexts.Further, count - kMostTextPlacesListed);
  }
  EXPECT_LE(work[1], 2 * work[0]);

  const std::wstring english = EmptiedTextsMessage(notes.EmptiedTexts);
  // notes come from the 2000 run, so 1980 more means 2000 − 1980 = 20 places were listed.
  EXPECT_EQ(english.substr(english.rfind(L"\r\n")), L"\r\n  ... and 1980 more");
  SetCurrentLanguage(kLanguageChinese);
  const std::wstring chinese = EmptiedTextsMessage(notes.EmptiedTexts);
  EXPECT_EQ(chinese.substr(chinese.rfind(L"\r\n")), L"\r\n  ……另有 1980 处");
  SetCurrentLanguage(kLanguageEnglish);
}

// A line whose first token is many "#" comes back as it was saved, in work (counted, not timed) that
// doubles with the length of the token instead of growing fourfold.
TEST_F(ProjectFileTest, ANameOfManyHashesOpensInWorkInProportionToItsLength) {
  // The run is repeated with no prefix and with "AB#7" in front of the hashes, so that both token
  // shapes are measured.
  for (const std::wstring& head : {std::wstring(), std::wstring(L"AB#7")}) {
    uint64_t work[2] = {};
    for (const size_t length : {4000u, 8000u}) {
      StlLine& line = CurrentProject().Program.GetProgramPage(0).UndoLog.Networks[0].Lines[0];
      // The mnemonic is a long run of '#'; Variant 0 must also come back unchanged.
      line.Mnemonic = head + std::wstring(length, L'#');
      line.Variant = 0;
      Save("hashes.lqw");
      const uint64_t before = ThreadStreamWorkCount().NameCharactersSplit;
      OpenProjectAsCurrent(Path("hashes.lqw"));
      work[length == 8000u] = ThreadStreamWorkCount().NameCharactersSplit - before;
      const StlLine& read = CurrentProject().Program.GetProgramPage(0).Networks()[0].Lines[0];
      EXPECT_EQ(read.Mnemonic, head + std::wstring(length, L'#'));
      EXPECT_EQ(read.Variant, 0);
    }
    // At least one split character per '#' is expected, and doubling the length may at most double
    // the work.
    EXPECT_GE(work[0], 4000u);
    EXPECT_LE(work[1], 2 * work[0]);
  }
}

namespace {

// One version-1.0 list map entry: "key" and one "value" per element.
template <class T, class Encode>
void LegacyEntry(StreamBytes& out, std::string_view field, int key, const std::vector<T>& values, Encode encode) {
  // A struct field named `field` that holds a "key" and one "value" per element, each written by
  // encode.
  EncodeStructField(out, field, [&](StreamBytes& entry) {
    EncodeKeyField(entry, "key", key);
    EncodeStructList(entry, "value", values, encode);
  });
}

// The same key/value shape, with page titles as the value.
void TitlesEntry(StreamBytes& out, std::string_view field, int key, const PageTitles& titles) {
  EncodeStructField(out, field, [&](StreamBytes& entry) {
    EncodeKeyField(entry, "key", key);
    EncodeTitlesField(entry, "value", titles);
  });
}

// The unit value holds the key again as "#1", zero fields "#2" and "#3", and the networks as "#4".
void ProgramUnitEntry(StreamBytes& out, std::string_view field, int key, const std::vector<Network>& networks) {
  EncodeStructField(out, field, [&](StreamBytes& entry) {
    EncodeKeyField(entry, "key", key);
    EncodeStructField(entry, "value", [&](StreamBytes& unit) {
      EncodeKeyField(unit, "#1", key);
      EncodeIntField(unit, "#2", 0);
      EncodeFlagField(unit, "#3", static_cast<uint8_t>(0));
      EncodeNetworkList(unit, "#4", networks);
    });
  });
}

}  // namespace

TEST_F(ProjectFileTest, Version10SectionsAreMergedIntoTheReferencePages) {
  const VarEntry symbol{0, 0, 1, L"Level", L"VB4", L""};
  const VarEntry local{0, kVarAreaTemp, 0, L"flag", L"L0.0", L""};
  DataRow row;
  row.Type = 1;
  row.Address = L"VB8";
  row.Value = L"7";
  StatusRow cell;
  cell.FormatIndex = 0;
  cell.Address = L"I0.3";
  Network network;
  network.Kind = kNetworkStl;
  StlLine line;
  line.Mnemonic = L"LD";
  line.Operands = {L"I0.2"};
  network.Lines = {line};

  // Builds a version-1.0 file of type A. withSymbolFun decides whether the SymbolFun section,
  // which carries the page titles, is written.
  const auto build = [&](bool withSymbolFun) {
    StreamBytes file;
    EncodeStringField(file, kFileVerKey, kProjectFileVersion10);
    EncodeStringField(file, kPlcTypeKey, kTypeA);
    EncodeStructField(file, kSymbolVarKey, [&](StreamBytes& v) {
      LegacyEntry(v, "#1", 0, std::vector<VarEntry>{symbol}, EncodeVarEntry);
      // Page 99 does not exist in a new project, so its entry is dropped, as the ListKeys check
      // shows; status chart page 42 is dropped the same way.
      LegacyEntry(v, "#1", 99, std::vector<VarEntry>{symbol}, EncodeVarEntry);  // no such page
      LegacyEntry(v, "#2", 0, std::vector<VarEntry>{local}, EncodeVarEntry);
      // The "#3" entry with key 0x10000 and an empty list sits beside the "#2" local variables of
      // page 0.
      LegacyEntry(v, "#3", 0x10000, std::vector<VarEntry>{}, EncodeVarEntry);
    });
    if (withSymbolFun) {
      EncodeStructField(file, kSymbolFunKey, [&](StreamBytes& v) {
        TitlesEntry(v, "#1", 0, PageTitles{L"MAIN", L"OB1", L"old main"});
        TitlesEntry(v, "#2", 0x10000, PageTitles{L"SBR_0", L"SBR0", L""});
      });
    }
    EncodeStructField(file, kDataBlockKey,
                      [&](StreamBytes& v) { LegacyEntry(v, "#1", 0, std::vector<DataRow>{row}, EncodeDataRow); });
    EncodeStructField(file, kSystemBlockKey, [&](StreamBytes& v) {
      EncodeStructField(v, "#1", [&](StreamBytes& entry) {
        EncodeKeyField(entry, "key", 2);
        WriteByteRecords(entry, "value", Bytes(16, 0xAB));
      });
    });
    EncodeStructField(file, kProgramBlockKey, [&](StreamBytes& v) {
      EncodeKeyField(v, "#1", kViewModeStl);
      EncodeFlagField(v, "#2", static_cast<uint8_t>(1));
      ProgramUnitEntry(v, "#3", 0, {network});
      ProgramUnitEntry(v, "#4", 0x10000, {});
    });
    EncodeStructField(file, kStatusChartKey, [&](StreamBytes& v) {
      LegacyEntry(v, "#1", 0, std::vector<StatusRow>{cell}, EncodeStatusRow);
      LegacyEntry(v, "#1", 42, std::vector<StatusRow>{cell}, EncodeStatusRow);
    });
    return file;
  };

  // Without SymbolFun the version-1.0 file is refused as a parse error.
  WriteFile("old.lqw", build(false));
  ExpectRefused<ExceptionParseStreamError>("old.lqw", L"Parse Stream Error");

  WriteFile("old.lqw", build(true));
  // Both tables are filled first, so that clearing them is visible after the open.
  env_.PasswordTable1.fill(0x44);
  env_.PasswordTable2.fill(0x55);
  OpenProjectAsCurrent(Path("old.lqw"));
  const Project& project = CurrentProject();
  // Version 1.0 files hold no passwords: those of the project before, entered ones too, are gone.
  EXPECT_EQ(env_.PasswordTable1, decltype(env_.PasswordTable1){});
  EXPECT_EQ(env_.PasswordTable2, decltype(env_.PasswordTable2){});

  ASSERT_EQ(project.Symbols.ListKeys(), std::vector<int>{0});
  const auto& symbols = project.Symbols.Working.at(0);
  // Page names and data addresses come from the reference pages, because version-1.0 rows are
  // merged into them.
  EXPECT_EQ(symbols.Name, project.Symbols.Reference.at(0).Name);
  ASSERT_FALSE(symbols.Rows.empty());
  EXPECT_EQ(symbols.Rows[0].Name, L"Level");
  EXPECT_EQ(symbols.Rows[0].Address, L"VB4");

  const auto& data = project.DataBlocks.Working.at(0);
  EXPECT_EQ(data.Address, project.DataBlocks.Reference.at(0).Address);
  ASSERT_FALSE(data.Rows.empty());
  EXPECT_EQ(data.Rows[0].Address, L"VB8");
  EXPECT_NE(data.Rows[0].Value.find(L"7"), std::wstring::npos);  // in the table's canonical form

  // The file's page 2 replaces its rows, and page 0, which the file does not mention, keeps its
  // reference rows.
  EXPECT_EQ(project.SystemBlocks.Working.at(2).Rows, Bytes(16, 0xAB));
  EXPECT_EQ(project.SystemBlocks.Working.at(0).Rows, project.SystemBlocks.Reference.at(0).Rows);

  ASSERT_EQ(project.StatusChart.ListKeys(), std::vector<int>{0});
  EXPECT_EQ(project.StatusChart.Working.at(0).Rows[0].Address, L"I0.3");

  EXPECT_EQ(project.Program.ViewMode, kViewModeStl);
  const BlockRecord& main = project.Program.InterruptTable.Working.at(0);
  // The comment comes from the third title in SymbolFun, not from the program section.
  EXPECT_EQ(main.Comment, L"old main");
  EXPECT_EQ(main.Page.Networks(), std::vector<Network>{network});
  ASSERT_FALSE(main.Page.LocalVars.empty());
  // The "#2" local from the file ends up last among MAIN's locals.
  EXPECT_EQ(main.Page.LocalVars.back().Name, L"flag");
  // The 0x10000 entries of the file make a subroutine page under that key.
  EXPECT_TRUE(project.Program.SubroutineTable.HasWorkingPage(0x10000));
}

// Version-1.0 sections keep their texts in other layouts: a text that is not code page 936 is
// named there too.
TEST_F(ProjectFileTest, Version10TextsThatAreNotCodePage936AreNamed) {
  Network network;
  network.Kind = kNetworkStl;
  StlLine line;
  line.Mnemonic = L"LD";
  line.Operands = {L"I0.2"};
  // Both the STL line comment and the temp variable comment are made unreadable below.
  line.Comments = {L"main cm"};
  network.Lines = {line};
  StreamBytes file;
  EncodeStringField(file, kFileVerKey, kProjectFileVersion10);
  EncodeStringField(file, kPlcTypeKey, kTypeA);
  EncodeStructField(file, kSymbolVarKey, [&](StreamBytes& v) {
    LegacyEntry(v, "#2", 0, std::vector<VarEntry>{{0, kVarAreaTemp, 0, L"flag", L"L0.0", L"temp cm"}}, EncodeVarEntry);
  });
  EncodeStructField(file, kSymbolFunKey,
                    [&](StreamBytes& v) { TitlesEntry(v, "#1", 0, PageTitles{L"MAIN", L"OB1", L"old main"}); });
  EncodeStructField(file, kDataBlockKey, [](StreamBytes&) {});
  EncodeStructField(file, kSystemBlockKey, [](StreamBytes&) {});
  EncodeStructField(file, kProgramBlockKey, [&](StreamBytes& v) {
    EncodeKeyField(v, "#1", kViewModeStl);
    EncodeFlagField(v, "#2", static_cast<uint8_t>(1));
    ProgramUnitEntry(v, "#3", 0, {network});
  });
  EncodeStructField(file, kStatusChartKey, [](StreamBytes&) {});
  // Each marker is found in the built bytes and its first two bytes are overwritten, the same
  // damage as in the many-texts test.
  for (const std::string marker : {"main cm", "temp cm"}) {
    const auto at = std::search(file.begin(), file.end(), marker.begin(), marker.end());
    ASSERT_NE(at, file.end());
    at[0] = 0xFF;
    at[1] = 0x20;
  }
  WriteFile("old.lqw", file);

  const ProjectOpenNotes notes = OpenProjectAsCurrent(Path("old.lqw"));
  // Local variables are listed before network lines; each place names the unit, the section, the
  // 1-based row or line, and the field.
  EXPECT_EQ(notes.EmptiedTexts.Listed, (std::vector<std::wstring>{L"MAIN (INT0), local variables, row 1, comment",
                                                           L"MAIN (INT0), NETWORK 0, statement-list line 1, comment"}));
  const BlockRecord& main = CurrentProject().Program.InterruptTable.Working.at(0);
  // Only the unreadable comment is emptied; the operands and the page comment stay as they were in
  // the file.
  EXPECT_EQ(main.Page.Networks()[0].Lines[0].Comments, std::vector<std::wstring>{L""});
  EXPECT_EQ(main.Page.Networks()[0].Lines[0].Operands, std::vector<std::wstring>{L"I0.2"});
  EXPECT_EQ(main.Comment, L"old main");
}
