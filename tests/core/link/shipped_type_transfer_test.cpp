// A program of the kind a user writes first, on the shipped type as it ships (its own list of
// supported command codes and frame size): timers, counters, integer and real math, moves, a
// FOR/NEXT loop, a subroutine, an interrupt routine attached to an event and the Ethernet
// exchange with a dotted address. It compiles, downloads to the simulated PLC and uploads back
// into a project that compiles into the same image.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/compiler/block_compilers.h"
#include "core/compiler/image_stamp_compiler.h"
#include "core/link/image_stamp_pages.h"
#include "core/link/comm_port.h"
#include "core/link/download_job.h"
#include "core/link/online_monitor.h"
#include "core/link/upload_job.h"
#include "core/project/data_block_table.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "core/project/system_block_table.h"
#include "core/link/link_commands.h"
#include "link_test_support.h"
#include "support/previous_release_images.h"
#include "support/shipped_catalog.h"
#include "transfer_test_support.h"

using namespace Brenno;
using testsupport::SimulatedPlc;

namespace {

// Networks in the text form of the clipboard and the .pmw import: "NETWORK" opens each one.
std::wstring Networks(const std::vector<std::vector<std::wstring>>& networks) {
  std::wstring text;
  for (const auto& lines : networks) {
    text += L"NETWORK\r\n";
    for (const std::wstring& line : lines) text += line + L"\r\n";
  }
  return text;
}

class ShippedTypeTransfer : public ::testing::Test {
 protected:
  explicit ShippedTypeTransfer(const char* type = testsupport::kShippedFxMode0Type) : shipped_(type, kLanguageEnglish) {
    AppEnvironment& env = shipped_.Env();
    env.Config.SymbolicAddr = 0;
    env.Config.LinkPortPath = kSimulatorPipeName;
    env.Port.PipeSocketPath = plc_.SocketPath();
    env.Config.LinkStation = 1;
    env.Config.LinkTimeWaitReceive = 300;
    env.Port.ResendPauseMs = 10;
    env.Link.RetryPauseMs = 10;
    InstallImageStampCompiler();
    Project& project = CurrentProject();
    FillDefaultSymbolTables(project.Symbols);
    FillDefaultDataBlocks(project.DataBlocks);
    CopyDefaultSystemPages(project.SystemBlocks);
    project.Program.FillDefaultProgramBlocks();
    FillDefaultStatusCharts(project.StatusChart);
    plc_.WithMemory([&](SimulatedPlc::Memory& m) {
      for (const auto& [key, page] : project.SystemBlocks.Working) m.SystemPages[static_cast<uint32_t>(key)] = {};
    });
  }
  ~ShippedTypeTransfer() override { SetImageCompiler(nullptr); }

  // The PLC holds the data pages and the program of the image (and no system page).
  void HoldInPlc(const BinaryImage& image) {
    plc_.WithMemory([&](SimulatedPlc::Memory& m) {
      m.SystemPages.clear();
      m.DataBlocks.clear();
      for (const auto& [key, words] : image.DataPages) m.DataBlocks[static_cast<uint32_t>(key)] = WordsToBytes(words);
      m.Constants = WordsToBytes(image.ProgramConsts);
      for (const auto& [key, words] : image.ProgramArguments) m.Arguments[FoldProgramPageKey(key)] = WordsToBytes(words);
      for (const auto& [key, words] : image.ProgramInstructions) {
        m.Instructions[FoldProgramPageKey(key)] = WordsToBytes(words);
      }
    });
  }

  void Load(int key, const std::vector<std::vector<std::wstring>>& networks) {
    ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
    page.ViewState.ViewMode = kViewModeStl;
    std::wstring text = Networks(networks);
    page.LoadFromText(L"\r\n", text);
    ASSERT_EQ(page.NetworkCount(), static_cast<int>(networks.size()));
  }

