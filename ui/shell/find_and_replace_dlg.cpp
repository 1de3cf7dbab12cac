/*
 * Builds and runs the find and replace dialog, which gives every search, step and replacement to a
 * FindReplaceSession and shows what comes back. Each button or edit handler checks the session's
 * permission, calls one session command and passes the FindStepOutcome to Finish. Finish announces
 * any edit, rebuilds the result list from the session and shows an error or a location. A 100 ms
 * timer runs only while the dialog is shown and enables the buttons from the communication state.
 * Closing only hides the dialog, so one instance and its results are kept between showings.
 */
#include "ui/shell/find_and_replace_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/env/language.h"
#include "core/project/message_box.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/widgets/language_text.h"

namespace Brenno {

namespace {

// Dialog units of the dialog's font: a quarter of the average character width, an eighth of
// the character height.
struct DialogUnits {
  int baseX = 6;
  int baseY = 13;
  QRect Map(int x, int y, int w, int h) const {
    return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
  }
};

// Takes the average width of the 52 letters, rounded to the nearest pixel. For example, a width of
// 312 gives (12 + 1) / 2 = 6 for baseX. The height comes from the font metrics; neither base may
// fall below 1.
DialogUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  DialogUnits units;
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  units.baseX = std::max(1, (width / 26 + 1) / 2);
  units.baseY = std::max(1, metrics.height());
  return units;
}

// The controls in id order (command-id base + 30031 to + 30040) and their places in dialog
// units inside the 196 x 161 dialog.
enum Control { kFindLabel, kReplaceLabel, kSearchEdit, kReplaceEdit, kFindUp, kFindDown, kList, kNext, kReplace, kReplaceAll };
constexpr int kFirstControlId = 30031;
// Each row is {x, y, width, height} in the enum's order. For example, with baseX 6 and baseY 13
// the search edit {56, 7, 133, 14} maps to x 84, y 11, width 199 and height 22 pixels.
constexpr int kPlaces[10][4] = {
    {7, 10, 46, 8},   {7, 28, 46, 8},    {56, 7, 133, 14}, {56, 25, 133, 14}, {56, 43, 62, 10},
    {122, 43, 66, 10}, {7, 57, 182, 78}, {24, 141, 46, 14}, {75, 141, 46, 14}, {126, 141, 46, 14},
};
constexpr int kDialogWidth = 196;
constexpr int kDialogHeight = 161;

}  // namespace

