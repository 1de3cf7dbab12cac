#include "core/project/environment_loader.h"

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/env/program_paths.h"
#include "core/program/ladder_metrics.h"
#include "core/project/project.h"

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

void LoadEnvironment(ProjectEnvironment& env) { LoadEnvironment(env, GetProgramDirectory()); }

void LoadEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory) {
  env.TakeProjectPasswords();
  env.ProjectList.emplace_back();

  env.Config.ReadPlcConfig(programDirectory + L"/" + kPlcConfigFileName);
  env.ApplyConfiguredLanguage();

  const std::wstring catalog = programDirectory + L"/Orvisto";
  std::vector<std::wstring> folders;
  ListSubdirectories(folders, catalog);
  for (const std::wstring& folder : folders) {
    PlcType& type = env.PlcTypeCatalog.emplace_back();
    ReadPlcType(type, folder + L"/PlcType.xml");
  }
  if (env.PlcTypeCatalog.empty()) throw MakeLogicError(MissingCatalogDetail(catalog));

  if (!SelectPlcType(env, env.Config.PlcName)) env.Config.PlcName = env.PlcTypeCatalog.front().Name();
}

void SaveEnvironment(ProjectEnvironment& env) { SaveEnvironment(env, GetProgramDirectory()); }

void SaveEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory) {
  if (!env.ProjectList.empty()) env.ProjectList.pop_back();
  env.Config.WritePlcConfig(programDirectory + L"/" + kPlcConfigFileName);
}

bool SelectPlcType(ProjectEnvironment& env, const std::wstring& name) {
  for (PlcType& type : env.PlcTypeCatalog) {
    if (type.Name() != name) continue;
    if (env.ProjectList.empty()) throw ExceptionLogicError();
    env.Config.PlcName = name;
    Project& project = env.ProjectList.back();
    project.Type = &type;
    AssignInstructionLibrary(project.Instructions, type.Instructions);
    AssignMemoryAreaManager(project.MemoryAreas, type.MemoryAreas);
    SetLadderMetrics(env.Config.ViewZoom, type.IsFxMode());
    return true;
  }
  return false;
}

TypeSelectionGuard::TypeSelectionGuard(ProjectEnvironment& env, const PlcType* restoredType)
    : env_(env), plcName_(env.Config.PlcName), restoredType_(restoredType) {}

TypeSelectionGuard::~TypeSelectionGuard() { Restore(); }

void TypeSelectionGuard::Restore() {
  if (done_) return;
  done_ = true;
  env_.Config.PlcName = plcName_;
  if (restoredType_ != nullptr) SetLadderMetrics(env_.Config.ViewZoom, restoredType_->IsFxMode());
}

void AssignInstructionLibrary(InstructionLibrary& target, const InstructionLibrary& source) { target = source; }

void AssignMemoryAreaManager(MemoryAreaManager& target, const MemoryAreaManager& source) { target = source; }

}  // namespace Brenno
