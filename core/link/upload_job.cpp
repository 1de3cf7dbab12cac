#include "core/link/upload_job.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/block_report.h"
#include "core/compiler/instruction_words.h"
#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/link/comm_state.h"
#include "core/link/download_job.h"
#include "core/link/link_commands.h"
#include "core/link/link_request.h"
#include "core/link/monitor_ui.h"
#include "core/program/compile_report.h"
#include "core/project/environment_loader.h"
#include "core/project/project.h"
#include "core/project/project_list.h"
#include "core/project/project_reset.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"

namespace Brenno {

namespace {
constexpr size_t kImageStampSize = 6;
}  // namespace

void DecodeImageIntoCurrentProject(BinaryImage image, bool withStamps) {
  Project& project = CurrentProject();
  ResetProjectForType(project);
  const auto first = image.SystemPages.find(1);
  const auto reference = project.SystemBlocks.Reference.find(1);
  if (withStamps && first != image.SystemPages.end() && reference != project.SystemBlocks.Reference.end() &&
      first->second.size() == reference->second.Rows.size() + kImageStampSize) {
    first->second.resize(reference->second.Rows.size());
  }
  CompileReport report(false);
  DecodeFailures failures;
  DecodeDataBlocks(report, image, &failures);
  DecodeSystemBlock(report, image, &failures);
  DecodeProgramBlocks(report, image, &failures);
  const int total = report.TotalErrors();
  report.PrintTotal();
  if (total != 0) {
    // The report is silent: the message says which pages and networks did not decode.
    ExceptionParseBinaryError error;
    AppendDecodeFailures(error, failures);
    throw error;
  }
  FillDefaultSymbolTables(project.Symbols);
  FillDefaultStatusCharts(project.StatusChart);
}

namespace {

// The unit password table an upload read from the PLC: the first 128 bytes of its block when the
// block came whole; none when it came short, empty or not at all.
using UploadedPasswordTable = std::optional<std::array<uint8_t, 128>>;

// The commit of every upload. The unit passwords the upload read from the PLC come into the
// environment with the project; an upload that read none gives a project without unit passwords.
// Either way none are entered: every protected unit is locked.
void CommitUpload(AppEnvironment& env, const UploadedPasswordTable& passwords) {
  DropOldestProject();
  env.TakeProjectPasswords(passwords.value_or(std::array<uint8_t, 128>{}));
  env.ProjectPath.clear();
  env.Modified = true;
  MonitorNotify(kNotifyProjectReplaced, 0);
}

}  // namespace

void CommitReplacedProject(AppEnvironment& env) { CommitUpload(env, std::nullopt); }

namespace {

// The password row: the PLC's table, kept apart from the environment until the upload commits. A
// read that fails does not end the upload; it goes on without a table.
UploadedPasswordTable ReadUploadedPasswords(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  std::vector<uint8_t> block;
  bool read = false;
  try {
    read = CmdReadPassword(env, task, settings, block);
  } catch (const ExceptionError&) {
    read = false;
  }
  std::array<uint8_t, 128> table{};
  if (!read || block.size() < table.size()) return std::nullopt;
  std::copy_n(block.begin(), table.size(), table.begin());
  return table;
}

// Steps 3 to 7 of the upload: the transfer table, then the decode into the fresh project.
void RunUploadTransfer(AppEnvironment& env) {
  LinkTask task(true);
  BinaryImage image;
  LinkSettings& settings = env.Link;

  SetTaskStep(task, L"Attach PLC", L"连线PLC", 0, 5);
  CmdAttachPlc(env, task, settings);

  SetTaskStep(task, L"Ask Data Block", L"查询数据块", 10, 15);
  std::vector<uint32_t> keys = CmdListDataBlocks(env, task, settings);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::array<int, 2> range =
        PageStepPercents(15, 15, static_cast<int>(i), static_cast<int>(keys.size()));
    SetTaskStep(task, L"Read Data Page", L"读数据页", range[0], range[1]);
    std::vector<uint32_t> words = CmdReadDataBlock(env, task, settings, keys[i]);
    image.DataPages.emplace(static_cast<int>(keys[i]), std::move(words));
  }
  keys.clear();