CFindAndReplaceDlg::CFindAndReplaceDlg(AppEnvironment& env, QWidget* parent) : QDialog(parent), session_(env) {
  setObjectName(QStringLiteral("FindAndReplaceDlg"));
  setWindowTitle(PickQ(L"Find And Replace", L"查找替换"));
  setModal(false);

  findLabel_ = new QLabel(PickQ(L"Find What:", L"查找:"), this);
  replaceLabel_ = new QLabel(PickQ(L"Replace Width:", L"替换:"), this);
  searchEdit_ = new QLineEdit(this);
  searchEdit_->setObjectName(QStringLiteral("SearchText"));
  replaceEdit_ = new QLineEdit(this);
  replaceEdit_->setObjectName(QStringLiteral("ReplaceText"));
  findUp_ = new QRadioButton(PickQ(L"Find Up", L"向上查找"), this);
  findUp_->setObjectName(QStringLiteral("FindUp"));
  findDown_ = new QRadioButton(PickQ(L"Find Down", L"向下查找"), this);
  findDown_->setObjectName(QStringLiteral("FindDown"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ResultList"));
  next_ = new QPushButton(PickQ(L"Next", L"下一个"), this);
  next_->setObjectName(QStringLiteral("NextButton"));
  replace_ = new QPushButton(PickQ(L"Replace", L"替换"), this);
  replace_->setObjectName(QStringLiteral("ReplaceButton"));
  replaceAll_ = new QPushButton(PickQ(L"Replace All", L"全部替换"), this);
  replaceAll_->setObjectName(QStringLiteral("ReplaceAllButton"));
  // The order must match the Control enum and kPlaces, because index i gives both the place and
  // the id of controls_[i].
  controls_ = {findLabel_, replaceLabel_, searchEdit_, replaceEdit_, findUp_, findDown_, list_, next_, replace_, replaceAll_};

  // The list: report view, one row selected at a time, always shown, whole rows.
  list_->setColumnCount(3);
  list_->setHeaderLabels({PickQ(L"Status", L"状态"), PickQ(L"Location", L"位置"), PickQ(L"Context", L"关联")});
  // The column widths are in pixels and are not scaled by dialog units; the last column does not
  // stretch, so widening the dialog shows more of the list rather than a wider Context column.
  list_->header()->resizeSection(0, 60);
  list_->header()->resizeSection(1, 220);
  list_->header()->resizeSection(2, 100);
  list_->header()->setStretchLastSection(false);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAllColumnsShowFocus(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The selection stays visible while the dialog is not the active window.
  QPalette palette = list_->palette();
  // The inactive highlight is copied from the active one, so the current result stays marked while
  // focus is in the program editor.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::HighlightedText));
  list_->setPalette(palette);

  // Enter runs Next; the two replace buttons never become the default, so a key press cannot
  // replace by accident.
  next_->setDefault(true);
  next_->setAutoDefault(true);
  replace_->setAutoDefault(false);
  replaceAll_->setAutoDefault(false);

  // Opening: the controls placed, "Find Down" checked, the three buttons disabled until the
  // timer looks at the communication state.
  const DialogUnits units = UnitsOf(font());
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->setProperty("controlId", kFirstControlId + static_cast<int>(i));
    // initialRects_ keeps the unscaled starting geometry, and Layout later adds the resize offsets
    // to it.
    initialRects_[i] = units.Map(kPlaces[i][0], kPlaces[i][1], kPlaces[i][2], kPlaces[i][3]);
    controls_[i]->setGeometry(initialRects_[i]);
  }
  // A label whose text needs more room than its place (the font may be wider than the one the
  // places were made for) takes it from the edit box beside it, so that no text is cut.
  int wider = 0;
  for (const Control label : {kFindLabel, kReplaceLabel}) {
    const QRect& r = initialRects_[static_cast<size_t>(label)];
    // For example, a label placed 69 pixels wide with a size hint of 80 gives wider = 11. Both
    // labels then grow by 11, and both edits move their left edge 11 pixels right while keeping
    // their right edge.
    wider = std::max(wider, controls_[static_cast<size_t>(label)]->sizeHint().width() - r.width());
  }
  if (wider > 0) {
    for (const Control label : {kFindLabel, kReplaceLabel}) initialRects_[static_cast<size_t>(label)].adjust(0, 0, wider, 0);
    for (const Control edit : {kSearchEdit, kReplaceEdit}) initialRects_[static_cast<size_t>(edit)].adjust(wider, 0, 0, 0);
    for (const Control control : {kFindLabel, kReplaceLabel, kSearchEdit, kReplaceEdit}) {
      controls_[static_cast<size_t>(control)]->setGeometry(initialRects_[static_cast<size_t>(control)]);
    }
  }
  initialSize_ = units.Map(0, 0, kDialogWidth, kDialogHeight).size();
  resize(initialSize_);
  // The dialog may shrink to three quarters of its starting height but never below its starting
  // width; Layout then shrinks the list by the negative height difference.
  setMinimumSize(initialSize_.width(), initialSize_.height() * 3 / 4);
  findUp_->setChecked(false);
  findDown_->setChecked(true);
  next_->setEnabled(false);
  replace_->setEnabled(false);
  replaceAll_->setEnabled(false);
  setTabOrder(searchEdit_, replaceEdit_);
  setTabOrder(replaceEdit_, findUp_);
  setTabOrder(findUp_, findDown_);
  setTabOrder(findDown_, list_);
  setTabOrder(list_, next_);
  setTabOrder(next_, replace_);
  setTabOrder(replace_, replaceAll_);

  // The communication state is polled instead of signalled, so a state change shows on the buttons
  // within about 100 ms.
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &CFindAndReplaceDlg::UpdateButtons);
  connect(searchEdit_, &QLineEdit::textChanged, this, &CFindAndReplaceDlg::OnSearchTextChanged);
  // Each direction button sets both checks itself, so exactly one direction stays checked.
  connect(findUp_, &QRadioButton::clicked, this, [this] {
    findUp_->setChecked(true);
    findDown_->setChecked(false);
  });
  connect(findDown_, &QRadioButton::clicked, this, [this] {
    findDown_->setChecked(true);
    findUp_->setChecked(false);
  });
  connect(next_, &QPushButton::clicked, this, &CFindAndReplaceDlg::OnNext);
  connect(replace_, &QPushButton::clicked, this, &CFindAndReplaceDlg::OnReplace);
  connect(replaceAll_, &QPushButton::clicked, this, &CFindAndReplaceDlg::OnReplaceAll);
  connect(list_, &QTreeWidget::itemClicked, this, &CFindAndReplaceDlg::OnListClicked);
}

void CFindAndReplaceDlg::ShowDialog() {
  // The results belong to the project: after a project change the list shows the new one's.
  RefreshList();
  show();
  raise();
  activateWindow();
  searchEdit_->setFocus();
}

bool CFindAndReplaceDlg::IsFocusInDialog() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

bool CFindAndReplaceDlg::Up() const { return findUp_->isChecked(); }

void CFindAndReplaceDlg::UpdateButtons() {
  next_->setEnabled(session_.CanStep());
  const bool replace = session_.CanReplace();
  replace_->setEnabled(replace);
  replaceAll_->setEnabled(replace);
}

void CFindAndReplaceDlg::RefreshList() {
  // Existing items are reused, and only the difference in count is added at the end or removed
  // from it. Updates are turned off so that the list repaints once, not once per row.
  const std::vector<FindResultRowText> rows = session_.Rows();
  const int current = session_.CurrentRow();
  const int count = static_cast<int>(rows.size());
  list_->setUpdatesEnabled(false);
  while (list_->topLevelItemCount() < count) new QTreeWidgetItem(list_);
  while (list_->topLevelItemCount() > count) delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
  QTreeWidgetItem* currentItem = nullptr;
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const FindResultRowText& row = rows[static_cast<size_t>(i)];
    item->setText(0, QString::fromStdWString(row.Status));
    item->setText(1, QString::fromStdWString(row.Location));
    item->setText(2, QString::fromStdWString(row.Context));
    if (i == current) currentItem = item;
  }
  // The current result becomes the list's only selected row and is scrolled into view. When
  // CurrentRow is -1, nothing stays selected or current.
  if (currentItem != nullptr) {
    list_->setCurrentItem(currentItem);
    list_->clearSelection();
    currentItem->setSelected(true);
    list_->scrollToItem(currentItem);
  } else {
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
  }
  list_->setUpdatesEnabled(true);
}

