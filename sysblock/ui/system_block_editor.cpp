/*
 * Opens the system block dialog for the application's current pages, using the application's
 * language, and writes the edited pages back only when the user accepts.
 */
#include "sysblock/ui/system_block_editor.h"

#include "sysblock/model/corvell_app.h"
#include "sysblock/model/system_block_codec.h"
#include "sysblock/ui/application_scope.h"
#include "sysblock/ui/system_block_dlg.h"

namespace corvell {

bool RunSystemBlockEditor(CCorvellApp& app) {
  ApplicationScope application(app.Language);
  CSystemBlockDlg sheet(app.Language);
  LoadPagesToSheet(app.CurrentPages, app.SamplePages, sheet.Fields);
  // On cancel the function returns before StorePagesFromSheet, so app.CurrentPages is left as it
  // was.
  if (sheet.exec() != QDialog::Accepted) return false;
  StorePagesFromSheet(sheet.Fields, app.SamplePages, app.CurrentPages);
  return true;
}

}  // namespace corvell
