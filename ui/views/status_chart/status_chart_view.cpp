/*
 * Shows and edits one page of the status chart, chosen by pageKey_, in a grid whose groups each
 * have four columns: address, data type, value and force state. The CTableViewCtrl base asks the
 * overrides here for counts, formats, colours, cell text and edit kinds, and it hands edits back
 * through SetCellText and SetCellChoice. Edits are taken only while IsEditingStateNow holds and
 * the page exists. A refused address, value or force choice leaves the chart unchanged and reports
 * its reason in English or Chinese through ChartAddressRefusedMessage or ChartValueRefusedMessage.
 * Accepted changes and commands notify the main frame of edited, written, added and removed
 * events. Commands from the pane or the popup menu pass through OnCmdMsg, which lets an open
 * in-place editor take them first.
 */
#include "ui/views/status_chart/status_chart_view.h"

#include <cwctype>

#include "core/link/app_environment.h"
#include "core/link/comm_state.h"
#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/table_commands.h"
#include "ui/widgets/main_status_bar.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno {

namespace {

const QColor kChartGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kChartWhite(255, 255, 255);
const QColor kChartActive(224, 224, 224);
const QColor kAddressBackground(240, 240, 240);

void Announce(uint32_t event, int value) { NotifyMainFrame(event, static_cast<intptr_t>(value)); }

bool Chinese() { return CurrentLanguage() == kLanguageChinese; }

// "a, b or c" / "a、b 或 c".
std::wstring JoinExamples(const std::vector<std::wstring>& examples) {
  std::wstring text;
  for (size_t i = 0; i < examples.size(); ++i) {
    // Example: {A, B, C} gives "A, B or C", {A, B} gives "A or B", {A} gives "A", and an empty
    // list gives an empty string.
    if (i > 0) text += i + 1 == examples.size() ? (Chinese() ? L" 或 " : L" or ") : (Chinese() ? L"、" : L", ");
    text += examples[i];
  }
  return text;
}

}  // namespace

// Any '-' in the text selects the range wording, so "I0.0-X" is treated as a failed range. With no
// examples, the "such as" part is left out.
std::wstring ChartAddressRefusedMessage(const std::wstring& text, const std::vector<std::wstring>& examples) {
  const bool range = text.find(L'-') != std::wstring::npos;
  const std::wstring such = examples.empty() ? std::wstring() : JoinExamples(examples);
  if (Chinese()) {
    std::wstring message = L"\"" + text + L"\" ";
    message += range ? L"不是此 PLC 的地址范围：地址范围是用 \"-\" 连接的两个同一区域、同一宽度的操作数。"
                     : L"既不是此 PLC 的操作数，也不是全局符号。";
    message += L"地址列可输入操作数" + (such.empty() ? std::wstring() : L"（如 " + such + L"）") +
               L"、全局符号，或写作 \"首地址-末地址\" 的地址范围。";
    return message;
  }
  std::wstring message = L"\"" + text + L"\" ";
  message += range ? L"is not a range of this PLC: a range is two operands of the same area and width joined by \"-\". "
                   : L"is neither an operand of this PLC nor a global symbol. ";
  message += L"The Address column takes an operand" + (such.empty() ? std::wstring() : L" such as " + such) +
             L", a global symbol, or a range written as first-last.";
  return message;
}

// For NotForceable, value carries the list of forceable areas. Type is used only by NotOfType, and
// a reason outside the switch gives an empty string.
std::wstring ChartValueRefusedMessage(ChartValueRefusal reason, const std::wstring& value, const std::wstring& address,
                                      const std::wstring& type) {
  const std::wstring quoted = L"\"" + value + L"\"";
  switch (reason) {
    case ChartValueRefusal::NoAddress:
      return Chinese() ? quoted + L" 未写入：此单元格没有地址。请先在地址列输入地址，再输入值。"
                       : quoted + L" was not written: this cell has no address. Type the address into the Address "
                                  L"column first, then the value.";
    case ChartValueRefusal::Offline:
      return Chinese() ? quoted + L" 未写入 " + address + L"：只有在线时才能向 PLC 写入值。"
                       : quoted + L" was not written to " + address +
                             L": values are written to the PLC only while the workbench is online.";
    case ChartValueRefusal::NotOfType:
      return Chinese() ? quoted + L" 不能作为 " + type + L" 写入 " + address + L"：请输入该类型的常数。"
                       : quoted + L" cannot be written to " + address + L" as " + type +
                             L": type a constant of that type.";
    case ChartValueRefusal::ForceOffline:
      return Chinese() ? address + L" 的强制状态未改变：只有在线时才能强制或取消强制操作数。"
                       : L"The force state of " + address +
                             L" was not changed: operands are forced and released only while the workbench is online.";
    case ChartValueRefusal::NotForceable:
      return Chinese() ? address + L" 不能强制，未发送任何内容：只有 " + value + L" 的操作数可以强制或取消强制。"
                       : address + L" cannot be forced, and nothing was sent: only operands of " + value +
                             L" are forced and released.";
  }
  return std::wstring();
}

