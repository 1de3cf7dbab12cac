// A page the project tree names takes no name another page of any folder has or has by default,
// nor any page's address: the rename is refused, nothing changes, and the reason names the page.
#include "core/project/page_rename.h"

#include <gtest/gtest.h>

#include "core/program/program_block.h"
#include "core/project/paged_table.h"
#include "core/project/project_commands.h"
#include "project_env_test_support.h"

using namespace Brenno;
using namespace projecttest;

namespace {

class PageRenameTest : public ProjectEnvFixture {
 protected:
  void SetUp() override {
    ProjectEnvFixture::SetUp();
    ASSERT_TRUE(TryNewProject());
  }
  // The name of the working page.
  std::wstring NameOf(PageTable table, int key) {
    Project& project = Current();
    switch (table) {
      case PageTable::Program: return project.Program.GetBlockName(key);
      case PageTable::DataBlocks: return project.DataBlocks.GetWorkingPage(key).Name;
      case PageTable::Symbols: return project.Symbols.GetWorkingPage(key).Name;
      case PageTable::StatusChart: return project.StatusChart.GetWorkingPage(key).Name;
    }
    return {};
  }
};

TEST_F(PageRenameTest, ANameAnotherPageHasOrShowsIsRefusedWhateverItsFolder) {
  const int sbr0 = SubroutineUnitKey(0);
  // A subroutine named by the user: its name and its default name are both taken.
  ASSERT_TRUE(RenameProjectPage(Current(), PageTable::Program, sbr0, L"Pump"));
  struct Case {
    PageTable table;
    int key;
    const wchar_t* name;
    const wchar_t* why;  // the reason, in part; null: taken
  } cases[] = {
      {PageTable::Program, sbr0, L"MAIN", L"another page, MAIN (INT0), has that name"},
      {PageTable::Program, sbr0, L"DAT_0", L"another page, DAT_0 (DAT0), has that name"},
      {PageTable::Program, sbr0, L"CHT_3", L"another page, CHT_3 (CHT3), has that name"},  // a chart not in use
      {PageTable::StatusChart, 0, L"MAIN", L"another page, MAIN (INT0), has that name"},
      {PageTable::Symbols, 0, L"MAIN", L"another page, MAIN (INT0), has that name"},
      {PageTable::DataBlocks, 0, L"USR_0", L"another page, USR_0 (USR0), has that name"},
      {PageTable::DataBlocks, 0, L"Pump", L"another page, Pump (SBR0), has that name"},
      {PageTable::StatusChart, 0, L"SBR_0", L"another page, Pump (SBR0), has that name"},
      {PageTable::Program, kMainProgramKey, L"SBR_0", L"another page, Pump (SBR0), has that name"},
      {PageTable::StatusChart, 0, L"SBR0", L"it is the address of a page"},
      {PageTable::Program, sbr0, L"DAT003", L"it is the address of a page"},
      {PageTable::Symbols, 0, L"CHT0", L"it is the address of a page"},
      {PageTable::StatusChart, 0, L"Watch", nullptr},
      {PageTable::Program, sbr0, L"SBR_0", nullptr},  // its own default name
      {PageTable::DataBlocks, 0, L"Recipe", nullptr},
      {PageTable::Symbols, 0, L"Recipe", L"another page, Recipe (DAT0), has that name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8Lossy(c.name));
    const std::wstring before = NameOf(c.table, c.key);
    const std::wstring why = ExplainRefusedPageName(Current(), c.table, c.key, c.name);
    EXPECT_EQ(RenameProjectPage(Current(), c.table, c.key, c.name), c.why == nullptr);
    EXPECT_EQ(NameOf(c.table, c.key), c.why == nullptr ? std::wstring(c.name) : before);
    if (c.why == nullptr) {
      EXPECT_EQ(why, L"");
    } else {
      EXPECT_NE(why.find(c.why), std::wstring::npos) << platform::ToUtf8Lossy(why);
    }
  }
  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(ExplainRefusedPageName(Current(), PageTable::Program, sbr0, L"MAIN"),
            L"“MAIN”不能用作页面名称：另一个页面 MAIN (INT0) 已使用此名称（自有名称或默认名称）。页面保留原名称。");
}

}  // namespace