  SetTaskStep(task, L"Ask System Block", L"查询系统块", 30, 35);
  keys = CmdListSystemPages(env, task, settings);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::array<int, 2> range =
        PageStepPercents(35, 15, static_cast<int>(i), static_cast<int>(keys.size()));
    SetTaskStep(task, L"Read System Page", L"读系统页", range[0], range[1]);
    std::vector<uint8_t> bytes = CmdReadSystemPage(env, task, settings, keys[i]);
    image.SystemPages.emplace(static_cast<int>(keys[i]), std::move(bytes));
  }
  keys.clear();

  SetTaskStep(task, L"Read Program Constant", L"读程序常数", 50, 55);
  image.ProgramConsts = CmdReadProgramConstants(env, task, settings);

  SetTaskStep(task, L"Ask Program Block", L"查询程序", 55, 60);
  keys = CmdListProgramPages(env, task, settings);
  const int n = static_cast<int>(keys.size());
  for (int i = 0; i < n; ++i) {
    const std::array<int, 2> range = PageStepPercents(60, 15, i, n);
    SetTaskStep(task, L"Read Program Argument", L"读程序参数", range[0], range[1]);
    std::vector<uint32_t> words = CmdReadProgramArguments(env, task, settings, keys[i]);
    image.ProgramArguments.emplace(static_cast<int>(keys[i]), std::move(words));
  }
  for (int i = 0; i < n; ++i) {
    const std::array<int, 2> range = PageStepPercents(75, 15, i, n);
    SetTaskStep(task, L"Read Program Instruction", L"读程序指令", range[0], range[1]);
    std::vector<uint32_t> words = CmdReadProgramInstructions(env, task, settings, keys[i]);
    image.ProgramInstructions.emplace(static_cast<int>(keys[i]), std::move(words));
  }
  keys.clear();

  SetTaskStep(task, L"Detach PLC", L"离线PLC", 90, 95);
  const UploadedPasswordTable passwords = ReadUploadedPasswords(env, task, settings);

  SetTaskStep(task, L"Detach PLC", L"离线PLC", 95, 100);
  CmdDetachPlc(env, task, settings);

  // A PLC without program pages gives the main program and the first subroutine, each of eight
  // empty networks, in the separator word of the type's layout.
  if (image.ProgramInstructions.empty()) {
    const PlcType* type = CurrentProject().Type;
    const uint32_t separator = NetworkSeparatorWord(type != nullptr ? type->Description.FxMode : 0);
    image.ProgramInstructions.emplace(0, std::vector<uint32_t>(8, separator));
    image.ProgramInstructions.emplace(0x10000, std::vector<uint32_t>(8, separator));
  }

  DecodeImageIntoCurrentProject(std::move(image), true);
  CommitUpload(env, passwords);
}

}  // namespace

int UploadThreadProc(AppEnvironment& env) {
  try {
    EnterCommand(env);
  } catch (const ExceptionSwitchError& error) {
    MonitorMessageBoxOk(error.Message(), kIconStop);
    return 0;
  }
  MonitorNotify(kNotifyCommChanged, 0);
  const size_t projectsBefore = env.ProjectList.size();
  TypeSelectionGuard settings(env, projectsBefore != 0 ? env.ProjectList.back().Type : nullptr);
  try {
    PushProjectOfSameType();
    RunUploadTransfer(env);
    settings.Commit();
  } catch (const ExceptionError& error) {
    // Only a project this upload appended is dropped; the previous one is current again.
    if (env.ProjectList.size() > projectsBefore) DropNewestProject();
    settings.Restore();
    MonitorShowError(error.Message());
  } catch (const std::exception&) {
    if (env.ProjectList.size() > projectsBefore) DropNewestProject();
    settings.Restore();
  }
  try {
    LeaveCommand(env);
  } catch (const ExceptionSwitchError& error) {
    MonitorMessageBoxOk(error.Message(), kIconStop);
  }
  MonitorNotify(kNotifyCommChanged, 0);
  return 0;
}

}  // namespace Brenno
