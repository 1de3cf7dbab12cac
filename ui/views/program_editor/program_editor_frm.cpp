/*
 * Builds the program editor window as a vertical splitter, with the variable table row above and
 * the page tab row below, and routes update codes and commands between them. The frame hands each
 * pane request to both rows. The lower row rebuilds, retitles or selects its tabs for its own
 * codes and then passes every code to the active page view. A tab change is announced to the main
 * frame unless a rebuild is running or the communication state forbids showing pages. Commands go
 * to the variable row while it holds the focus, then to the active page view.
 */
#include "ui/views/program_editor/program_editor_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/program_block.h"
#include "core/project/project.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/program_editor/program_editor_main_view.h"
#include "ui/views/program_editor/program_page_lock.h"
#include "ui/widgets/open_inplace_editor.h"

namespace Brenno {

namespace {

// A function-local static, so the factory set through SetProgramEditorVarViewFactory lasts for the
// whole run and is read by each var pane constructed later; a pane built earlier keeps the view it
// already made.
ProgramEditorVarViewFactory& VarViewFactory() {
  static ProgramEditorVarViewFactory factory;
  return factory;
}

// The tab label of a page: "<name> (<address>)"; a key neither block table holds is an internal
// inconsistency.
QString PageTitle(int key) {
  std::wstring title;
  // DescribeProgramUnitKey gives false for a key neither block table holds; the throw leaves
  // RebuildTabs or RetitleTabs, which turn redraw back on before rethrowing.
  if (!CurrentProject().Program.DescribeProgramUnitKey(key, title)) throw ExceptionLogicError();
  return QString::fromStdWString(title);
}

// The editor's icon: two power rails with a contact and a coil between them.
QIcon EditorIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  p.drawLine(1, 1, 1, 14);
  p.drawLine(14, 1, 14, 14);
  p.drawLine(1, 8, 4, 8);
  p.drawLine(4, 5, 4, 11);
  p.drawLine(7, 5, 7, 11);
  p.drawLine(7, 8, 9, 8);
  // Qt angles are in sixteenths of a degree: starting at 90 degrees and sweeping 180 draws the
  // left half of the ellipse, the coil's opening bracket.
  p.drawArc(9, 5, 4, 6, 90 * 16, 180 * 16);
  p.drawLine(13, 8, 14, 8);
  p.end();
  return QIcon(pixmap);
}

}  // namespace

// Replaces the shared factory; only panes constructed afterwards use the new one.
void SetProgramEditorVarViewFactory(ProgramEditorVarViewFactory factory) { VarViewFactory() = std::move(factory); }

// ---- Upper row --------------------------------------------------------------------------------

CProgramEditorVarPane::CProgramEditorVarPane(AppEnvironment& env, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProgramEditorVarPane"));
  // The factory may return null, or a widget that is no ProgramEditorVarRowView; RowView's
  // dynamic_cast then gives null, and updates and commands for this row are dropped.
  if (VarViewFactory()) view_ = VarViewFactory()(env, this);
  if (view_ != nullptr) {
    view_->setParent(this);
    view_->show();
  }
}

ProgramEditorVarRowView* CProgramEditorVarPane::RowView() const {
  return dynamic_cast<ProgramEditorVarRowView*>(view_);
}

void CProgramEditorVarPane::OnPaneUpdate(uint16_t code, intptr_t value) {
  if (ProgramEditorVarRowView* view = RowView()) view->OnPaneUpdate(code, value);
}

bool CProgramEditorVarPane::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  return view_ != nullptr && focus != nullptr && (focus == view_ || view_->isAncestorOf(focus));
}

void CProgramEditorVarPane::resizeEvent(QResizeEvent*) {
  if (view_ != nullptr) view_->setGeometry(0, 0, width(), height());
}

void CProgramEditorVarPane::focusInEvent(QFocusEvent*) {
  if (view_ != nullptr) view_->setFocus(Qt::OtherFocusReason);
}

// ---- Lower row --------------------------------------------------------------------------------

