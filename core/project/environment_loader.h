// Start-up and exit of the environment: reading the configuration and the PLC type catalog,
// selecting the configured type, and writing the configuration back.
#pragma once

#include <string>

#include "core/project/project_environment.h"

namespace Brenno {

// Fills a freshly built environment from the program directory: the configuration file
// (SettingsFileToRead), then every sub-folder of "Orvisto" in name order, then the configured PLC
// type. A folder without a "PlcType.xml" holds no type and is passed over; a type that cannot be
// read whole is left out. When the catalog holds no type of the configured name read whole, the
// first type stands in for it and the environment keeps the configured name (KeptPlcName); an
// empty name chose no type, and the first type is then taken without a word. Once the types are
// read, one warning box names each type left out with its folder, the file at fault and its row,
// then the type the workbench started with instead of the configured one (missing from the
// installation, or not read), and what to do. A fault of the configuration file throws and ends
// the start-up, and so does a catalog with no type read whole: the logic error with
// MissingCatalogDetail when no folder holds a type, else one naming the types left out.
void LoadEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory);
void LoadEnvironment(ProjectEnvironment& env);

// The configuration file a start reads: this user's own copy (kPlcConfigFileName in
// UserSettingsFolder) once there is one, else the program directory's. The own copy wins because
// it is made only when the program directory cannot keep this user's settings, and then holds
// them as the user last left them; the program directory's copy serves the users without one.
std::wstring SettingsFileToRead(const std::wstring& programDirectory);

// The detail of the logic error of a start without its catalog, in the current language: the
// folder looked for and what to do.
std::wstring MissingCatalogDetail(const std::wstring& catalogFolder);

// Drops the current project and writes the configuration file back where SettingsFileToRead
// says, with the type the environment keeps (KeptPlcName) when it keeps one. When the program directory's copy cannot be written, the file goes to this user's own
// copy (its folder made when missing), which later starts read. Throws
// ExceptionSaveSettingsError naming every place tried and why when none took the file.
void SaveEnvironment(ProjectEnvironment& env, const std::wstring& programDirectory);
void SaveEnvironment(ProjectEnvironment& env);

// Makes the named catalog type the current project's type (exact, case-sensitive match): the
// project gets copies of the type's libraries and the ladder metrics follow the type. False and
// no change when no type has that name.
bool SelectPlcType(ProjectEnvironment& env, const std::wstring& name);

// SelectPlcType for a command that cannot go on without the type: when no type has that name,
// throws ExceptionInitPlcTypeError whose detail names the type the project needs, says that this
// installation lacks it, lists the types it has and what to do.
void SelectPlcTypeOrThrow(ProjectEnvironment& env, const std::wstring& name);

// What selecting a PLC type changes outside the newest project: the configured type name (and the
// name kept for a type left out at the start) and the ladder metrics. A command that selects a
// type for the project it builds takes this first; unless the command commits, they are put back
// for `restoredType`, the type of the project that is current again when the command fails (by
// Restore, or at the latest when the guard goes).
class TypeSelectionGuard {
 public:
  TypeSelectionGuard(ProjectEnvironment& env, const PlcType* restoredType);
  ~TypeSelectionGuard();
  TypeSelectionGuard(const TypeSelectionGuard&) = delete;
  TypeSelectionGuard& operator=(const TypeSelectionGuard&) = delete;

  // Keeps what the command selected. A type other than the one in use is the user's new choice:
  // the configuration no longer keeps a type left out at the start.
  void Commit();
  void Restore();

 private:
  ProjectEnvironment& env_;
  std::wstring plcName_;
  std::wstring keptPlcName_;
  const PlcType* restoredType_;
  bool done_ = false;
};

// A project's library once the project is dropped: kept (at most two) for the next project of its
// type, which SelectPlcType then makes from it with only the subroutine entries copied again.
void KeepSpareLibrary(ProjectEnvironment& env, InstructionLibrary& library);
void AssignMemoryAreaManager(MemoryAreaManager& target, const MemoryAreaManager& source);

}  // namespace Brenno