CStatusChartView::CStatusChartView(QWidget* parent) : CTableViewCtrl(parent) {}

CStatusChartView::~CStatusChartView() = default;

bool CStatusChartView::Create(QWidget* parent, int controlId) {
  // When the base Create fails, no popup menu is built.
  if (!CTableViewCtrl::Create(parent, controlId)) return false;
  BuildPopupMenu();
  return true;
}

void CStatusChartView::BuildPopupMenu() {
  // Cleared first, so building the menu again does not duplicate its items.
  popup_.clear();
  auto add = [this](QMenu* menu, const wchar_t* english, const wchar_t* chinese, int offset) {
    QAction* action = menu->addAction(QString::fromWCharArray(PickText(english, chinese)));
    // The command offset is stored in the action; aboutToShow reads it to enable or disable the
    // item.
    action->setData(offset);
    connect(action, &QAction::triggered, this, [this, offset] { OnCmdMsg(offset); });
    return action;
  };
  add(&popup_, L"Cu&t\tCtrl+X", L"剪切(&T)\tCtrl+X", kCmdEditCut);
  add(&popup_, L"&Copy\tCtrl+C", L"复制(&C)\tCtrl+C", kCmdEditCopy);
  add(&popup_, L"&Paste\tCtrl+V", L"粘贴(&P)\tCtrl+V", kCmdEditPaste);
  add(&popup_, L"Select &All\tCtrl+A", L"全选(&A)\tCtrl+A", kCmdEditSelectAll);
  popup_.addSeparator();
  QMenu* insert = popup_.addMenu(QString::fromWCharArray(PickText(L"&Insert", L"插入(&I)")));
  add(insert, L"Status &Chart", L"状态表(&C)", kCmdInsertStatusChart)
      ->setStatusTip(QString::fromWCharArray(PickText(L"Insert Status Chart", L"插入状态表")));
  QMenu* remove = popup_.addMenu(QString::fromWCharArray(PickText(L"&Delete", L"删除(&D)")));
  add(remove, L"Status &Chart", L"状态表(&C)", kCmdDeleteStatusChart)
      ->setStatusTip(QString::fromWCharArray(PickText(L"Delete Status Chart", L"删除状态表")));
  // The enabled state of each item is read when the menu opens.
  connect(&popup_, &QMenu::aboutToShow, this, [this] {
    // findChildren searches recursively, so it also reaches the items of the Insert and Delete
    // submenus. The submenus' own actions have no data and are skipped.
    for (QAction* a : popup_.findChildren<QAction*>()) {
      if (a->data().isValid()) a->setEnabled(IsCommandEnabled(a->data().toInt()));
    }
  });
}

StatusChart* CStatusChartView::Chart() {
  AppEnvironment* env = InstalledAppEnvironment();
  if (env == nullptr || env->ProjectList.empty()) return nullptr;
  return &env->ProjectList.back().StatusChart;
}

// Returns the whole chart, but only while pageKey_ still has a working page; callers use a null
// result to mean the page is gone.
StatusChart* CStatusChartView::Page() {
  StatusChart* chart = Chart();
  return chart != nullptr && chart->HasWorkingPage(pageKey_) ? chart : nullptr;
}

// ---- counts and header ----

int CStatusChartView::GetRecordCount() {
  StatusChart* chart = Chart();
  // A negative size counts as zero rows.
  return chart != nullptr ? std::max(0, chart->SizeItemRow) : 0;
}

int CStatusChartView::GetGroupCount() {
  StatusChart* chart = Chart();
  return chart != nullptr ? std::max(0, chart->SizeItemColumn) : 0;
}