CProgramEditorMainPane::CProgramEditorMainPane(AppEnvironment& env, QWidget* parent) : QWidget(parent), env_(env) {
  setObjectName(QStringLiteral("ProgramEditorMainPane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("ProgramPageTabs"));
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(false);
  layout->addWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, &CProgramEditorMainPane::OnCurrentChanged);
  // A click on another page's tab first ends the open editor, of the page or of the variable table
  // above it, which shows the other page's variables then; one that holds a refused text keeps its
  // page in front unless the user agrees to drop it.
  EndEditingBeforeTabSwitch(tabs_, parent);
  RebuildTabs();
  if (!env_.ProjectList.empty()) {
    const ProgramBlock& program = env_.ProjectList.back().Program;
    // Interrupt pages take precedence: the lowest interrupt key is selected, and the lowest
    // subroutine key only when there is no interrupt page; e.g. interrupt keys {3, 1} select 1.
    std::vector<int> keys = program.InterruptTable.ListBlockPageKeys();
    if (keys.empty()) keys = program.SubroutineTable.ListBlockPageKeys();
    if (!keys.empty()) SelectTab(*std::min_element(keys.begin(), keys.end()));
  }
}

CProgramEditorMainView* CProgramEditorMainPane::ActiveView() const {
  // Null when there are no tabs or the current widget is not a page view.
  return qobject_cast<CProgramEditorMainView*>(tabs_->currentWidget());
}

int CProgramEditorMainPane::GetActiveBlockId() const {
  const CProgramEditorMainView* view = ActiveView();
  return view == nullptr ? -1 : view->BlockKey();
}

CProgramEditorMainView* CProgramEditorMainPane::ViewOf(int key) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i));
    if (view != nullptr && view->BlockKey() == key) return view;
  }
  return nullptr;
}

void CProgramEditorMainPane::SetRedraw(bool on) {
  if (!isVisible()) return;
  setUpdatesEnabled(on);
  if (on) repaint();
}

void CProgramEditorMainPane::RebuildTabs() {
  std::map<int, CProgramEditorMainView*> views;
  for (int i = 0; i < tabs_->count(); ++i) {
    // Views are gathered by page key before the tabs are cleared; clear() only drops the tabs, so
    // this map is then the only handle on the existing views.
    if (auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i))) views[view->BlockKey()] = view;
  }
  // Read before clear(), since afterwards no tab is current.
  const int active = GetActiveBlockId();
  SetRedraw(false);
  // While set, OnCurrentChanged ignores the currentChanged signals that clear() and addTab emit,
  // so the main frame hears of no passing tab.
  rebuilding_ = true;
  tabs_->clear();  // the views stay alive
  std::vector<int> keys;
  if (!env_.ProjectList.empty()) keys = env_.ProjectList.back().Program.ListProgramBlockKeys();
  const void* project = env_.ProjectList.empty() ? nullptr : &env_.ProjectList.back();
  // Projects are compared by address; when the address differs, no old view is reused, even one
  // whose key matches.
  const bool sameProject = project == builtForProject_;
  builtForProject_ = project;
  for (auto& [key, view] : views) {
    if (sameProject && std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    // The page has left the project, or the project is another one: its view goes (after the
    // handler that may be running in it has returned).
    view->hide();
    view->deleteLater();
  }
  try {
    for (int key : keys) {
      const QString title = PageTitle(key);
      const auto found = views.find(key);
      CProgramEditorMainView* view = nullptr;
      if (sameProject && found != views.end()) {
        view = found->second;
      } else {
        view = new CProgramEditorMainView(env_, key, tabs_);
      }
      tabs_->addTab(view, title);
    }
  } catch (...) {
    rebuilding_ = false;
    SetRedraw(true);
    throw;
  }
  int index = 0;
  // The previous page keeps its place in key order, e.g. keys {2, 5, 7} with 5 active before make
  // index 1 current; a page that has gone leaves index 0.
  if (std::find(keys.begin(), keys.end(), active) != keys.end()) {
    index = static_cast<int>(std::find(keys.begin(), keys.end(), active) - keys.begin());
  }
  // With no pages there is no tab, hence no index to set.
  if (tabs_->count() > 0) tabs_->setCurrentIndex(index);
  rebuilding_ = false;
  SetRedraw(true);
  // The page in view changed with the rebuild: the variable table follows.
  if (GetActiveBlockId() != active && GetActiveBlockId() != -1) OnCurrentChanged(tabs_->currentIndex());
}

void CProgramEditorMainPane::RetitleTabs() {
  SetRedraw(false);
  try {
    for (int i = 0; i < tabs_->count(); ++i) {
      if (auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i))) {
        tabs_->setTabText(i, PageTitle(view->BlockKey()));
      }
    }
  } catch (...) {
    SetRedraw(true);
    throw;
  }
  SetRedraw(true);
}

void CProgramEditorMainPane::SelectTab(int key) {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i));
    if (view != nullptr && view->BlockKey() == key) {
      tabs_->setCurrentIndex(i);
      return;
    }
  }
}

void CProgramEditorMainPane::OnCurrentChanged(int) {
  if (rebuilding_) return;
  const int key = GetActiveBlockId();
  if (key == -1) return;
  // The false passed for the lock means only the communication state can hold back the notice,
  // whatever the page's lock.
  if (!CanShowProgramBlock(env_.CommState.load(), false)) return;
  NotifyMainFrame(EvProgramTabChanged, static_cast<intptr_t>(key));
}

