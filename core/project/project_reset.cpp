/*
 * Runs the fixed step sequences that fit a project to its PLC type: reset the indexes, tables and
 * default program blocks, fill initial working pages, or fit carried pages and upgrade rows
 * according to the level they were saved with.
 */
#include "core/project/project_reset.h"

#include "core/env/exception_error.h"
#include "core/env/plc_type.h"
#include "core/program/online_cache.h"
#include "core/project/cross_reference.h"
#include "core/project/data_block_table.h"
#include "core/project/program_upgrade.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "core/project/system_block_table.h"

namespace Brenno {

void ResetProjectForType(Project& project) {
  ResetCrossReferIndex(project.CrossReferences);
  RebuildOnlineCache(project.Online, project.MemoryAreas);
  ResetSymbolTable(project.Symbols);
  ResetDataBlockTable(project.DataBlocks);
  BuildSystemReferencePages(project.SystemBlocks);
  // The tables above are rebuilt without the type, but the program's default blocks need the
  // type's description, so an untyped project throws here with the tables already reset.
  if (project.Type == nullptr) throw ExceptionLogicError();
  project.Program.CreateDefaultBlocks(project.Type->Description.ProgramBlock, project.Symbols.Sizes,
                                      project.Instructions.ReservedNames);
  ResetStatusChart(project.StatusChart);
}

void FillDefaultProject(Project& project) {
  FillDefaultSymbolTables(project.Symbols);
  FillDefaultDataBlocks(project.DataBlocks);
  CopyDefaultSystemPages(project.SystemBlocks);
  project.Program.FillDefaultProgramBlocks();
  FillDefaultStatusCharts(project.StatusChart);
}

std::vector<ProgramBlockCut> NormalizeProjectForType(Project& project, int inLineLevel) {
  // Level 0 runs every upgrade; level 1 skips the data-block and program upgrades but still
  // rewrites constant-named operands; level 2 or more skips all three, and cuts are collected
  // before UpgradeProgramToType runs.
  const bool inLine = inLineLevel >= 1;
  NormalizeSymbolTable(project.Symbols);
  if (!inLine) UpgradeDataBlocksToType(project);
  NormalizeDataBlocks(project.DataBlocks);
  CheckSystemPagesCompatible(project.SystemBlocks);
  std::vector<ProgramBlockCut> cuts = project.Program.NormalizeProgramBlocks(project.Symbols.Sizes);
  if (!inLine) UpgradeProgramToType(project);
  if (inLineLevel < 2) UpgradeConstantNamedOperands(project);
  NormalizeStatusChart(project.StatusChart);
  return cuts;
}

}  // namespace Brenno