int CStatusChartView::GetRowHeaderFormat(ListCellInfo& info) {
  info.Clear();
  info.width = 30;
  return 0;
}

void CStatusChartView::GetColumnFormat(int, int column, ListCellInfo& info) {
  static const int kWidths[kColumnsPerGroup] = {80, 80, 120, 80};
  static const wchar_t* const kEnglish[kColumnsPerGroup] = {L"Address", L"Data Type", L"Value", L"Forced"};
  static const wchar_t* const kChinese[kColumnsPerGroup] = {L"地址", L"数据类型", L"值", L"强制"};
  info.Clear();
  // A column index outside one group's four columns leaves the info cleared.
  if (column < 0 || column >= kColumnsPerGroup) return;
  info.width = kWidths[column];
  info.format = 0;
  const wchar_t* caption = PickText(kEnglish[column], kChinese[column]);
  info.text = caption;
  info.textLength = static_cast<int>(std::wcslen(caption));
}

void CStatusChartView::GetRowHeaderCell(int, int, ListCellInfo& info) {
  info.Clear();
  info.height = 15;
  info.format = 0x8824;
  info.image = -1;
}

// ---- cells ----

std::wstring CStatusChartView::FormatName(const StatusChart& chart, int record, int group) const {
  const int index = GetChartFormatIndex(chart, pageKey_, record, group);
  const std::vector<std::wstring> names = GetChartFormatNames(chart, pageKey_, record, group);
  // An index of -1, or one past the name list, shows an empty type.
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : std::wstring();
}

void CStatusChartView::GetCellContent(int record, int group, int, int column, ListCellInfo& info) {
  info.Clear();
  info.width = -1;
  info.format = 0x8824;
  info.image = -1;
  // Cleared first, so a missing page or an unknown column shows an empty cell.
  text_.clear();
  StatusChart* chart = Page();
  if (chart != nullptr) {
    switch (column) {
      case 0: text_ = GetChartAddress(*chart, pageKey_, record, group); break;
      case 1: text_ = FormatName(*chart, record, group); break;
      case 2: text_ = GetChartValueText(*chart, pageKey_, record, group); break;
      case 3: {
        // The force state indexes ForceLabels; -1 or any state past the list shows nothing.
        const int state = GetChartForceState(*chart, pageKey_, record, group);
        if (state >= 0 && state < static_cast<int>(chart->ForceLabels.size()))
          text_ = chart->ForceLabels[static_cast<size_t>(state)];
        break;
      }
      default: break;
    }
  }
  info.SetText(text_);
}

QFont CStatusChartView::GetCellFont(int, int, int, int) { return QtDrawResources::Shared().Font(0); }

QColor CStatusChartView::GetCellColor(int record, int group, int line, int column, int state) {
  switch (state) {
    case 17:
    case 33:
    case 65: return QtDrawResources::Shared().Colour(0);
    case 18:
    case 66: return kChartGrey;
    // For this state the address column gets its own background and the other columns get white.
    case 20: return column == 0 ? kAddressBackground : kChartWhite;
    case 34: return kBlack;
    case 36:
    case 68: return kChartActive;
    default: return CTableViewCtrl::GetCellColor(record, group, line, column, state);
  }
}

// Each state listed here is filled with the colour GetCellColor picks for it, so fill and text
// colour stay in step; all other states use the base brush.
QBrush CStatusChartView::GetCellBrush(int record, int group, int line, int column, int state) {
  switch (state) {
    case 18:
    case 66:
    case 20:
    case 34:
    case 36:
    case 68: return QBrush(GetCellColor(record, group, line, column, state));
    default: return CTableViewCtrl::GetCellBrush(record, group, line, column, state);
  }
}

QPen CStatusChartView::GetCellPen(int, int, int, int, int state) {
  switch (state) {
    case 18:
    // Width 0 gives Qt's one-pixel cosmetic pen; states not listed draw no border.
    case 66: return QPen(kChartGrey, 0);
    case 34: return QPen(kBlack, 0);
    default: return QPen(Qt::NoPen);
  }
}

// Address and value are always free text while editing. Type and force become choice lists only
// when the chart gives a value other than -1 for the cell.
int CStatusChartView::GetCellEditKind(int record, int group, int, int column) {
  if (!IsEditingStateNow()) return CellEditReadOnly;
  StatusChart* chart = Page();
  if (chart == nullptr) return CellEditReadOnly;
  switch (column) {
    case 0:
    case 2: return CellEditText;
    case 1: return GetChartFormatIndex(*chart, pageKey_, record, group) != -1 ? CellEditChoice : CellEditReadOnly;
    case 3: return GetChartForceState(*chart, pageKey_, record, group) != -1 ? CellEditChoice : CellEditReadOnly;
    default: return CellEditReadOnly;
  }
}

