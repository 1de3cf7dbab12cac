#include "core/project/environment_loader.h"

#include <algorithm>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/env/program_paths.h"
#include "core/project/message_box.h"
#include "core/program/ladder_metrics.h"
#include "core/project/project.h"
#include "platform/file_util.h"

namespace Brenno {

std::wstring MissingCatalogDetail(const std::wstring& catalogFolder) {
  // The catalog comes only with the installation: the user is told where it was looked for and
  // that installing again brings it back.
  return PickText(L"\r\n  Folder \"Orvisto\" is Empty!\r\n  No PLC type was found in \"",
                  L"\r\n  文件夹 \"Orvisto\" 为空!\r\n  在 \"") +
         catalogFolder +
         PickText(L"\".\r\n  Install the workbench again to restore its PLC types.",
                  L"\" 中没有找到 PLC 类型。\r\n  请重新安装本工作台以恢复其 PLC 类型。");
}

namespace {

// A catalog folder whose type could not be read whole, and its error.
struct LeftOutType {
  std::wstring Folder;
  ExceptionError Error;
};

// The line on the type a start took because the configured one was not in the catalog whole:
// missing from it, or not read (among the types left out, or missing).
std::wstring StandInTypeText(const std::wstring& chosen, const std::wstring& started, bool missing) {
  return PickText(L"The PLC type \"", L"设置中选择的 PLC 类型 \"") + chosen +
         (missing ? PickText(L"\" chosen in the settings is missing from this installation", L"\" 不在本安装中")
                  : PickText(L"\" chosen in the settings could not be read", L"\" 无法读取")) +
         PickText(L": the workbench started with the PLC type \"", L"：工作台已改用 PLC 类型 \"") + started +
         PickText(L"\" instead.", L"\" 启动。");
}

// One line per type left out, naming its folder, the file at fault and the row; the line on the
// type that stands in for the configured one (`standIn`, none when empty); then what to do. The
// English text adds each error's own message beneath.
std::wstring LeftOutTypesText(const std::vector<LeftOutType>& leftOut, const std::wstring& standIn,
                              const std::wstring& lineBreak) {
  std::wstring text;
  for (const LeftOutType& type : leftOut) {
    const std::wstring& file = type.Error.SourceFile().empty() ? type.Folder : type.Error.SourceFile();
    const unsigned long row = type.Error.SourceRow();
    text += lineBreak + PickText(L"The PLC type in \"", L"文件夹 \"") + type.Folder +
            PickText(L"\" was left out: \"", L"\" 中的 PLC 类型未载入：\"") + file + L"\"" +
            (row != 0 ? PickText(L" is damaged at row ", L" 第 ") + std::to_wstring(row) + PickText(L".", L" 行已损坏。")
                      : PickText(L" is missing or damaged.", L" 缺失或已损坏。"));
  }
  if (!standIn.empty()) text += lineBreak + standIn;
  text += lineBreak + PickText(L"Install the workbench again to restore its PLC types.", L"请重新安装本工作台以恢复其 PLC 类型。");
  if (CurrentLanguage() != kLanguageChinese) {
    for (const LeftOutType& type : leftOut) text += lineBreak + lineBreak + type.Error.Message();
  }
  return text;
}

// This user's own copy of the configuration file; empty when the user has no settings folder.
std::wstring OwnSettingsFile() {
  const std::wstring folder = UserSettingsFolder();
  return folder.empty() ? std::wstring() : platform::JoinPath(folder, kPlcConfigFileName);
}

}  // namespace

std::wstring SettingsFileToRead(const std::wstring& programDirectory) {
  const std::wstring own = OwnSettingsFile();
  return !own.empty() && platform::FileExists(own) ? own : platform::JoinPath(programDirectory, kPlcConfigFileName);
}

void LoadEnvironment(ProjectEnvironment& env) { LoadEnvironment(env, GetProgramDirectory()); }

void LoadEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory) {
  env.TakeProjectPasswords();
  env.ProjectList.emplace_back();

  env.Config.ReadPlcConfig(SettingsFileToRead(programDirectory));
  env.ApplyConfiguredLanguage();

  const std::wstring catalog = programDirectory + L"/Orvisto";
  std::vector<std::wstring> folders;
  ListSubdirectories(folders, catalog);
  std::vector<LeftOutType> leftOut;
  for (const std::wstring& folder : folders) {
    const std::wstring description = folder + L"/PlcType.xml";
    // A folder without a description holds no type (a backup a user made, a stray folder).
    if (!platform::FileExists(description) && !platform::FolderExists(description)) continue;
    PlcType& type = env.PlcTypeCatalog.emplace_back();
    try {
      ReadPlcType(type, description);
    } catch (const ExceptionError& error) {
      // The types read whole still start; this one is told.
      env.PlcTypeCatalog.pop_back();
      leftOut.push_back({folder, error});
    }
  }
  if (env.PlcTypeCatalog.empty()) {
    throw MakeLogicError(leftOut.empty() ? MissingCatalogDetail(catalog) : LeftOutTypesText(leftOut, {}, L"\r\n  "));
  }

  std::wstring standIn;
  if (!SelectPlcType(env, env.Config.PlcName)) {
    // The first type stands in; the user's choice is kept, told, and comes back once the type is
    // installed again.
    const std::wstring chosen = env.Config.PlcName;
    env.Config.PlcName = env.PlcTypeCatalog.front().Name();
    if (!chosen.empty()) {
      env.KeptPlcName = chosen;
      standIn = StandInTypeText(chosen, env.Config.PlcName, leftOut.empty());
    }
  }
  if (!leftOut.empty() || !standIn.empty()) {
    MessageBoxOk(LeftOutTypesText(leftOut, standIn, L"\r\n").substr(2), kMessageIconWarning);
  }
}