void CFindAndReplaceDlg::Finish(const FindStepOutcome& outcome) {
  // The edit is announced before the list is rebuilt, and it is announced even when an error
  // follows.
  if (outcome.ProgramEdited) NotifyMainFrame(EvProgramEdited, intptr_t{0});
  RefreshList();
  if (outcome.Error) {
    // An empty error message shows no box, but it still ends the command without moving to a
    // location.
    if (!outcome.Error->empty()) MessageBoxOk(*outcome.Error, kMessageIconStop);
    return;
  }
  if (outcome.GoTo) {
    // The hub reads the location through a pointer to a pointer to it.
    const ProgramLocation location = *outcome.GoTo;
    // The record lives in this stack frame, so the pointer passed stays valid only until Finish
    // returns.
    const ProgramLocation* record = &location;
    NotifyMainFrame(EvGoToLocation, reinterpret_cast<intptr_t>(&record));
  }
}

void CFindAndReplaceDlg::OnSearchTextChanged() {
  if (!session_.CanStep()) return;
  // Every keystroke starts a new search over the whole program, and the result list is replaced.
  Finish(session_.Search(searchEdit_->text().toStdWString(), Up()));
}

void CFindAndReplaceDlg::OnNext() {
  if (!session_.CanStep()) return;
  Finish(session_.Next(Up()));
}

