// The rule for the open in-place editor on two real table controls in tabs: a command ends the
// open editor as losing the focus does and its text is stored; a refused text stays, its reason
// said at once (no message box: the edit's tooltip, and the status bar where there is one): a
// command that leaves it in view runs beside it, one that takes it away (a tab switch, a command
// of its own grid) asks first and waits when the user keeps it; the Edit commands act on the text
// of the editor that has the keys; keys that reach the grid go on to its open editor; the right
// button on an editor shows its owner's menu.
#include "ui/widgets/open_inplace_editor.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <optional>

#include "tests/ui/shell/scripted_message_facade.h"
#include "tests/ui/widgets/widget_test_events.h"
#include "ui/widgets/table_view_ctrl.h"

namespace Brenno {
namespace {

using namespace testing_widgets;

// Four rows of one text cell; "bad" is refused with a reason and stays in the editor.
class OneColumn : public CTableViewCtrl {
 public:
  std::map<int, std::wstring> texts;
  std::optional<QPoint> menuAt;

  int GetRecordCount() override { return 4; }
  int GetColumnsPerGroup() override { return 1; }
  int GetRowHeaderFormat(ListCellInfo& info) override {
    info.Clear();
    info.width = 20;
    return 0;
  }
  void GetColumnFormat(int, int, ListCellInfo& info) override {
    info.Clear();
    info.width = 150;
  }
  void GetCellContent(int record, int, int, int, ListCellInfo& info) override {
    info.Clear();
    shown_ = texts[record];
    info.SetText(shown_);
  }
  int GetCellEditKind(int, int, int, int) override { return CellEditText; }
  std::wstring GetCellEditText(int record, int, int, int) override { return texts[record]; }
  bool SetCellText(int record, int, int, int, const std::wstring& text) override {
    if (text == L"bad") {
      ReportRefusedEdit(L"cannot take bad");
      return false;
    }
    texts[record] = text;
    return true;
  }
  void ShowContextMenu(const QPoint& globalPos) override { menuAt = globalPos; }

