/*
 * Keeps the installed environment's project list, whose last entry is the current project:
 * projects are appended at the back, the newest is dropped outright, and the oldest goes to the
 * environment's Dropped holder once its instruction library is offered to KeepSpareLibrary. Each
 * call throws ExceptionLogicError when no environment is installed.
 */
#include "core/project/project_list.h"

#include <string>

#include "core/project/project_environment.h"
#include "core/project/environment_loader.h"
#include "core/env/exception_error.h"
#include "core/env/plc_type.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

ProjectEnvironment& Environment() {
  ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr) throw ExceptionLogicError();
  return *environment;
}

}  // namespace

void PushDefaultProject() { Environment().ProjectList.emplace_back(); }

void PushProjectOfSameType() {
  ProjectEnvironment& environment = Environment();
  // The type is read before the append, because afterwards back() is the fresh project; an empty
  // list or an untyped last project ends in ExceptionInitPlcTypeError.
  const PlcType* type = environment.ProjectList.empty() ? nullptr : environment.ProjectList.back().Type;
  const std::wstring name = type != nullptr ? type->Name() : std::wstring();
  environment.ProjectList.emplace_back();
  if (type == nullptr || !SelectPlcType(environment, name)) throw ExceptionInitPlcTypeError();
}

void DropNewestProject() {
  ProjectEnvironment& environment = Environment();
  if (!environment.ProjectList.empty()) environment.ProjectList.pop_back();
}

void DropOldestProject() {
  ProjectEnvironment& environment = Environment();
  if (environment.ProjectList.empty()) return;
  KeepSpareLibrary(environment, environment.ProjectList.front().Instructions);
  environment.Dropped.Take(environment.ProjectList, environment.ProjectList.begin());
}

void WaitForDroppedProjects() { Environment().Dropped.Wait(); }

}  // namespace Brenno