void CFindAndReplaceDlg::OnReplace() {
  if (!session_.CanReplace()) return;
  Finish(session_.Replace(searchEdit_->text().toStdWString(), replaceEdit_->text().toStdWString(), Up()));
}

void CFindAndReplaceDlg::OnReplaceAll() {
  if (!session_.CanReplace()) return;
  Finish(session_.ReplaceAll(searchEdit_->text().toStdWString(), replaceEdit_->text().toStdWString(), Up()));
}

void CFindAndReplaceDlg::OnListClicked() {
  if (!session_.CanStep()) return;
  QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  // Rows are built in the order of the search results, so the item's index is the result's index.
  Finish(session_.TakeRow(list_->indexOfTopLevelItem(item)));
}

void CFindAndReplaceDlg::HideAndClear() {
  searchEdit_->setFocus();
  // Emptying the texts is no new search: the results stay until the user types again.
  const QSignalBlocker blockSearch(searchEdit_);
  searchEdit_->clear();
  replaceEdit_->clear();
  hide();
}

// OK and Cancel only hide the non-modal dialog; they do not end it with a result code.
void CFindAndReplaceDlg::accept() { HideAndClear(); }
void CFindAndReplaceDlg::reject() { HideAndClear(); }

void CFindAndReplaceDlg::closeEvent(QCloseEvent* event) {
  // The close is refused, so the dialog object stays alive and is hidden like the other ways out.
  event->ignore();
  HideAndClear();
}

void CFindAndReplaceDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The buttons are refreshed at once so that they are right before the first timer tick.
  UpdateButtons();
  timer_.start();
}

void CFindAndReplaceDlg::hideEvent(QHideEvent* event) {
  timer_.stop();
  QDialog::hideEvent(event);
}

void CFindAndReplaceDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void CFindAndReplaceDlg::Layout() {
  // Differences from the starting size. For example, 100 pixels wider gives each label +25 width,
  // each edit a +25 shift and +75 width (so its right edge moves by the full 100), and the
  // direction buttons and command buttons a +50 shift. The command buttons also move down by dH,
  // and the list takes all of dW and dH. Widths and heights never go below 0.
  const int dW = width() - initialSize_.width();
  const int dH = height() - initialSize_.height();
  const auto place = [this](int control, int dx, int dy, int dw, int dh) {
    const QRect r = initialRects_[static_cast<size_t>(control)];
    controls_[static_cast<size_t>(control)]->setGeometry(r.x() + dx, r.y() + dy, std::max(0, r.width() + dw),
                                                         std::max(0, r.height() + dh));
  };
  place(kFindLabel, 0, 0, dW / 4, 0);
  place(kReplaceLabel, 0, 0, dW / 4, 0);
  place(kSearchEdit, dW / 4, 0, 3 * dW / 4, 0);
  place(kReplaceEdit, dW / 4, 0, 3 * dW / 4, 0);
  place(kFindUp, dW / 2, 0, 0, 0);
  place(kFindDown, dW / 2, 0, 0, 0);
  place(kList, 0, 0, dW, dH);
  place(kNext, dW / 2, dH, 0, 0);
  place(kReplace, dW / 2, dH, 0, 0);
  place(kReplaceAll, dW / 2, dH, 0, 0);
}

}  // namespace Brenno