bool CStatusChartView::AcceptCellChar(int, int, int, int column, wchar_t ch) {
  // Only the two text columns take typed characters, and control characters are refused there.
  return (column == 0 || column == 2) && !std::iswcntrl(static_cast<wint_t>(ch));
}

void CStatusChartView::GetCellChoices(int record, int group, int, int column, std::vector<std::wstring>& choices) {
  choices.clear();
  StatusChart* chart = Page();
  if (chart == nullptr) return;
  if (column == 1) choices = GetChartFormatNames(*chart, pageKey_, record, group);
  if (column == 3) choices = GetChartForceChoices(*chart, pageKey_, record, group);
}

std::wstring CStatusChartView::GetCellEditText(int record, int group, int, int column) {
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr) return std::wstring();
  // Only address and value have text to edit; other columns start empty.
  if (column == 0) return GetChartAddress(*chart, pageKey_, record, group);
  if (column == 2) return GetChartValueText(*chart, pageKey_, record, group);
  return std::wstring();
}

bool CStatusChartView::SetCellText(int record, int group, int, int column, const std::wstring& text) {
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr) return false;
  if (column == 0) {
    if (!SetChartAddress(*chart, pageKey_, record, group, text)) {
      // The chart keeps only addresses it can watch: the text stays in the editor with the reason.
      if (text != GetChartAddress(*chart, pageKey_, record, group)) {
        // Committing the address the cell already holds fails quietly. A new address that is
        // refused shows a message with up to three examples.
        ReportRefusedEdit(ChartAddressRefusedMessage(text, ListChartAddressExamples(3)));
      }
      return false;
    }
    Announce(EvStatusChartEdited, 0);
    return true;
  }
  if (column == 2) {
    // Delete on a value cell has nothing to clear.
    if (text.empty()) return false;
    // Read before the write, so the messages name the address the value was meant for.
    const std::wstring address = GetChartAddress(*chart, pageKey_, record, group);
    // The value the cell shows, handed back unchanged, needs no word when it is not written.
    const bool unchanged = text == GetChartValueText(*chart, pageKey_, record, group);
    // A value that reaches no PLC stays typed in its cell, with the reason.
    bool started = false;
    // The order of checks decides the message. A false return from WriteChartValue is reported as
    // a missing address, even offline. The offline check comes next, then whether the write
    // started.
    if (!WriteChartValue(*chart, pageKey_, record, group, text, &started)) {
      ReportRefusedEdit(ChartValueRefusedMessage(ChartValueRefusal::NoAddress, text, address, L""));
      return false;
    }
    if (CommStateNow() != CommOnline) {
      if (!unchanged) ReportRefusedEdit(ChartValueRefusedMessage(ChartValueRefusal::Offline, text, address, L""));
      return false;
    }
    // Example: online, "abc" typed into a cell whose write does not start gives the NotOfType
    // message naming the cell's type. If the shown value is handed back unchanged, the code goes
    // on to the announcement.
    if (!started && !unchanged) {
      const std::wstring type = FormatName(*chart, record, group);
      ReportRefusedEdit(ChartValueRefusedMessage(ChartValueRefusal::NotOfType, text, address, type));
      return false;
    }
    Announce(EvStatusChartValueWritten, 0);
    return true;
  }
  return false;
}

int CStatusChartView::GetCellChoice(int record, int group, int, int column) {
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr) return 0;
  if (column == 1) return GetChartFormatIndex(*chart, pageKey_, record, group);
  if (column == 3) {
    const int state = GetChartForceState(*chart, pageKey_, record, group);
    // A cell without a force state shows choice 0, while a type index is returned as it is.
    return state == -1 ? 0 : state;
  }
  return 0;
}

