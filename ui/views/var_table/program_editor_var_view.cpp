/*
 * Hosts a ProgramVarTable in a ModelTableView grid and routes the program editor's pane update
 * codes and table commands to it. Command updates first go through UpdateRowEditCommand and
 * commands through HandledByOpenEditor; whatever those leave is decided by the row model. Every
 * state decided here is also gated on the view being visible. Row commands select the returned
 * record and rebuild the rows. Page commands call the model, and only Delete Subroutine then
 * reports the model's status.
 */
#include "ui/views/var_table/program_editor_var_view.h"

#include "ui/shell/notify_codes.h"
#include "ui/views/project_tree/shared_image_lists.h"

namespace Brenno {

CProgramEditorVarView::CProgramEditorVarView(QWidget* parent) : ModelTableView<ProgramVarTable>(parent) {}

bool CProgramEditorVarView::Create(QWidget* parent, int controlId) {
  // The page key is set before the window is built, so the first row build already has a page;
  // FirstPageKey gives -1 when neither the interrupt table nor the subroutine table has a working
  // page.
  Rows().SetShownPageKey(ProgramVarTable::FirstPageKey());
  return CreateWithImages(parent, controlId, SharedImageLists::kTableList);
}

void CProgramEditorVarView::OnPaneUpdate(uint16_t code, intptr_t value) {
  switch (code) {
    case UpdVarTableRebuild:
      RebuildListRows();
      break;
    case UpdVarTableRefresh:
      // A refresh repaints only while the view is visible, whereas rebuilds happen even when it is
      // hidden.
      if (isVisible()) RedrawNow();
      break;
    case UpdVarTableSetPage:
      // The key must be set before the rebuild so that the rows are built from the new page.
      Rows().SetShownPageKey(static_cast<int>(value));
      RebuildListRows();
      break;
    default:
      break;
  }
}

const std::vector<TableMenuItem>& CProgramEditorVarView::MenuItems() {
  static const std::vector<TableMenuItem> items = JoinTableMenus({
      TableEditMenuItems(),
      {
          {0, L"", L"", {}},
          {0, L"&Insert", L"插入(&I)",
           {{kTableCmdInsertRow, L"&Row", L"行(&R)", {}},
            {kTableCmdInsertRowBelowLocal, L"Row &Below", L"行于下方(&B)", {}},
            {0, L"", L"", {}},
            {kTableCmdInsertInterrupt, L"&Interrupt", L"中断(&I)", {}},
            {kTableCmdInsertSubroutine, L"&Subroutine", L"子程序(&S)", {}}}},
          {0, L"&Delete", L"删除(&D)",
           {{kTableCmdDeleteRow, L"&Row", L"行(&R)", {}},
            {0, L"", L"", {}},
            {kTableCmdDeleteInterrupt, L"&Interrupt", L"中断(&I)", {}},
            {kTableCmdDeleteSubroutine, L"&Subroutine", L"子程序(&S)", {}}}},
      },
  });
  return items;
}

bool CProgramEditorVarView::UpdateEditorCommand(int offset, CommandStatus& status) {
  // Commands that UpdateRowEditCommand claims are settled there; each one decided below is enabled
  // only while the view is visible.
  if (UpdateRowEditCommand(offset, status)) return true;
  const GridCursor cursor = CursorOf(*this);
  const ProgramVarTable& rows = Rows();
  const bool shown = isVisible();
  switch (offset) {
    case kTableCmdInsertRow:
    case kTableCmdInsertRowBelowLocal:
      // Both insert commands share one check, which does not depend on above or below.
      status.Enabled = shown && rows.CanInsertRow(cursor);
      return true;
    case kTableCmdDeleteRow:
      status.Enabled = shown && rows.CanDeleteRows(cursor);
      return true;
    case kTableCmdInsertInterrupt:
      status.Enabled = shown && rows.CanInsertInterrupt();
      return true;
    case kTableCmdInsertSubroutine:
      status.Enabled = shown && rows.CanInsertSubroutine();
      return true;
    case kTableCmdDeleteInterrupt:
      status.Enabled = shown && rows.CanDeleteInterrupt();
      return true;
    case kTableCmdDeleteSubroutine:
      status.Enabled = shown && rows.CanDeleteSubroutine();
      return true;
    default:
      // false tells the caller that this view does not handle the command.
      return false;
  }
}

void CProgramEditorVarView::SelectAndReload(int record) {
  // -1 means the model changed nothing, so the selection and rows stay as they were.
  if (record == -1) return;
  // The selection is set before the rebuild.
  SelectSingleRecord(*this, record);
  RebuildListRows();
}

bool CProgramEditorVarView::OnEditorCommand(int offset) {
  if (HandledByOpenEditor(offset, this)) return true;
  const GridCursor cursor = CursorOf(*this);
  switch (offset) {
    case kTableCmdCut:
    case kTableCmdPaste:
      return true;  // rows are neither cut nor pasted
    case kTableCmdCopy:
      setFocus();
      Rows().Copy(cursor);
      return true;
    case kTableCmdSelectAll:
      SelectAllRows();
      return true;
    case kTableCmdInsertRow:
    case kTableCmdInsertRowBelowLocal:
      setFocus();
      AddRowForKeptTexts([&] {
        // below is true only for Row Below; the row index the lambda returns, -1 when nothing was
        // inserted, goes back to AddRowForKeptTexts.
        const int row = Rows().InsertRow(cursor, offset == kTableCmdInsertRowBelowLocal);
        SelectAndReload(row);
        ReportModelStatus();
        return row;
      });
      return true;
    case kTableCmdDeleteRow:
      setFocus();
      // The row returned by DeleteRows becomes the selection, and -1 leaves everything unchanged.
      SelectAndReload(Rows().DeleteRows(cursor));
      ReportModelStatus();
      return true;
    case kTableCmdInsertInterrupt:
      setFocus();
      // Page commands neither select nor rebuild here.
      Rows().InsertInterrupt();
      return true;
    case kTableCmdInsertSubroutine:
      setFocus();
      Rows().InsertSubroutine();
      return true;
    case kTableCmdDeleteInterrupt:
      setFocus();
      Rows().DeleteInterrupt();
      return true;
    case kTableCmdDeleteSubroutine:
      setFocus();
      Rows().DeleteSubroutine();
      ReportModelStatus();
      return true;
    default:
      return false;
  }
}

void InstallProgramEditorVarView() {
  SetProgramEditorVarViewFactory([](AppEnvironment&, QWidget* parent) -> QWidget* {
    auto* view = new CProgramEditorVarView(parent);
    // Built with control id 0.
    view->Create(parent, 0);
    return view;
  });
}

}  // namespace Brenno
