// A subroutine deleted while the main program calls it: the status bar says how many calls call
// nothing now, the call box is drawn red in the ladder view and its tooltip says why, the call
// line is red in the statement-list view, and Compile All refuses the call in both views.
#include <QHelpEvent>
#include <QImage>
#include <QStatusBar>
#include <QToolTip>

#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/program/page_painter.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/program_editor/program_editor_rules.h"

namespace Brenno::e2e {
namespace {

class E2eSubroutineCalls : public E2eWorkbench, public ::testing::WithParamInterface<int> {
 protected:
  bool Chinese() const { return GetParam() == kLanguageChinese; }
  QString Pick(const char* english, const char* chinese) const {
    return QString::fromUtf8(Chinese() ? chinese : english);
  }
  using E2eWorkbench::Pick;
  QString StatusMessage() const { return frame_->statusBar()->currentMessage(); }
  // PLC > Compile All: the lines of the output pane.
  QString CompileAll() {
    NotifyMainFrame(EvOutputClear, intptr_t{0});
    EXPECT_TRUE(Pick(CmdPlcCompileAll));
    return OutputText();
  }

  // The rectangle of a ladder cell of the page the view shows, in the viewport.
  QRect CellInView(CProgramEditorMainView* view, int network, int column, int row) {
    ProgramPage probe = PageOf(view);
    EXPECT_TRUE(probe.SetSelection(network, network, column, row));
    const Rect cell = GetCursorRect(probe);
    const Rect visible = view->PageRectInView();
    return QRect(QPoint(cell.left - visible.left, cell.top - visible.top),
                 QPoint(cell.right - visible.left - 1, cell.bottom - visible.top - 1));
  }
  // How many pixels of the error colour (192, 0, 0; text drawn smoothly in shades of it) the
  // viewport shows inside the rectangle (all of it: null).
  static int RedPixels(CProgramEditorMainView* view, QRect inside = QRect()) {
    const QImage shot = view->viewport()->grab().toImage();
    if (inside.isNull()) inside = shot.rect();
    int red = 0;
    for (int y = std::max(inside.top(), 0); y <= std::min(inside.bottom(), shot.height() - 1); ++y) {
      for (int x = std::max(inside.left(), 0); x <= std::min(inside.right(), shot.width() - 1); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (pixel.red() >= 150 && pixel.green() < 90 && pixel.blue() < 90) ++red;
      }
    }
    return red;
  }
};

TEST_P(E2eSubroutineCalls, ACallOfADeletedSubroutineIsRedAndRefused) {
  UseLanguage(GetParam());
  ASSERT_NO_FATAL_FAILURE(Start());
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  // A second subroutine, so that SBR_0 can go without another taking its number.
  ASSERT_TRUE(PickInContextMenu(view, PvInsertSubroutine));
  ASSERT_TRUE(Current().Program.SubroutineTable.HasWorkingPage(SubroutineUnitKey(1)));

  // MAIN, network 0: LD SM0.0 and the call of SBR_0.
  view = ClickTab(kMainProgramKey);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("SBR_0")));
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  ASSERT_EQ(ElementAt(0, 1, 0)->Name, L"SBR_0");
  ClickCell(view, 2, 0, 0);  // network 0 not selected: drawn in its own colours
  const QRect box = CellInView(view, 0, 1, 0);
  EXPECT_EQ(RedPixels(view, box), 0);
  EXPECT_TRUE(CompileAll().endsWith(Pick("Total 0 Error(s)", "总计 0 错误"))) << OutputText().toStdString();

  // SBR_0 deleted from its own page's context menu: the status bar says that its call calls
  // nothing now.
  CProgramEditorMainView* sbr = ClickTab(SubroutineUnitKey(0));
  ASSERT_NE(sbr, nullptr);
  ASSERT_TRUE(PickInContextMenu(sbr, PvDeleteSubroutine));
  EXPECT_FALSE(Current().Program.SubroutineTable.HasWorkingPage(SubroutineUnitKey(0)));
  EXPECT_TRUE(StatusMessage().startsWith(Pick("SBR_0 deleted: 1 call of it now calls no subroutine",
                                              "已删除 SBR_0：有 1 处对它的调用现在不调用任何子程序")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());

  // The box reads SBR_0 still, drawn red; its tooltip says why.
  view = ClickTab(kMainProgramKey);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 2, 0, 0);
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->Name, L"SBR_0");
  EXPECT_GT(RedPixels(view, box), 20);
  QHelpEvent help(QEvent::ToolTip, box.center(), view->viewport()->mapToGlobal(box.center()));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().contains(Pick("the project has no subroutine SBR_0", "项目中没有子程序 SBR_0")))
      << QToolTip::text().toStdString();
  QToolTip::hideText();

  // Compile All refuses it, in the ladder view and in the statement-list view, where its line is
  // red.
  const QString refused = Pick("    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error",
                               "    MAIN (INT0), NETWORK 0    错误 : 解析程序块(指令)错误");
  const QString why = Pick("the project has no subroutine SBR_0", "项目中没有子程序 SBR_0");
  for (const int viewCommand : {CmdViewLad, CmdViewStl}) {
    SCOPED_TRACE(viewCommand == CmdViewLad ? "ladder" : "statement list");
    if (viewCommand == CmdViewStl) {
      const int before = RedPixels(view);
      ASSERT_TRUE(Pick(CmdViewStl));
      view = ClickTab(kMainProgramKey);
      ASSERT_NE(view, nullptr);
      ASSERT_EQ(MainPage().Networks()[0].Kind, kNetworkStl);
      EXPECT_GT(RedPixels(view), 20);
      EXPECT_GT(before, 20);
    }
    const QString output = CompileAll();
    EXPECT_TRUE(output.contains(refused)) << output.toStdString();
    EXPECT_TRUE(output.contains(why)) << output.toStdString();
    EXPECT_TRUE(output.endsWith(Pick("Total 1 Error(s)", "总计 1 错误"))) << output.toStdString();
  }
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eSubroutineCalls, ::testing::Values(kLanguageEnglish, kLanguageChinese));

}  // namespace
}  // namespace Brenno::e2e