void SaveEnvironment(ProjectEnvironment& env) { SaveEnvironment(env, GetProgramDirectory()); }

void SaveEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory) {
  if (!env.ProjectList.empty()) env.ProjectList.pop_back();
  // The type the user chose, while another one stands in for it.
  PlcConfig settings = env.Config;
  if (!env.KeptPlcName.empty()) settings.PlcName = env.KeptPlcName;
  std::vector<SettingsRefusal> refusals;
  const auto written = [&](const std::wstring& path) {
    platform::FileWriteFailure failure;
    if (settings.TryWritePlcConfig(path, failure)) return true;
    refusals.push_back({path, failure});
    return false;
  };
  // The file goes back where the start read it. The program directory's copy serves every user
  // who has none of their own; a user whose settings it cannot keep gets a copy of their own, which
  // from then on is the one read.
  const std::wstring read = SettingsFileToRead(programDirectory);
  if (written(read)) return;
  const std::wstring own = OwnSettingsFile();
  if (!own.empty() && read != own) {
    platform::FileWriteFailure failure;
    if (platform::MakeUserFolder(UserSettingsFolder(), failure.Errno)) {
      if (written(own)) return;
    } else {
      failure.What = platform::FileWriteFailure::System;
      refusals.push_back({own, failure});
    }
  }
  throw ExceptionSaveSettingsError(SettingsNotSavedDetail(refusals));
}

bool SelectPlcType(ProjectEnvironment& env, const std::wstring& name) {
  for (PlcType& type : env.PlcTypeCatalog) {
    if (type.Name() != name) continue;
    if (env.ProjectList.empty()) throw ExceptionLogicError();
    env.Config.PlcName = name;
    Project& project = env.ProjectList.back();
    project.Type = &type;
    if (project.Instructions.CopiedFrom != &type.Instructions) {
      const auto spare = std::find_if(env.SpareLibraries.begin(), env.SpareLibraries.end(),
                                      [&](const InstructionLibrary& l) { return l.CopiedFrom == &type.Instructions; });
      if (spare != env.SpareLibraries.end()) {
        project.Instructions = std::move(*spare);
        env.SpareLibraries.erase(spare);
      }
    }
    CopyInstructionLibrary(project.Instructions, type.Instructions);
    AssignMemoryAreaManager(project.MemoryAreas, type.MemoryAreas);
    SetLadderMetrics(env.Config.ViewZoom, type.IsFxMode());
    return true;
  }
  return false;
}

void SelectPlcTypeOrThrow(ProjectEnvironment& env, const std::wstring& name) {
  const std::wstring wanted = name;  // may be the configured name that selecting overwrites
  if (SelectPlcType(env, wanted)) return;
  std::wstring installed;
  for (const PlcType& type : env.PlcTypeCatalog) installed += (installed.empty() ? L"\"" : L", \"") + type.Name() + L"\"";
  throw ExceptionInitPlcTypeError(
      PickText(L"\r\n  The project needs the PLC type \"", L"\r\n  该项目需要 PLC 类型 \"") + wanted +
      PickText(L"\", which is missing from this installation.\r\n  Installed PLC types: ",
               L"\"，但本安装中没有该类型。\r\n  已安装的 PLC 类型: ") +
      installed +
      PickText(L".\r\n  Install the workbench again to restore its PLC types.",
               L"。\r\n  请重新安装本工作台以恢复其 PLC 类型。"));
}

TypeSelectionGuard::TypeSelectionGuard(ProjectEnvironment& env, const PlcType* restoredType)
    : env_(env), plcName_(env.Config.PlcName), keptPlcName_(env.KeptPlcName), restoredType_(restoredType) {}

TypeSelectionGuard::~TypeSelectionGuard() { Restore(); }

void TypeSelectionGuard::Commit() {
  done_ = true;
  if (env_.Config.PlcName != plcName_) env_.KeptPlcName.clear();
}

void TypeSelectionGuard::Restore() {
  if (done_) return;
  done_ = true;
  env_.Config.PlcName = plcName_;
  env_.KeptPlcName = keptPlcName_;
  if (restoredType_ != nullptr) SetLadderMetrics(env_.Config.ViewZoom, restoredType_->IsFxMode());
}

void KeepSpareLibrary(ProjectEnvironment& env, InstructionLibrary& library) {
  if (library.CopiedFrom == nullptr) return;
  if (env.SpareLibraries.size() >= 2) env.SpareLibraries.erase(env.SpareLibraries.begin());
  env.SpareLibraries.push_back(std::move(library));
  library.CopiedFrom = nullptr;
}

void AssignMemoryAreaManager(MemoryAreaManager& target, const MemoryAreaManager& source) { target = source; }

}  // namespace Brenno