bool CStatusChartView::SetCellChoice(int record, int group, int, int column, int choice) {
  StatusChart* chart = Page();
  // Choice -1 means that nothing was picked.
  if (!IsEditingStateNow() || chart == nullptr || choice == -1) return false;
  if (column == 1) {
    if (!SetChartFormatIndex(*chart, pageKey_, record, group, choice)) return false;
    Announce(EvStatusChartEdited, 0);
    return true;
  }
  if (column == 3) {
    const std::wstring address = GetChartAddress(*chart, pageKey_, record, group);
    // The column shows a timer's or a counter's force state, but the PLC forces neither: the
    // choice sends nothing, and the status bar says so.
    if ((choice == 0 || choice == 1) && !CanForceChartCell(*chart, pageKey_, record, group)) {
      std::wstring areas;
      // The areas are joined with ", " or "、" and passed as the value text of the NotForceable
      // message.
      for (const std::wstring& area : ListForceableAreas()) {
        areas += (areas.empty() ? L"" : PickText(L", ", L"、")) + area;
      }
      ReportRefusedEdit(ChartValueRefusedMessage(ChartValueRefusal::NotForceable, areas, address, L""));
      return false;
    }
    // Offline nothing is sent either; the state the cell shows, chosen again, needs no word.
    if ((choice == 0 || choice == 1) && CommStateNow() != CommOnline) {
      // Offline, choosing the state the cell already shows fails without a message.
      if (choice != GetChartForceState(*chart, pageKey_, record, group)) {
        ReportRefusedEdit(ChartValueRefusedMessage(ChartValueRefusal::ForceOffline, L"", address, L""));
      }
      return false;
    }
    if (!SetChartForceState(*chart, pageKey_, record, group, choice)) return false;
    Announce(EvStatusChartValueWritten, 0);
    return true;
  }
  return false;
}

// Maps each column to one of the two text columns, 0 or 2; any other column gives -1.
int CStatusChartView::GetTypedTextColumn(int, int, int, int column) {
  switch (column) {
    case 0: return 0;
    case 1:
    case 2:
    case 3: return 2;
    default: return -1;
  }
}

bool CStatusChartView::CellHoldsText(int record, int group, int line, int column) {
  // The value column never counts as holding text; the base class decides for the other columns.
  return column != 2 && CTableViewCtrl::CellHoldsText(record, group, line, column);
}

std::wstring CStatusChartView::WhyCellsTakeNoValueNow() {
  // Empty while editing is allowed; otherwise the reason shown to the user.
  if (IsEditingStateNow()) return std::wstring();
  return PickText(L"the chart is edited again once the transfer has ended", L"传送结束后才能再编辑状态表");
}

// ---- commands ----

bool CStatusChartView::IsCommandEnabled(int offset) {
  const bool editing = IsEditingStateNow();
  StatusChart* chart = Chart();
  switch (offset) {
    case kCmdEditCut:
    // Each edit command is enabled when an open in-place editor takes it, or while editing with
    // what it needs: a selection, a focus cell or a non-empty grid.
    case kCmdEditCopy: return FocusedEditorTakes(offset, this) || (editing && HasSelection());
    case kCmdEditPaste: return FocusedEditorTakes(offset, this) || (editing && HasFocusCell());
    case kCmdEditSelectAll:
      return FocusedEditorTakes(offset, this) || (editing && GetRecordCount() != 0 && GetGroupCount() != 0);
    // Insert and delete also need the view to be shown. Delete needs this view's page to exist;
    // insert needs the chart to have room for another page.
    case kCmdInsertStatusChart: return isVisible() && editing && chart != nullptr && CanAddTablePage(*chart);
    case kCmdDeleteStatusChart: return isVisible() && editing && Page() != nullptr;
    default: return false;
  }
}

bool CStatusChartView::OnCmdMsg(int offset) {
  // The handler is chosen first, so an unknown offset returns false before the open editor is
  // asked.
  void (CStatusChartView::*run)() = nullptr;
  switch (offset) {
    case kCmdEditCut: run = &CStatusChartView::OnEditCut; break;
    case kCmdEditCopy: run = &CStatusChartView::OnEditCopy; break;
    case kCmdEditPaste: run = &CStatusChartView::OnEditPaste; break;
    case kCmdEditSelectAll: run = &CStatusChartView::OnEditSelectAll; break;
    case kCmdInsertStatusChart: run = &CStatusChartView::OnInsertStatusChart; break;
    case kCmdDeleteStatusChart: run = &CStatusChartView::OnDeleteStatusChart; break;
    default: return false;
  }
  // On the text of the open edit, or once the open edit has ended.
  if (!HandledByOpenEditor(offset, this)) (this->*run)();
  // True for every known offset, whether the open editor or the view handled it.
  return true;
}

