// The whole workbench started offscreen on a copy of the program directory the build lays out
// (the shipped catalog and configuration), driven the way a user drives it: menu commands triggered, keys
// and characters sent to the focused view, cells clicked, file dialogs and message boxes
// answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "core/env/plc_config.h"
#include "core/link/app_environment.h"
#include "core/link/comm_state.h"
#include "core/link/monitor_write_jobs.h"
#include "core/link/online_monitor.h"
#include "core/program/network.h"
#include "core/program/page_painter.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/program/stl_line.h"
#include "core/project/project.h"
#include "tests/support/test_budget.h"
#include "tests/support/test_paths.h"
#include "tests/support/when_modal.h"
#include "tests/ui/shell/scripted_message_facade.h"
#include "ui/shell/brenno_lad_app.h"
#include "ui/shell/infor_output_pane.h"
#include "ui/shell/main_frame.h"
#include "ui/views/data_blocks/data_block_frm.h"
#include "ui/views/program_editor/program_editor_frm.h"
#include "ui/views/program_editor/program_editor_main_view.h"
#include "ui/views/project_tree/project_manager_pane.h"
#include "ui/views/project_tree/project_manager_view.h"
#include "ui/views/status_chart/status_chart_pane.h"
#include "ui/views/status_chart/status_chart_view.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/widgets/extend_list_ctrl.h"

namespace Brenno::e2e {

namespace fs = std::filesystem;
using testsupport::WhenModal;

class E2eWorkbench : public ::testing::Test {
 protected:
  // The type the shipped configuration selects.
  static constexpr const char* kShippedType = "CPU-Feldrin-CM3";

  E2eWorkbench() {
    // The program directory as the build lays it out: the shipped catalog with its libraries and
    // the shipped configuration.
    const fs::path dist = fs::path(testsupport::BinaryDir()) / "dist";
    EXPECT_TRUE(fs::exists(dist / "Orvisto" / kShippedType)) << dist << " holds no " << kShippedType;
    fs::copy(dist / "Orvisto", fs::path(dir_.path()) / "Orvisto", fs::copy_options::recursive);
    fs::copy_file(dist / "Orvisto.xml", fs::path(dir_.path()) / "Orvisto.xml");
    app_.UseMessageFacade(&facade_);
  }
  ~E2eWorkbench() override {
    EndLinkJobs();
    app_.ExitInstance();
  }

  // The language the workbench starts in (kLanguageEnglish, kLanguageChinese), written to its
  // configuration; call before Start.
  void UseLanguage(int language) {
    PlcConfig config;
    config.ReadPlcConfig(ProgramFile("Orvisto.xml"));
    config.Lang = language;
    config.WritePlcConfig(ProgramFile("Orvisto.xml"));
  }

  // Starts the workbench, shown and active.
  void Start() {
    ASSERT_TRUE(app_.InitInstance({QStringLiteral("orvisto")}, fs::path(dir_.path()).wstring()));
    frame_ = app_.MainFrame();
    ASSERT_NE(frame_, nullptr);
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_);
    QApplication::processEvents();
  }

  AppEnvironment& Env() { return app_.Environment(); }
  Project& Current() { return Env().ProjectList.back(); }
  // A file of the user's, in a folder apart from the program directory (no save goes there).
  std::wstring File(const char* name) const { return (fs::path(files_.path()) / name).wstring(); }
  std::wstring ProgramFile(const char* name) const { return (fs::path(dir_.path()) / name).wstring(); }
  fs::path TypeFolder() const { return fs::path(dir_.path()) / "Orvisto" / kShippedType; }

  // A menu or toolbar command as the user picks it: only when it is enabled now.
  bool Pick(int offset) {
    frame_->UpdateCommandStates();
    QAction* action = frame_->Command(offset);
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    QApplication::processEvents();
    return true;
  }

  // A click on the command's button of the tool bar, as the user clicks it: only when it is
  // enabled now. The button takes no focus; the keys stay where they were.
  bool ClickToolButton(QToolBar* bar, int offset) {
    frame_->UpdateCommandStates();
    QWidget* button = bar->widgetForAction(frame_->Command(offset));
    if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
    Click(button, button->rect().center());
    QApplication::processEvents();
    return true;
  }