  testsupport::ShippedEnvironment shipped_;
  // The PLC serves frames of the type's own size.
  SimulatedPlc plc_{linktest::SimOptions(SimulatedPlc::Transport::kUnixSocket, 200)};
  linktest::RecordingLinkUi linkUi_;
  transfertest::RecordingUi ui_;
};

TEST_F(ShippedTypeTransfer, FirstProgramCompilesDownloadsAndUploadsBack) {
  ProgramBlock& program = CurrentProject().Program;
  const int interrupt = program.AddInterrupt();
  ASSERT_GE(interrupt, 0);
  CurrentProject().Program.ViewMode = kViewModeStl;
  Load(0, {
              {L"LD SM0.1", L"ATCH " + std::to_wstring(interrupt) + L", 10"},
              {L"ENI"},
              {L"LD I0.0", L"TON T37, +100"},
              {L"LD T37", L"LD I0.1", L"CTU C0, +10"},
              {L"LD I0.2", L"LD I0.3", L"LD I0.4", L"CTUD C1, +5"},
              {L"LDW>= C1, +3", L"AN M0.0", L"= Q0.0"},
              {L"LD I0.5", L"+I VW0, +7, VW2"},
              {L"LD I0.5", L"*R VD10, 1.5, VD14"},
              {L"LD I0.6", L"MOVD &VB100, VD20"},
              {L"LD SM0.0", L"FOR VW30, +1, +10"},
              {L"LD SM0.0", L"INCW VW32, VW32"},
              {L"NEXT"},
              {L"LD I0.7", L"SBR0"},
              {L"LD I1.0", L"EXIO 192.168.1.5, VB200"},
          });
  Load(0x10000, {{L"LD SM0.0", L"MOVR 2.5, VD40"}, {L"LD I1.1", L"CRET"}});
  Load(interrupt, {{L"LD SM0.0", L"INCD VD50, VD50"}, {L"LD I1.2", L"CRETI"}});

  const BinaryImage original = transfertest::EncodeCurrent();
  ASSERT_FALSE(original.ProgramConsts.empty());
  // The address went in with its first number in the most significant byte.
  EXPECT_NE(std::find(original.ProgramConsts.begin(), original.ProgramConsts.end(), 0xC0A80105u),
            original.ProgramConsts.end());

  DownloadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_EQ(plc_.MemorySnapshot().Resets, 1);
  // No request the type does not support reached the PLC, and none was refused.
  for (const SimulatedPlc::Request& request : plc_.Requests()) EXPECT_NE(request.Code, SimulatedPlc::kRefusalCode);

  const Project* before = &CurrentProject();
  UploadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_NE(&CurrentProject(), before);
  EXPECT_EQ(transfertest::EncodeCurrent(), original);
  EXPECT_EQ(CurrentProject().Program.GetProgramPage(0).NetworkCount(), 14);
  EXPECT_EQ(CurrentProject().Program.GetProgramPage(interrupt).NetworkCount(), 2);
}

// The FX type the same way: contacts, timer and counter coils, moves, math with index
// registers, digit groups, a jump and a subroutine call.
class ShippedFxTypeTransfer : public ShippedTypeTransfer {
 protected:
  ShippedFxTypeTransfer() : ShippedTypeTransfer("CPU-Feldrin-FX") {}

  // Each statement stands in the main program of the current project.
  static void ExpectInMainProgram(const std::vector<const wchar_t*>& expected) {
    std::vector<std::wstring> statements;
    for (const Network& network : CurrentProject().Program.GetProgramPage(0).Networks()) {
      for (const StlLine& line : network.Lines) {
        std::wstring text;
        FormatStlLine(line, text);
        statements.push_back(text);
      }
    }
    for (const wchar_t* statement : expected) {
      EXPECT_NE(std::find(statements.begin(), statements.end(), statement), statements.end())
          << platform::ToUtf8Lossy(statement);
    }
  }
};

TEST_F(ShippedFxTypeTransfer, ProgramCompilesDownloadsAndUploadsBack) {
  CurrentProject().Program.ViewMode = kViewModeStl;
  Load(0, {
              {L"LD X000", L"OUT T0 K50"},
              {L"LD T0", L"OUT C0 K10"},
              {L"LD C0", L"ANI X001", L"OUT Y000"},
              {L"LD M8000", L"MOV K4X000 D10"},
              {L"LD X002", L"ADD D10 K100Z1 D20V2"},
              {L"LDP X003", L"CJ P1"},
              {L"LD X004", L"CALL P2"},
          });
  const BinaryImage original = transfertest::EncodeCurrent();
  DownloadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  for (const SimulatedPlc::Request& request : plc_.Requests()) EXPECT_NE(request.Code, SimulatedPlc::kRefusalCode);
  UploadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_EQ(transfertest::EncodeCurrent(), original);
  EXPECT_EQ(CurrentProject().Program.GetProgramPage(0).NetworkCount(), 7);
}

// A PLC that an earlier release programmed uploads: its every-instruction program, with the forms
// that release wrote and this one compiles otherwise or refuses, becomes the project.
TEST_F(ShippedFxTypeTransfer, AProgramOfAnEarlierReleaseUploads) {
  const testsupport::ImageFile file = testsupport::ReadImageFile("fx_35851e0");
  HoldInPlc(file.image);
  const Project* before = &CurrentProject();
  UploadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_NE(&CurrentProject(), before);
  ExpectInMainProgram({L"OUT  C200, D10", L"PLSY  K1000, D0, Y000Z1", L"SPD  X000Z1, K100, D0"});
}

// A PLC that 35851e0 programmed with data rows at the ends of every region, and instructions on
// their addresses, uploads: D4000 to D4095 among them, which that release wrote in the first
// region of the data registers.
TEST_F(ShippedFxTypeTransfer, DataRowsOfAnEarlierReleaseUpload) {
  const testsupport::ImageFile file = testsupport::ReadImageFile("fx_35851e0_regions");
  ASSERT_FALSE(file.image.DataPages.empty());
  HoldInPlc(file.image);
  UploadThreadProc(shipped_.Env());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  std::vector<std::string> rows;
  for (const auto& [key, page] : CurrentProject().DataBlocks.Working) {
    for (size_t n = 0; n < page.Rows.size(); ++n) {
      const DataRow& row = page.Rows[n];
      EXPECT_EQ(row.CheckFlags, kDataRowComplete) << platform::ToUtf8Lossy(row.Address);
      rows.push_back("data " + std::to_string(key) + " " + std::to_string(n) + " " + std::to_string(row.Type) + " " +
                     platform::ToUtf8Lossy(row.Address) + " " + platform::ToUtf8Lossy(row.Value));
    }
  }
  std::vector<std::string> held;
  std::copy_if(file.program.begin(), file.program.end(), std::back_inserter(held),
               [](const std::string& line) { return line.rfind("data ", 0) == 0; });
  EXPECT_EQ(rows, held);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "data 0 36 2 D4000 H0000"), rows.end());
  ExpectInMainProgram({L"OUT  T0, D4000", L"OUT  T0, D4095", L"DCMP  D4001, K8X000, Y000"});
}