 private:
  std::wstring shown_;
};

class OpenInplaceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs.resize(400, 200);
    for (OneColumn* grid : {&first, &second}) {
      ASSERT_TRUE(grid->Create(&tabs, 1));
      tabs.addTab(grid, QStringLiteral("tab"));
    }
    EndEditingBeforeTabSwitch(&tabs);
    ShowActive(tabs);
  }
  // Types into row 0 of the first grid: a click on it, then the first character opens its edit
  // (or, when the click opened it with the old text selected, replaces that text).
  void TypeIntoFirst(const QString& text) {
    const Rect r = first.GetSubItemRect(0, 1);
    first.setFocus();
    Click(first.viewport(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Type(first.InplaceEdit().isHidden() ? static_cast<QWidget*>(&first) : &first.InplaceEdit(), text.left(1));
    ASSERT_TRUE(first.InplaceEdit().isVisible());
    Type(&first.InplaceEdit(), text.mid(1));
  }
  void ClickTab(int index) { Click(tabs.tabBar(), tabs.tabBar()->tabRect(index).center()); }

  shelltest::ScriptedMessageFacade messages;
  QTabWidget tabs;
  OneColumn first;
  OneColumn second;
};

TEST_F(OpenInplaceEditorTest, ACommandStoresTheOpenTextAndRunsBesideARefusedOneOrAsks) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("abc")));
  EXPECT_EQ(FocusedInplaceEditor(), &first.InplaceEdit());
  EXPECT_TRUE(EndOpenEditing(CommandReach::Beside()));
  EXPECT_EQ(first.texts[0], L"abc");
  EXPECT_TRUE(first.InplaceEdit().isHidden());
  EXPECT_TRUE(first.hasFocus());
  EXPECT_EQ(FocusedInplaceEditor(), nullptr);

  // Refused: said before the command returns, the text selected in its editor with the keys, and
  // a command beside it runs, now and again (the text is not tried again).
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("bad")));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(EndOpenEditing(CommandReach::Beside()));
    EXPECT_EQ(first.InplaceEdit().toolTip(), QStringLiteral("cannot take bad"));
    ASSERT_TRUE(first.InplaceEdit().isVisible());
    EXPECT_TRUE(first.InplaceEdit().hasFocus());
    EXPECT_EQ(first.InplaceEdit().selectedText(), QStringLiteral("bad"));
    EXPECT_EQ(first.texts[0], L"abc");
  }
  EXPECT_TRUE(messages.asked.empty());
  // A command of its grid takes it away: asked, kept (No), it waits; so does a click on the
  // other tab.
  messages.answers = {kIdNo, kIdNo};
  EXPECT_TRUE(HandledByOpenEditor(20186));
  ClickTab(1);
  ASSERT_EQ(messages.asked.size(), 2u);
  EXPECT_NE(messages.asked[0].Text.find(L"\"bad\" was refused"), std::wstring::npos);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_TRUE(first.InplaceEdit().isVisible());
  EXPECT_EQ(first.InplaceEdit().text(), QStringLiteral("bad"));
  messages.asked.clear();

  // The Edit commands act on the text of the editor that has the keys, the grid's own menu
  // included; the other grid's menu leaves it alone.
  EXPECT_TRUE(FocusedEditorTakes(20123));
  EXPECT_TRUE(FocusedEditorTakes(20123, &first));
  EXPECT_FALSE(FocusedEditorTakes(20123, &second));
  EXPECT_FALSE(FocusedEditorTakes(20186));
  EXPECT_TRUE(HandledByOpenEditor(20123));  // Cut
  EXPECT_TRUE(first.InplaceEdit().text().isEmpty());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bad"));
  Type(&first.InplaceEdit(), QStringLiteral("g"));
  EXPECT_TRUE(HandledByOpenEditor(20125));  // Paste
  EXPECT_EQ(first.InplaceEdit().text(), QStringLiteral("gbad"));
  Key(&first.InplaceEdit(), Qt::Key_Home);
  EXPECT_TRUE(HandledByOpenEditor(20141));  // Erase, the Delete key's command
  EXPECT_EQ(first.InplaceEdit().text(), QStringLiteral("bad"));
  EXPECT_TRUE(HandledByOpenEditor(20129));  // Select All
  EXPECT_EQ(first.InplaceEdit().selectedText(), QStringLiteral("bad"));
  Type(&first.InplaceEdit(), QStringLiteral("good"));

  // Now the tab switch stores the text first.
  ClickTab(1);
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(first.texts[0], L"good");
  EXPECT_TRUE(messages.asked.empty());

  // A command that is no Edit command runs once the editor has ended.
  ClickTab(0);
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("xyz")));
  EXPECT_FALSE(HandledByOpenEditor(20186));
  EXPECT_EQ(first.texts[0], L"xyz");

  // A refused text the user agrees to drop goes; the command runs.
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("bad")));
  EXPECT_TRUE(EndOpenEditing(CommandReach::Beside()));
  messages.answers = {kIdYes};
  EXPECT_TRUE(EndOpenEditing(CommandReach::Everything()));
  EXPECT_EQ(messages.asked.size(), 1u);
  EXPECT_TRUE(first.InplaceEdit().isHidden());
  EXPECT_EQ(first.texts[0], L"xyz");
}

// The window lost the activation with a refused text in the editor: the text waits there, and the
// keys that then reach the grid go on to the editor, which the commands treat as having them.
TEST_F(OpenInplaceEditorTest, AKeyThatReachesTheGridGoesToItsOpenEditor) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("bad")));
  QApplication::setActiveWindow(nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(first.InplaceEdit().isVisible());
  first.setFocus();
  ShowActive(tabs);
  ASSERT_TRUE(first.hasFocus());
  EXPECT_EQ(FocusedInplaceEditor(), &first.InplaceEdit());
  Type(&first, QStringLiteral("x"));
  EXPECT_TRUE(first.InplaceEdit().hasFocus());
  EXPECT_EQ(first.InplaceEdit().text(), QStringLiteral("badx"));
  EXPECT_TRUE(messages.asked.empty());
  Key(&first.InplaceEdit(), Qt::Key_Return);
  EXPECT_EQ(first.texts[0], L"badx");
}

TEST_F(OpenInplaceEditorTest, TheRightButtonOnAnEditorShowsItsOwnersMenu) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirst(QStringLiteral("ab")));
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), first.InplaceEdit().mapToGlobal(QPoint(3, 3)));
  QApplication::sendEvent(&first.InplaceEdit(), &event);
  ASSERT_TRUE(first.menuAt.has_value());
  EXPECT_EQ(*first.menuAt, first.InplaceEdit().mapToGlobal(QPoint(3, 3)));
  EXPECT_TRUE(first.InplaceEdit().isVisible());
  EXPECT_FALSE(second.menuAt.has_value());
}

}  // namespace
}  // namespace Brenno
