// Where a command stands in a table's context menu, as the status bar names it.
#include "ui/views/table_commands.h"

#include <gtest/gtest.h>

#include "core/env/language.h"
#include "ui/views/data_blocks/data_block_view.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/views/var_table/program_editor_var_view.h"

namespace Brenno {
namespace {

// Each case pairs one context menu's items with a command offset and the path the status bar
// should show for it in English and in Chinese; an offset that the menu does not hold must give an
// empty path in both languages.
TEST(TableCommands, AMenuPathReadsAsTheMenuShowsIt) {
  struct Case {
    const std::vector<TableMenuItem>& items;
    int offset;
    const wchar_t* english;
    const wchar_t* chinese;
  };
  const Case cases[] = {
      {CDataBlockView::MenuItems(), kDataCmdInsertRowBelow, L"Insert > Row of down", L"插入 > 行于下方"},
      {CProgramEditorVarView::MenuItems(), kTableCmdInsertRowBelowLocal, L"Insert > Row Below", L"插入 > 行于下方"},
      {CSymbolVarView::MenuItems(), kTableCmdInsertRowBelow, L"Insert > Row of Down", L"插入 > 行于下方"},
      {CSymbolVarView::MenuItems(), kTableCmdCut, L"Cut", L"剪切"},
      {CSymbolVarView::MenuItems(), kDataCmdInsertRowBelow, L"", L""},  // not in that menu
  };
  // Every case runs under both languages, so the path text has to come from the language current
  // when TableMenuPath is called.
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    for (const Case& c : cases) {
      EXPECT_EQ(TableMenuPath(c.items, c.offset), language == kLanguageChinese ? c.chinese : c.english) << c.offset;
    }
  }
  // SetCurrentLanguage is process-wide, so English is set back here for whatever runs after this
  // test.
  SetCurrentLanguage(kLanguageEnglish);
}

}  // namespace
}  // namespace Brenno