// An upload that meets an instruction it cannot read fails and says where, in the language of
// the workbench: the page, the network (counted from 0 as the editor shows it), the operand it
// cannot read and the words of the instruction. The open project stays as it was.
TEST_F(ShippedFxTypeTransfer, AnUnreadableInstructionIsNamedAndTheProjectStays) {
  testsupport::ImageFile file = testsupport::ReadImageFile("fx_35851e0");
  std::vector<uint32_t>& main = file.image.ProgramInstructions.at(0);
  // PLSY K1000, D0 with a data register where its output stands (Y000Z1 in the image), and an
  // instruction code that no instruction has.
  const std::vector<uint32_t> plsy = {0x0082001Du, 0x00200988u, 0x00000588u, 0x00001081u};
  const auto output = std::search(main.begin(), main.end(), plsy.begin(), plsy.end());
  ASSERT_NE(output, main.end());
  output[3] = 0x00000588u;
  main.insert(main.end(), {4u, 0x7FFF0005u});
  HoldInPlc(file.image);

  Load(0, {{L"LD X000", L"OUT Y000"}});
  AppEnvironment& env = shipped_.Env();
  env.ProjectPath = L"/tmp/open.lqw";
  env.Modified = false;
  const Project* before = &CurrentProject();
  const BinaryImage original = transfertest::EncodeCurrent();
  const int last = static_cast<int>(std::count(main.begin(), main.end(), 4u)) - 1;
  const struct {
    int language;
    std::wstring message;
  } cases[] = {
      {kLanguageEnglish,
       L"Parse Binary Error"
       L"\r\n  MAIN (INT0), NETWORK 388: Parse Program Block (Instruction) Error"
       L"\r\n  PLSY D D0 is a word of D0 ~ D4095, which the instruction does not take (operand word 00000588)"
       L"\r\n  instruction words 0082001D 00200988 00000588 00000588"
       L"\r\n  MAIN (INT0), NETWORK " + std::to_wstring(last) + L": Parse Program Block (Instruction) Error"
       L"\r\n  instruction words 7FFF0005"},
      {kLanguageChinese,
       L"解析数据错误"
       L"\r\n  MAIN (INT0)，网络 388：解析程序块(指令)错误"
       L"\r\n  PLSY D D0 为 D0 ~ D4095 中的字，该指令不取此操作数（操作数字 00000588）"
       L"\r\n  指令字 0082001D 00200988 00000588 00000588"
       L"\r\n  MAIN (INT0)，网络 " + std::to_wstring(last) + L"：解析程序块(指令)错误"
       L"\r\n  指令字 7FFF0005"},
  };
  for (const auto& c : cases) {
    SetCurrentLanguage(c.language);
    ui_.Messages.clear();
    UploadThreadProc(env);
    EXPECT_EQ(ui_.Messages, std::vector<std::wstring>{c.message});
    ASSERT_EQ(env.ProjectList.size(), 1u);
    EXPECT_EQ(&CurrentProject(), before);
    EXPECT_EQ(transfertest::EncodeCurrent(), original);
    EXPECT_EQ(env.ProjectPath, L"/tmp/open.lqw");
    EXPECT_FALSE(env.Modified.load());
  }
}

}  // namespace
