/*
 * Hosts one tab per data block of the current project; each tab holds a CDataBlockView for one
 * block key, and the tab bar sits at the bottom. RebuildTabs brings the tabs in line with the
 * table's key list, and RetitleTabs refreshes their labels. OnPaneRequest sends pane update codes
 * to these methods and to tab selection, and then passes every code on to the active view.
 * Rebuilding and selecting both hand the keyboard focus to the active grid when the frame held it.
 * A tab change is reported to the main frame as EvDataBlockTabChanged.
 */
#include "ui/views/data_blocks/data_block_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <vector>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/project/project.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/symbols/page_tab_plan.h"
#include "ui/widgets/open_inplace_editor.h"

namespace Brenno {

namespace {

DataBlockTable& Blocks() { return CurrentProject().DataBlocks; }

// Whether the keyboard focus is in the window or one of its children.
bool HoldsFocus(const QWidget* window) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == window || window->isAncestorOf(focus));
}

// The tab label of a block: "<name> (<address>)". A key without a working page marks a broken
// table.
QString BlockTitle(int key) {
  const DataBlockTable& table = Blocks();
  if (!table.HasWorkingPage(key)) throw ExceptionLogicError();
  return QString::fromStdWString(DescribeTablePageKey(table, key));
}

}  // namespace

CDataBlockFrm::CDataBlockFrm(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromWCharArray(PickText(L"Data Block", L"数据块")));
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("DataBlockTabs"));
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(false);
  layout->addWidget(tabs_);
  // Connected before the first rebuild, but RebuildTabs blocks the tab widget's signals, so tab
  // changes made while building are not reported.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { OnActiveTabChanged(); });
  EndEditingBeforeTabSwitch(tabs_);
  RebuildTabs();
  const std::vector<int> keys = Blocks().ListKeys();
  // Opens on the first listed block, if there is one.
  if (!keys.empty()) SelectBlockTab(keys.front());
}

CDataBlockView* CDataBlockFrm::ActiveView() const { return dynamic_cast<CDataBlockView*>(tabs_->currentWidget()); }

CDataBlockView* CDataBlockFrm::ViewOf(int key) const { return FindPageTabView(*tabs_, &CDataBlockView::Key, key); }

void CDataBlockFrm::RebuildTabs() {
  // The tab changes of a rebuild are not the user's: they are not announced.
  const QSignalBlocker blocker(tabs_);
  // Focus is read before the rebuild, because removing or moving the focused grid can take the
  // focus away.
  const bool focused = HoldsFocus(this);
  const bool shown = isVisible();
  // Painting is suspended only while the frame is visible, and a single update follows the
  // rebuild.
  if (shown) setUpdatesEnabled(false);
  RebuildPageTabs(
      *tabs_, &CDataBlockView::Key, Blocks().ListKeys(), UpdDataRowsRebuild,
      [this](int key) {
        auto* view = new CDataBlockView(key);
        view->Create(tabs_, key);
        return view;
      },
      BlockTitle);
  // The grid the user worked in may be gone or moved; the active one takes the focus over.
  if (focused) FocusActiveView();
  if (shown) {
    setUpdatesEnabled(true);
    update();
  }
}

// All titles are computed before any is set, so if BlockTitle throws for a broken table, every
// label stays unchanged. Tabs that hold no data block view keep their current text.
void CDataBlockFrm::RetitleTabs() {
  std::vector<QString> titles;
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = dynamic_cast<CDataBlockView*>(tabs_->widget(i));
    titles.push_back(view != nullptr ? BlockTitle(view->Key()) : tabs_->tabText(i));
  }
  const bool shown = isVisible();
  if (shown) setUpdatesEnabled(false);
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, titles[static_cast<size_t>(i)]);
  if (shown) {
    setUpdatesEnabled(true);
    update();
  }
}

void CDataBlockFrm::SelectBlockTab(int key) {
  const int index = FindPageTabIndex(*tabs_, &CDataBlockView::Key, key);
  // An unknown key changes nothing.
  if (index == -1) return;
  const bool focused = HoldsFocus(this);
  tabs_->setCurrentIndex(index);
  if (focused) FocusActiveView();
}

void CDataBlockFrm::OnPaneRequest(uint16_t code, intptr_t value) {
  if (code == UpdDataPagesRebuild) {
    RebuildTabs();
  } else if (code == UpdDataPagesRetitle) {
    RetitleTabs();
  } else if (code == UpdDataPageSelect) {
    SelectBlockTab(static_cast<int>(value));
  }
  // Every code, including the three handled above, also reaches the active view. This happens
  // after the tabs are adjusted, so the view sees the rebuilt state.
  if (CDataBlockView* view = ActiveView()) view->OnPaneUpdate(code, value);
}

void CDataBlockFrm::OnActiveTabChanged() {
  CDataBlockView* view = ActiveView();
  // Nothing is reported without an active view, or while GridDrawsRows is false.
  if (view == nullptr || !GridDrawsRows()) return;
  NotifyMainFrame(EvDataBlockTabChanged, static_cast<intptr_t>(view->Key()));
}

bool CDataBlockFrm::UpdateEditorCommand(int offset, CommandStatus& status) {
  return UpdateFocusedViewCommand(ActiveView(), offset, status);
}

bool CDataBlockFrm::OnEditorCommand(int offset) { return RunFocusedViewCommand(ActiveView(), offset); }

void CDataBlockFrm::FocusActiveView() {
  if (CDataBlockView* view = ActiveView()) view->setFocus();
}

void CDataBlockFrm::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus that lands on the frame is passed on to the active tab's grid.
  FocusActiveView();
}

void CDataBlockFrm::closeEvent(QCloseEvent* event) {
  // The close handler runs before the base class handles the close.
  if (onClosed_) onClosed_();
  QWidget::closeEvent(event);
}

}  // namespace Brenno
