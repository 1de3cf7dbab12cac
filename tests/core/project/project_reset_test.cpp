/*
 * Checks how a project is reset, default-filled and normalised for the PLC type chosen in set-up.
 * A reset must empty every working table, keep the reference pages and set the view back to
 * ladder, and a second reset must change nothing. A default fill must give each table its initial
 * pages, and normalising must keep only pages the type has. Every test starts from
 * ResetProjectForType on the fixture's current project, so no earlier content leaks in.
 */
#include "core/project/project_reset.h"

#include <gtest/gtest.h>

#include "core/project/environment_loader.h"
#include "core/project/cross_reference.h"
#include "core/project/data_block_table.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "core/project/system_block_table.h"
#include "project_env_test_support.h"

using namespace Brenno;
using namespace projecttest;

namespace {

// Fixture that selects type A before each test, so every reference table holds that type's pages.
class ProjectResetTest : public ProjectEnvFixture {
 protected:
  void SetUp() override {
    ProjectEnvFixture::SetUp();
    // A fatal failure here stops set-up, and gtest then skips the test body instead of running it
    // against an unselected type.
    ASSERT_TRUE(SelectPlcType(env_, kTypeA));
  }

  static std::vector<int> KeysOf(const BlockTable& table) { return table.ListBlockPageKeys(); }

  template <class Table>
  static int FirstReferenceKey(const Table& table) {
    // Gives -1 for an empty reference map; otherwise the key of the map's first entry.
    return table.Reference.empty() ? -1 : table.Reference.begin()->first;
  }
};

TEST_F(ProjectResetTest, ResetGivesAnEmptyProjectOfTheTypeAndIsIdempotent) {
  Project& project = Current();
  ResetProjectForType(project);
  FillDefaultProject(project);
  // Leave a cross-reference hit, a row and the statement-list view behind, so the next reset has
  // state to clear.
  project.CrossReferences.SearchHits.push_back(CrossReferUse{MakeStlOperandLocation(0, 0, 0, 0), L"LD", {}, {}});
  project.CrossReferences.Rows.push_back(CrossReferRow{});
  project.Program.ViewMode = kViewModeStl;

  ResetProjectForType(project);
  // Snapshot after one reset; the second reset below must reproduce every compared part of it.
  const Project once = project;
  EXPECT_EQ(project.CrossReferences, CrossReferIndex());
  EXPECT_TRUE(project.Symbols.Working.empty());
  EXPECT_FALSE(project.Symbols.Reference.empty());
  EXPECT_TRUE(project.DataBlocks.Working.empty());
  EXPECT_TRUE(project.SystemBlocks.Working.empty());
  EXPECT_FALSE(project.SystemBlocks.Reference.empty());
  EXPECT_TRUE(project.StatusChart.Working.empty());
  EXPECT_TRUE(project.Program.InterruptTable.Working.empty());
  EXPECT_TRUE(project.Program.SubroutineTable.Working.empty());
  EXPECT_EQ(project.Program.ViewMode, kViewModeLad);

  ResetProjectForType(project);
  EXPECT_EQ(project.CrossReferences, once.CrossReferences);
  EXPECT_EQ(project.Symbols, once.Symbols);
  EXPECT_EQ(project.DataBlocks, once.DataBlocks);
  EXPECT_EQ(project.SystemBlocks, once.SystemBlocks);
  EXPECT_EQ(project.StatusChart, once.StatusChart);
  EXPECT_EQ(project.Program.ViewMode, once.Program.ViewMode);
  // The two program-block tables are compared by their reference block keys, not as whole objects.
  EXPECT_EQ(project.Program.InterruptTable.ListReferenceBlockKeys(), once.Program.InterruptTable.ListReferenceBlockKeys());
  EXPECT_EQ(project.Program.SubroutineTable.ListReferenceBlockKeys(), once.Program.SubroutineTable.ListReferenceBlockKeys());
}

TEST_F(ProjectResetTest, DefaultFillGivesEveryTableItsInitialPages) {
  Project& project = Current();
  ResetProjectForType(project);
  FillDefaultProject(project);
  EXPECT_EQ(project.Symbols.Working.size(), 1u);     // SizePageInitUser 1
  EXPECT_EQ(project.DataBlocks.Working.size(), 1u);  // SizePageInit 1
  EXPECT_EQ(project.StatusChart.Working.size(), 1u);
  // System blocks get one working page per reference page, unlike the single page of the other
  // tables.
  EXPECT_EQ(project.SystemBlocks.Working.size(), project.SystemBlocks.Reference.size());
  EXPECT_TRUE(project.Program.InterruptTable.HasWorkingPage(0));
  EXPECT_TRUE(project.Program.SubroutineTable.HasWorkingPage(0x10000));
}

TEST_F(ProjectResetTest, NormalisingWithoutReceivedPagesKeepsTheFirstReferencePageOfEveryTable) {
  Project& project = Current();
  ResetProjectForType(project);
  // Normalising straight after a reset has no program blocks to cut, so the returned list is
  // empty.
  const std::vector<ProgramBlockCut> cuts = NormalizeProjectForType(project);
  EXPECT_TRUE(cuts.empty());
  ASSERT_EQ(project.Symbols.Working.size(), 1u);
  EXPECT_EQ(project.Symbols.Working.begin()->first, FirstReferenceKey(project.Symbols));
  ASSERT_EQ(project.DataBlocks.Working.size(), 1u);
  EXPECT_EQ(project.DataBlocks.Working.begin()->first, FirstReferenceKey(project.DataBlocks));
  ASSERT_EQ(project.StatusChart.Working.size(), 1u);
  EXPECT_EQ(project.StatusChart.Working.begin()->first, FirstReferenceKey(project.StatusChart));
  EXPECT_EQ(KeysOf(project.Program.InterruptTable), std::vector<int>{0});
  EXPECT_EQ(KeysOf(project.Program.SubroutineTable), std::vector<int>{0x10000});
  // Every system page of the type, filled from its reference page.
  ASSERT_EQ(project.SystemBlocks.Working.size(), project.SystemBlocks.Reference.size());
  // Each system page must have been filled row for row from the reference page with the same key.
  for (const auto& [key, page] : project.SystemBlocks.Working) {
    EXPECT_EQ(page.Rows, project.SystemBlocks.Reference.at(key).Rows) << key;
  }
}

TEST_F(ProjectResetTest, NormalisingDropsReceivedPagesTheTypeDoesNotHave) {
  Project& project = Current();
  ResetProjectForType(project);
  FillDefaultProject(project);
  // Copy a valid page under key 1000, which the type does not have, so normalising must drop it.
  TablePage<DataRow> stray = project.DataBlocks.Working.begin()->second;
  project.DataBlocks.Working[1000] = stray;
  // An extra row on system page 0; the snapshot taken next shows the page is not refilled from its
  // reference.
  project.SystemBlocks.Working.at(0).Rows.push_back(0x55);  // the library accepts page 0 as it is
  const auto page0 = project.SystemBlocks.Working.at(0).Rows;
  NormalizeProjectForType(project);
  EXPECT_FALSE(project.DataBlocks.HasWorkingPage(1000));
  EXPECT_EQ(project.SystemBlocks.Working.at(0).Rows, page0);
}

}  // namespace