  // A double click on the label of the item of the project tree, which opens it.
  void OpenTreeItem(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    CProjectManagerView* tree = frame_->ProjectManagerPane()->View();
    if (item->parent() != nullptr) tree->expandItem(item->parent());
    tree->scrollToItem(item);
    tree->setFocus();
    Click(tree->viewport(), tree->visualItemRect(item).center(), true);
    QApplication::processEvents();
  }
  CProjectManagerView* Tree() { return frame_->findChild<CProjectManagerView*>(); }

  // The tables a user types into, each in the window that shows it.
  enum TableWindow { kTableSymbols, kTableLocals, kTableChart, kTableData, kTableWindowCount };
  // The grid of the table: the variable symbols' page in front, the program editor's variable
  // table, the status chart's page in front, the data block in front; null while its window is
  // closed.
  CExtendListCtrl* TableGrid(int table) {
    switch (table) {
      case kTableSymbols: {
        auto* frame = dynamic_cast<CSymbolVarFrm*>(frame_->ChildFrame(ChildFrameKind::VariableSymbols));
        return frame != nullptr ? frame->ActiveView() : nullptr;
      }
      case kTableLocals:
        return frame_->ProgramEditor() != nullptr
                   ? dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View())
                   : nullptr;
      case kTableChart: return frame_->StatusChartPane()->ActiveView();
      case kTableData: {
        auto* frame = dynamic_cast<CDataBlockFrm*>(frame_->ChildFrame(ChildFrameKind::DataBlocks));
        return frame != nullptr ? frame->ActiveView() : nullptr;
      }
      default: return nullptr;
    }
  }
  // The table the widget belongs to (its grid or one of its editors); -1 for none.
  int TableHolding(const QWidget* widget) {
    for (int table = 0; table < kTableWindowCount; ++table) {
      const CExtendListCtrl* grid = TableGrid(table);
      if (grid != nullptr && widget != nullptr && (widget == grid || grid->isAncestorOf(widget))) return table;
    }
    return -1;
  }
  // The window of the table brought to the front by its View command, unless it is the active one;
  // the status chart's pane, which shares its place with the output pane, by its own command.
  void BringTableToFront(int table) {
    if (table == kTableChart) {
      if (!TableGrid(kTableChart)->isVisible()) Pick(CmdFrameStatusChart);
      return;
    }
    const ChildFrameKind kinds[] = {ChildFrameKind::VariableSymbols, ChildFrameKind::ProgramEditor,
                                    ChildFrameKind::Count, ChildFrameKind::DataBlocks};
    const int commands[] = {CmdViewVariableSymbol, CmdViewProgramEditor, 0, CmdViewDataBlock};
    QMdiSubWindow* active = frame_->findChild<QMdiArea*>(QStringLiteral("MdiArea"))->activeSubWindow();
    if (active == nullptr || active->widget() != frame_->ChildFrame(kinds[table])) Pick(commands[table]);
  }
  // The item of the instruction catalogue whose text is `text`.
  QTreeWidgetItem* InstructionItem(const QString& text) {
    CProjectManagerView* tree = Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found) {
      if (tree->ItemRef(item).Kind == TreeItemKind::Instruction) return item;
    }
    return nullptr;
  }
  // The first page item under a folder of the project tree (USR_0 under the variable tables).
  QTreeWidgetItem* FirstTreeItem(TreeItemKind folder) {
    QTreeWidgetItem* item = frame_->ProjectManagerPane()->View()->FixedItem(folder);
    return item != nullptr && item->childCount() > 0 ? item->child(0) : nullptr;
  }

  static void Key(QWidget* target, int key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
  }
  // One key per character.
  static void Type(QWidget* target, const QString& text) {
    for (QChar c : text) Key(target, c.toUpper().unicode(), QString(c));
  }
  static void Click(QWidget* target, QPoint at, bool doubleClick = false) {
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    if (doubleClick) {
      QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &dbl);
      QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(target, &up);
    }
  }
  // A click in the middle of a cell of a table view (column counted without the row header).
  static void ClickGridCell(CExtendListCtrl& grid, int record, int column) {
    const Rect r = grid.GetSubItemRect(record, column + 1);
    grid.setFocus();
    Click(grid.viewport(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  // A click on the cell, the characters (the first opens its edit, unless the click on the
  // focus cell opened it with the old text selected), Enter.
  static void TypeCell(CExtendListCtrl& grid, int record, int column, const QString& text) {
    ClickGridCell(grid, record, column);
    QString rest = text;
    if (grid.InplaceEdit().isHidden()) {
      Type(&grid, text.left(1));
      rest = text.mid(1);
    }
    ASSERT_TRUE(grid.InplaceEdit().isVisible()) << text.toStdString();
    Type(&grid.InplaceEdit(), rest);
    Key(&grid.InplaceEdit(), Qt::Key_Return, QStringLiteral("\r"));
  }
  // A click on a choice cell, Enter when the click did not drop its list, the entry picked with
  // Enter.
  static void ChooseCell(CExtendListCtrl& grid, int record, int column, const QString& choice) {
    ClickGridCell(grid, record, column);
    if (grid.InplaceList().isHidden()) Key(&grid, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(grid.InplaceList().isVisible());
    const QList<QListWidgetItem*> found = grid.InplaceList().findItems(choice, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << choice.toStdString();
    grid.InplaceList().setCurrentItem(found[0]);
    Key(&grid.InplaceList(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(grid.InplaceList().isVisible());
  }
  // Runs the event loop until the condition holds or the test's time is up (a cleanup after a
  // failure passes testsupport::CleanupDeadline(); see tests/support/test_budget.h).
  static bool WaitFor(const std::function<bool()>& done,
                      testsupport::BudgetClock::time_point deadline = testsupport::TestDeadline()) {
    return testsupport::WaitUntil(
        done,
        [] {
          QApplication::processEvents(QEventLoop::AllEvents, 10);
          QThread::msleep(2);
        },
        deadline);
  }

  // Waits for every link job thread to end while the windows serve the calls the jobs make to
  // them (a message, the status text): false when the deadline passes first.
  bool JoinLinkJobs(testsupport::BudgetClock::time_point deadline = testsupport::TestDeadline()) {
    if (!joiner_.joinable()) {
      joined_ = std::make_shared<std::atomic<bool>>(false);
      joiner_ = std::thread([joined = joined_] {
        JoinLinkJobThreads();
        *joined = true;
      });
    }
    if (!WaitFor([this] { return joined_->load(); }, deadline)) return false;
    joiner_.join();
    return true;
  }
  // Nothing of the link outlives the test (a fixture with a PLC of its own calls this before the
  // PLC goes). A test that failed part way may have left a job on the link (a download still going
  // down a slow line) or the monitor running: the job is cancelled before its next exchange, the
  // monitor is stopped, and both are waited for while the windows serve their last calls.
  void EndLinkJobs() {
    if (frame_ != nullptr && Env().CommState.load() != CommOffline) {
      Env().Link.CancelRequest = 1;
      RequestMonitorStop(Env());
      WaitFor([this] { return Env().CommState.load() == CommOffline; }, testsupport::CleanupDeadline());
    }
    if (!JoinLinkJobs(testsupport::CleanupDeadline())) {
      // A job that cannot be joined would hold the process until CTest ends it, which would then
      // report a timeout instead of this test's failure.
      ADD_FAILURE() << "a link job was still running when the test's time was up (link state "
                    << Env().CommState.load() << ")";
      std::fflush(stdout);
      std::_Exit(1);
    }
    if (frame_ != nullptr) Env().Link.CancelRequest = 0;
  }

  // A command of the view's context menu as the user picks it: only when it is enabled now.
  static bool PickInContextMenu(CProgramEditorMainView* view, int offset) {
    CommandStatus status;
    if (!view->UpdateCommand(offset, status) || !status.Enabled) return false;
    QAction* action = view->ContextMenuForPage()->findChild<QAction*>(QStringLiteral("cmd%1").arg(offset));
    if (action == nullptr) return false;
    action->trigger();
    QApplication::processEvents();
    return true;
  }
  // The statement-list lines of one network of a page, "mnemonic operands" each.
  static std::vector<std::wstring> Lines(const ProgramPage& page, int network) {
    std::vector<std::wstring> lines;
    for (const StlLine& line : page.Networks()[static_cast<size_t>(network)].Lines) {
      std::wstring text = line.Mnemonic;
      for (size_t i = 0; i < line.Operands.size(); ++i) text += (i == 0 ? L" " : L", ") + line.Operands[i];
      lines.push_back(text);
    }
    return lines;
  }

  // The main program page of the current project.
  ProgramPage& MainPage() { return Current().Program.GetProgramPage(0); }
  // The page the view shows.
  ProgramPage& PageOf(CProgramEditorMainView* view) { return Current().Program.GetProgramPage(view->BlockKey()); }
  const std::vector<LadElement>& Elements(int network) {
    return MainPage().Networks()[static_cast<size_t>(network)].Grid.Elements;
  }
  // The ladder element of the main page standing with its origin in the cell, or null.
  const LadElement* ElementAt(int network, int column, int row) {
    for (const LadElement& element : Elements(network)) {
      if (element.InCell && element.Column == column && element.Row == row) return &element;
    }
    return nullptr;
  }
  // The lines of the output pane.
  QString OutputText() {
    QStringList lines;
    CInforOutputView* view = frame_->OutputPane()->View();
    for (int i = 0; i < view->count(); ++i) lines << view->item(i)->text();
    return lines.join('\n');
  }
  // True when a message box said something holding `part`.
  bool Asked(const std::wstring& part) const {
    return std::any_of(facade_.asked.begin(), facade_.asked.end(),
                       [&](const auto& asked) { return asked.Text.find(part) != std::wstring::npos; });
  }

  // The widget the keyboard types into now (none when no window is active).
  static QWidget* KeyboardTarget() { return QApplication::focusWidget(); }
  // A key as the keyboard sends it: to the widget that has the focus, through the shortcuts.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  // One key per character, each to the widget that has the focus at that moment (the first
  // letter on a ladder cell opens its instruction editor, which takes the rest).
  static void Keys(const QString& text) {
    for (const QChar c : text) {
      QWidget* target = KeyboardTarget();
      ASSERT_NE(target, nullptr) << "no window has the keyboard for '" << c.toLatin1() << "'";
      QTest::keyClick(target, c.toLatin1());
      QApplication::processEvents();
    }
  }
  static void Enter() { Press(Qt::Key_Return); }

  // The text of a line editor or a multi-line editor.
  static QString TextOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) return lines->toPlainText();
    return QString();
  }
  // A middle click just behind the end of the text of a line editor or a multi-line editor, which
  // pastes the X selection there where the platform has one.
  static void MiddleClickBehindText(QWidget* editor) {
    auto* lines = qobject_cast<QPlainTextEdit*>(editor);
    QWidget* surface = lines != nullptr ? lines->viewport() : editor;
    QPoint behindTheText(editor->fontMetrics().horizontalAdvance(TextOf(editor)) + 8, 6);
    if (lines != nullptr) {
      QTextCursor end = lines->textCursor();
      end.movePosition(QTextCursor::End);
      behindTheText = lines->cursorRect(end).center() + QPoint(4, 0);
    }
    ASSERT_TRUE(surface->visibleRegion().contains(behindTheText));
    QTest::mouseClick(surface, Qt::MiddleButton, Qt::NoModifier, behindTheText);
    QApplication::processEvents();
  }
  // The characters, then Enter.
  static void Line(const QString& text) {
    Keys(text);
    if (!::testing::Test::HasFatalFailure()) Enter();
  }

  // The keys of the text (a "\r" is Return) all queued at once at the main window, as the
  // keyboard queues them when the user types faster than the workbench answers: each reaches
  // the widget that has the focus when its turn comes, and a message box that comes up in
  // between swallows those still queued.
  void TypeQuickly(const QString& text) {
    QWindow* window = frame_->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const QChar c : text) {
      const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QString StatusMessage() const { return frame_->statusBar()->currentMessage(); }

  // A message box as a real one treats the windows: it takes the activation and the focus, and
  // closing it leaves no window active (there is no window manager to give it back).
  // (A box that comes up while another is up gives the activation back when it closes.)
  void MessagesTakeTheFocus() {
    facade_.whileShown = [this] {
      const int shown = ++boxesShown_;
      QDialog box(frame_);
      QTimer::singleShot(0, &box, [&box] { box.accept(); });
      box.exec();
      QApplication::processEvents();
      if (boxesShown_ == shown) {
        EXPECT_FALSE(frame_->isActiveWindow());
      }
    };
  }

  // Chooses the type in PLC > Type... and says No to saving the old project.
  void ChooseType(const QString& name) {
    facade_.answers = {kIdNo};
    WhenModal([name](QDialog& dialog) {
      auto* list = dialog.findChild<QComboBox*>(QStringLiteral("TypeList"));
      const int index = list != nullptr ? list->findText(name, Qt::MatchContains) : -1;
      if (index < 0) return dialog.reject();
      list->setCurrentIndex(index);
      emit list->activated(index);
      dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    ASSERT_TRUE(Pick(CmdPlcType));
  }

  CProgramEditorMainPane* Pane() { return frame_->ProgramEditor()->MainPane(); }
  // A click on the tab of the page.
  CProgramEditorMainView* ClickTab(int key) {
    QTabBar* bar = Pane()->Tabs()->tabBar();
    for (int i = 0; i < Pane()->Tabs()->count(); ++i) {
      auto* view = qobject_cast<CProgramEditorMainView*>(Pane()->Tabs()->widget(i));
      if (view == nullptr || view->BlockKey() != key) continue;
      Click(bar, bar->tabRect(i).center());
      QApplication::processEvents();
      return view;
    }
    return nullptr;
  }

  // Opens the program editor from View > Component and gives the focus to the main page's view.
  CProgramEditorMainView* OpenProgramEditor() {
    EXPECT_TRUE(Pick(CmdViewProgramEditor));
    CProgramEditorFrm* editor = frame_->ProgramEditor();
    if (editor == nullptr) return nullptr;
    CProgramEditorMainView* view = editor->MainPane()->ActiveView();
    if (view != nullptr) view->setFocus();
    return view;
  }

  // The variable table of the page, shown by a click on the page's tab; null without one.
  CExtendListCtrl* PageVariables(int key) {
    if (ClickTab(key) == nullptr) return nullptr;
    return dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View());
  }

  // Clicks (or double-clicks) the middle of a ladder cell of the page the view shows.
  void ClickCell(CProgramEditorMainView* view, int network, int column, int row, bool doubleClick = false) {
    ProgramPage probe = PageOf(view);  // the cell's place, found without moving the user's cursor
    ASSERT_TRUE(probe.SetSelection(network, network, column, row));
    const Rect cell = GetCursorRect(probe);
    const Rect visible = view->PageRectInView();
    Click(view->viewport(), QPoint((cell.left + cell.right) / 2 - visible.left, (cell.top + cell.bottom) / 2 - visible.top),
          doubleClick);
    QApplication::processEvents();
  }

  // Brings the program box of a network into view with Page Down and Page Up as a user does, and
  // clicks into it, which opens the statement-list editor there.
  void ClickIntoStlNetwork(CProgramEditorMainView* view, int network) {
    ProgramPage& page = PageOf(view);
    page.ViewState.CurrentNetwork = network;
    const int top = kPageHeaderHeight + page.NetworksHeight(0, network);
    const Rect body = Network::BodyRect(page.Networks()[static_cast<size_t>(network)], page.ViewState, 0, top);
    for (int i = 0; i < 100; ++i) {
      const Rect visible = view->PageRectInView();
      if (body.top + 6 >= visible.bottom) {
        Key(view, Qt::Key_PageDown);
      } else if (body.top + 6 < visible.top) {
        Key(view, Qt::Key_PageUp);
      } else {
        break;
      }
    }
    const Rect visible = view->PageRectInView();
    Click(view->viewport(), QPoint(body.left + 30 - visible.left, body.top + 6 - visible.top));
    QApplication::processEvents();
  }

  // Types "LD <contact>" into the first cell of the network through the in-place instruction
  // editor (the first letter opens it) and "= <coil>" into the next cell likewise.
  void TypeRung(CProgramEditorMainView* view, int network, const QString& contact, const QString& coil) {
    ClickCell(view, network, 0, 0);
    Key(view, Qt::Key_L, QStringLiteral("L"));
    ASSERT_TRUE(view->InstructionEditor().isVisible());
    Type(&view->InstructionEditor(), QStringLiteral("D ") + contact);
    Key(&view->InstructionEditor(), Qt::Key_Return, QStringLiteral("\r"));
    ClickCell(view, network, 1, 0);
    Key(view, Qt::Key_Equal, QStringLiteral("="));
    ASSERT_TRUE(view->InstructionEditor().isVisible());
    Type(&view->InstructionEditor(), QStringLiteral(" ") + coil);
    Key(&view->InstructionEditor(), Qt::Key_Return, QStringLiteral("\r"));
  }

  testsupport::TempDir dir_;
  testsupport::TempDir files_;
  shelltest::ScriptedMessageFacade facade_{false};
  CBrennoLadApp app_;
  CMainFrame* frame_ = nullptr;
  int boxesShown_ = 0;
  // The thread that joins the link jobs, kept while they have not ended.
  std::thread joiner_;
  std::shared_ptr<std::atomic<bool>> joined_;
};

}  // namespace Brenno::e2e