// The view's edit offsets must equal the shared table command values; the build fails if they ever
// differ.
static_assert(CStatusChartView::kCmdEditCut == kTableCmdCut && CStatusChartView::kCmdEditCopy == kTableCmdCopy &&
              CStatusChartView::kCmdEditPaste == kTableCmdPaste &&
              CStatusChartView::kCmdEditSelectAll == kTableCmdSelectAll);

bool CStatusChartView::CopySelectedRows(bool cut) {
  setFocus();
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr || !HasFocusCell() || !HasSelection()) return false;
  const GridSelection s = Selection();
  std::wstring text;
  // The end fields are one past the last, as OnEditSelectAll's {0, records, 0, groups} shows.
  const int result =
      cut ? CutChartRowsAsText(*chart, pageKey_, s.firstRecord, s.endRecord, s.firstGroup, s.endGroup, text)
          : CopyChartRowsAsText(*chart, pageKey_, s.firstRecord, s.endRecord, s.firstGroup, s.endGroup, text);
  // A nonzero result leaves the clipboard untouched.
  if (result != 0) return false;
  PutClipboardText(text);
  return true;
}

void CStatusChartView::OnEditCut() {
  if (!CopySelectedRows(true)) return;
  // Only a cut changes the page, so only a cut rebuilds the rows and announces an edit.
  RebuildListRows();
  Announce(EvStatusChartEdited, 0);
}

void CStatusChartView::OnEditCopy() {
  CopySelectedRows(false);
}

void CStatusChartView::OnEditPaste() {
  setFocus();
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr || !HasFocusCell() || !HasSelection()) return;
  std::wstring text;
  if (!GetClipboardText(text)) return;
  // The page is copied before the paste so that a failed paste can be checked for partial changes.
  const auto before = chart->GetPage(pageKey_);
  const int result = PasteChartRowsFromText(*chart, pageKey_, FocusCell().record, FocusCell().group, text);
  // A paste that stops at a malformed line keeps the lines before it; they are changes too.
  if (result != 0 && chart->GetPage(pageKey_) == before) return;
  RebuildListRows();
  Announce(EvStatusChartEdited, 0);
}

void CStatusChartView::OnEditSelectAll() {
  setFocus();
  const int records = GetRecordCount();
  const int groups = GetGroupCount();
  if (!IsEditingStateNow() || records == 0 || groups == 0) return;
  // Selects every record of every group.
  SetSelection(GridSelection{0, records, 0, groups});
  if (isVisible()) InvalidateGrid();
}

void CStatusChartView::OnInsertStatusChart() {
  setFocus();
  StatusChart* chart = Chart();
  if (!IsEditingStateNow() || chart == nullptr) return;
  const int key = AddFirstFreeStatusChart(*chart);
  // -1 means no page was added, and nothing is announced.
  if (key != -1) Announce(EvStatusChartAdded, key);
}

void CStatusChartView::OnDeleteStatusChart() {
  setFocus();
  StatusChart* chart = Page();
  if (!IsEditingStateNow() || chart == nullptr) return;
  // -1 means nothing was removed, and nothing is announced.
  const int key = RemoveStatusChart(*chart, pageKey_);
  // The announcement may remove this view's tab; nothing of the view is used after it.
  if (key != -1) Announce(EvStatusChartRemoved, key);
}

// ---- updates and mouse ----

void CStatusChartView::OnPaneUpdate(uint16_t code, intptr_t) {
  switch (code) {
    case UpdChartRebuild: RebuildListRows(); break;
    case UpdChartRefresh:
      if (isVisible()) InvalidateGrid();
      break;
    case UpdChartOnline: {
      AppEnvironment* env = InstalledAppEnvironment();
      if (env == nullptr || env->ProjectList.empty()) break;
      OnlineCache& cache = env->ProjectList.back().Online;
      // The request flag is on only while RedrawNow runs and is cleared once it returns.
      cache.SetRequestFlag(true);
      RedrawNow();
      cache.SetRequestFlag(false);
      break;
    }
    default: break;
  }
}

// The items' enabled state is set by the aboutToShow handler from BuildPopupMenu, not here.
void CStatusChartView::ShowContextMenu(const QPoint& globalPos) { popup_.popup(globalPos); }

}  // namespace Brenno
