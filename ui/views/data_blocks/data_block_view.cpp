/*
 * Drives the grid of one data block through its DataBlockRows model. The constructor hooks the
 * model's callbacks so that the view reselects and rebuilds its rows. OnPaneUpdate turns the
 * window's update codes into a rebuild, a redraw or a jump to a located row. The command pair
 * reports the state of the row, block and clipboard commands and runs them. The cursor is read
 * first and handed to the model, which does the editing; the view only moves focus, asks for a
 * head address and redraws.
 */
#include "ui/views/data_blocks/data_block_view.h"

#include "ui/shell/notify_codes.h"
#include "ui/views/data_blocks/pid_addr_dlg.h"
#include "ui/views/project_tree/shared_image_lists.h"

namespace Brenno {

// A rows change selects the given record and then rebuilds; a renewed block only rebuilds, without
// reselecting.
CDataBlockView::CDataBlockView(int key, QWidget* parent) : ModelTableView<DataBlockRows>(parent) {
  Rows().SetKey(key);
  Rows().SetRowsChangedHandler([this](int record) { SelectAndRebuild(record); });
  Rows().SetBlockRenewedHandler([this] { RebuildListRows(); });
}

bool CDataBlockView::Create(QWidget* parent, int controlId) {
  return CreateWithImages(parent, controlId, SharedImageLists::kTableList);
}

// Codes other than these three are ignored, and the redraw is skipped while the view is hidden.
void CDataBlockView::OnPaneUpdate(uint16_t code, intptr_t value) {
  switch (code) {
    case UpdDataRowsRebuild:
      RebuildListRows();
      break;
    case UpdDataRowsRefresh:
      if (isVisible()) RedrawNow();
      break;
    case UpdDataRowsLocate: {
      // LocatedDataRow maps the value to a record of this block among the current records; -1
      // means no row was found, and selection and scroll stay as they were.
      const int row = LocatedDataRow(value, Key(), GetRecordCount());
      if (row == -1) return;
      // Selecting comes first so that the scroll brings the new focus cell into view; the grid is
      // repainted last.
      SelectSingleRecord(*this, row);
      ScrollToFocusCell();
      InvalidateGrid();
      break;
    }
    default:
      break;
  }
}

const std::vector<TableMenuItem>& CDataBlockView::MenuItems() {
  // Built once on the first call and shared by every view and by the context menu. The Edit items
  // come first, then an entry with id 0 and no text, then the Insert and Delete submenus with
  // English and Chinese captions.
  static const std::vector<TableMenuItem> items = JoinTableMenus({
      TableEditMenuItems(),
      {
          {0, L"", L"", {}},
          {0, L"&Insert", L"插入(&I)",
           {{kDataCmdInsertRow, L"&Row", L"行(&R)", {}},
            {kDataCmdInsertRowBelow, L"&Row of down", L"行于下方(&H)", {}},
            {kDataCmdInsertBlock, L"Data &Block", L"数据块(&B)", {}},
            {kDataCmdInsertPidBlock, L"PID Data &Block", L"PID数据块(&P)", {}},
            {kDataCmdInsertPidfBlock, L"PID&F Data Block", L"PIDF数据块(&F)", {}},
            {kDataCmdInsertDpidBlock, L"DPID Data Block", L"DPID数据块", {}}}},
          {0, L"&Delete", L"删除(&D)",
           {{kDataCmdDeleteRow, L"&Row", L"行(&R)", {}}, {kDataCmdDeleteBlock, L"Data &Block", L"数据块(&B)", {}}}},
      },
  });
  return items;
}

bool CDataBlockView::UpdateEditorCommand(int offset, CommandStatus& status) {
  // The base answers the row edit commands first; only the commands left over are decided here,
  // against the cursor.
  if (UpdateRowEditCommand(offset, status)) return true;
  const GridCursor cursor = CursorOf(*this);
  const DataBlockRows& rows = Rows();
  switch (offset) {
    case kDataCmdInsertRow:
    case kDataCmdInsertRowBelow:
      // Both insert-row commands ask the model the same question and differ only in the below
      // flag; every data command is disabled while the view is hidden.
      status.Enabled = isVisible() && rows.CanInsertRow(cursor, offset == kDataCmdInsertRowBelow);
      return true;
    case kDataCmdDeleteRow:
      status.Enabled = isVisible() && rows.CanDeleteRows(cursor);
      return true;
    case kDataCmdInsertBlock:
    case kDataCmdInsertPidBlock:
    case kDataCmdInsertPidfBlock:
    case kDataCmdInsertDpidBlock:
      // The four block kinds are enabled together; the head address is asked for only when one of
      // them runs.
      status.Enabled = isVisible() && rows.CanInsertBlock();
      return true;
    case kDataCmdDeleteBlock:
      status.Enabled = isVisible() && rows.CanDeleteBlock();
      return true;
    default:
      return false;
  }
}

bool CDataBlockView::OnEditorCommand(int offset) {
  // An open cell editor gets the first chance at the command; the cases below run only when it
  // declines.
  if (HandledByOpenEditor(offset, this)) return true;
  // The cursor is read once, before focus moves, and each row command works on that snapshot.
  const GridCursor cursor = CursorOf(*this);
  switch (offset) {
    case kTableCmdCut:
      setFocus();
      Rows().Cut(cursor);
      return true;
    case kTableCmdCopy:
      setFocus();
      Rows().Copy(cursor);
      return true;
    case kTableCmdPaste:
      setFocus();
      Rows().Paste(cursor);
      return true;
    case kTableCmdSelectAll:
      // Select All is the only case that leaves the focus where it is.
      SelectAllRows();
      return true;
    case kDataCmdInsertRow:
    case kDataCmdInsertRowBelow:
      setFocus();
      // The insert is handed to AddRowForKeptTexts as a callable, and the below flag follows the
      // command as in UpdateEditorCommand.
      AddRowForKeptTexts([&] { return Rows().InsertRow(cursor, offset == kDataCmdInsertRowBelow); });
      return true;
    case kDataCmdDeleteRow:
      setFocus();
      Rows().DeleteRows(cursor);
      return true;
    case kDataCmdInsertBlock:
      // InsertBlock sets the focus itself and may open the head-address dialog.
      InsertBlock(DataBlockKind::Plain);
      return true;
    case kDataCmdInsertPidBlock:
      InsertBlock(DataBlockKind::Pid);
      return true;
    case kDataCmdInsertPidfBlock:
      InsertBlock(DataBlockKind::Pidf);
      return true;
    case kDataCmdInsertDpidBlock:
      InsertBlock(DataBlockKind::Dpid);
      return true;
    case kDataCmdDeleteBlock:
      setFocus();
      // The window's tab rebuild may destroy this view; it goes only once the command is over.
      Rows().DeleteBlock();
      return true;
    default:
      return false;
  }
}

// Handler of the model's rows-changed callback: the record is selected before the rebuild redraws
// the rows.
void CDataBlockView::SelectAndRebuild(int record) {
  SelectSingleRecord(*this, record);
  RebuildListRows();
}

bool CDataBlockView::AskHeadAddress(unsigned& address) {
  // An asker set through SetHeadAddressAsker replaces the dialog; otherwise the dialog opens modal
  // over the top-level window and changes address only when accepted.
  if (asker_) return asker_(address);
  return AskPidHeadAddress(window(), address);
}

void CDataBlockView::InsertBlock(DataBlockKind kind) {
  setFocus();
  // Plain blocks take the default head address without asking. PID, PIDF and DPID blocks open the
  // dialog with the default filled in, and Cancel inserts nothing.
  unsigned head = kPidDefaultHeadAddress;
  if (kind != DataBlockKind::Plain && !AskHeadAddress(head)) return;
  // The state may have changed while the dialog was open; InsertBlock checks it again.
  Rows().InsertBlock(kind, head);
}

}  // namespace Brenno