void CProgramEditorMainPane::OnPaneUpdate(uint16_t code, intptr_t value) {
  switch (code) {
    case UpdPageTabsRebuild: RebuildTabs(); break;
    case UpdPageTabsRetitle: RetitleTabs(); break;
    case UpdPageTabSelect: SelectTab(static_cast<int>(value)); break;
    default: break;
  }
  // Every code, the three tab codes included, also reaches the active view, which ignores the
  // codes it does not handle; after a select this is the newly selected page's view.
  if (CProgramEditorMainView* view = ActiveView()) view->OnPaneUpdate(code, value);
}

void CProgramEditorMainPane::focusInEvent(QFocusEvent*) {
  if (CProgramEditorMainView* view = ActiveView()) view->setFocus(Qt::OtherFocusReason);
}

// ---- Frame ------------------------------------------------------------------------------------

CProgramEditorFrm::CProgramEditorFrm(AppEnvironment& env, QWidget* parent) : QWidget(parent), env_(env) {
  setObjectName(QStringLiteral("ProgramEditorFrm"));
  setWindowTitle(QString::fromWCharArray(PickText(L"Program Editor", L"程序编辑")));
  setWindowIcon(EditorIcon());
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("ProgramEditorSplitter"));
  splitter_->setChildrenCollapsible(false);
  varPane_ = new CProgramEditorVarPane(env_, splitter_);
  mainPane_ = new CProgramEditorMainPane(env_, splitter_);
  varPane_->setFocusPolicy(Qt::StrongFocus);
  mainPane_->setFocusPolicy(Qt::StrongFocus);
  splitter_->addWidget(varPane_);
  splitter_->addWidget(mainPane_);
  // The variable table starts 100 pixels high; the tabs take the rest.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({100, 10000});
  layout->addWidget(splitter_);
}

CProgramEditorFrm::~CProgramEditorFrm() = default;

int CProgramEditorFrm::GetActiveBlockId() { return mainPane_ == nullptr ? -1 : mainPane_->GetActiveBlockId(); }

bool CProgramEditorFrm::InsertInstructionText(const std::wstring& text) {
  CProgramEditorMainView* view = mainPane_ == nullptr ? nullptr : mainPane_->ActiveView();
  // False when there is no page tab or the view declines the text, so the caller can tell that
  // nothing was placed.
  return view != nullptr && view->InsertInstructionText(text);
}

void CProgramEditorFrm::OnPaneRequest(uint16_t code, intptr_t value) {
  // Each row receives every code, including the codes it does not act on, the upper row first.
  if (varPane_ != nullptr) varPane_->OnPaneUpdate(code, value);
  if (mainPane_ != nullptr) mainPane_->OnPaneUpdate(code, value);
}

namespace {

// Undo and Redo act on the page in view wherever the keyboard focus is (the project tree, the
// output pane), as the Edit menu offers them.
bool ActsOnPageInView(int offset) { return offset == PvUndo || offset == PvRedo; }

}  // namespace

bool CProgramEditorFrm::OnCommand(int offset) {
  // A command the focused variable table declines falls through to the page view, which applies
  // its own focus test.
  if (varPane_->HasFocusWithin()) {
    if (ProgramEditorVarRowView* view = varPane_->RowView(); view != nullptr && view->OnEditorCommand(offset)) {
      return true;
    }
  }
  CProgramEditorMainView* view = mainPane_->ActiveView();
  // Undo and Redo pass this test even while the focus is outside the editor, as long as a page tab
  // exists.
  if (view != nullptr && (view->HasFocusWithin() || ActsOnPageInView(offset))) return view->OnCommand(offset);
  return false;
}

bool CProgramEditorFrm::UpdateCommand(int offset, CommandStatus& status) {
  if (varPane_->HasFocusWithin()) {
    if (ProgramEditorVarRowView* view = varPane_->RowView();
        view != nullptr && view->UpdateEditorCommand(offset, status)) {
      return true;
    }
  }
  CProgramEditorMainView* view = mainPane_->ActiveView();
  // Mirrors OnCommand, so a command's enabled state follows the same path its execution would
  // take.
  if (view != nullptr && (view->HasFocusWithin() || ActsOnPageInView(offset))) return view->UpdateCommand(offset, status);
  return false;
}

void CProgramEditorFrm::closeEvent(QCloseEvent* event) {
  // The callback runs while the window still exists, before the close is accepted.
  if (onClosed_) onClosed_();
  // Protected units lock again when the editor is opened next time.
  env_.PasswordTable2.fill(0);
  event->accept();
}

// Focus given to the frame moves on to the page row, which passes it to the active view when there
// is one.
void CProgramEditorFrm::focusInEvent(QFocusEvent*) { mainPane_->setFocus(Qt::OtherFocusReason); }

}  // namespace Brenno
