// Start-up and exit of the environment: reading the configuration and the PLC type catalog,
// selecting the configured type, and writing the configuration back.
#pragma once

#include <string>

#include "core/project/project_environment.h"

namespace Brenno {

// Fills a freshly built environment from the program directory: "Orvisto.xml", then every
// sub-folder of "Orvisto" in name order, then the configured PLC type (the first type when the
// configured name is not in the catalog). Any failure throws and ends the start-up.
// A missing catalog (no type folder in "Orvisto") throws the logic error with
// MissingCatalogDetail.
void LoadEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory);
void LoadEnvironment(ProjectEnvironment& env);

// The detail of the logic error of a start without its catalog, in the current language: the
// folder looked for and what to do.
std::wstring MissingCatalogDetail(const std::wstring& catalogFolder);

// Drops the current project and writes the configuration file back.
void SaveEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory);
void SaveEnvironment(ProjectEnvironment& env);

// Makes the named catalog type the current project's type (exact, case-sensitive match): the
// project gets copies of the type's libraries and the ladder metrics follow the type. False and
// no change when no type has that name.
bool SelectPlcType(ProjectEnvironment& env, const std::wstring& name);

// What selecting a PLC type changes outside the newest project: the configured type name and the
// ladder metrics. A command that selects a type for the project it builds takes this first; unless
// the command commits, they are put back for `restoredType`, the type of the project that is
// current again when the command fails (by Restore, or at the latest when the guard goes).
class TypeSelectionGuard {
 public:
  TypeSelectionGuard(ProjectEnvironment& env, const PlcType* restoredType);
  ~TypeSelectionGuard();
  TypeSelectionGuard(const TypeSelectionGuard&) = delete;
  TypeSelectionGuard& operator=(const TypeSelectionGuard&) = delete;

  void Commit() { done_ = true; }
  void Restore();

 private:
  ProjectEnvironment& env_;
  std::wstring plcName_;
  const PlcType* restoredType_;
  bool done_ = false;
};

void AssignInstructionLibrary(InstructionLibrary& target, const InstructionLibrary& source);
void AssignMemoryAreaManager(MemoryAreaManager& target, const MemoryAreaManager& source);

}  // namespace Brenno
