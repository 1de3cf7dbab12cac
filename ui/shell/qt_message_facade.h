// The message box of the workbench and the Qt form of the UI facade.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

#include "core/env/program_paths.h"
#include "ui/shell/message_facade.h"

class QFileDialog;
class QFontMetrics;

namespace Brenno {

// The picture of the box for the icon ("msg_information", "msg_warning", ...).
const char* MessageIconName(MessageIcon icon);
// The width the box's text is laid out in, and the number of lines up to which it stands in a
// plain label (a longer text gets a scrollable pane).
inline constexpr int kMessageTextWidth = 380;
inline constexpr int kMessageLabelLines = 8;
inline constexpr int kMessageIconSide = 40;
// True when the text, wrapped at kMessageTextWidth, takes at most kMessageLabelLines lines.
bool FitsPlainLabel(const QString& text, const QFontMetrics& metrics);

// A resizable box with the caption "Orvisto Editor", the icon of its kind, the text (in a plain
// label when it is short, in a scrollable read-only pane when it is long, so that long messages
// can be read; both can be copied) and the buttons of one of three sets. Each
// button ends the dialog with its own id; Esc and the close box end it with kIdCancel.
class CMessageBoxDlg : public QDialog {
  Q_OBJECT
 public:
  CMessageBoxDlg(QWidget* parent, MessageButtons buttons, MessageIcon icon, const std::wstring& text);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool minimumSet_ = false;
};

// True when deleting or renaming the entry at `path` would harm the installation in the folder
// `installation`: the entry is that folder, lies in it, or holds it (symbolic links followed).
bool TouchesInstallation(const QString& path, const QString& installation);

// Where in the installation in the folder `installation` a file written at `path` would land: the
// entry `path` leads to (symbolic links followed, cleaned) when TouchesInstallation holds for it,
// else a name in the installation of the same file (a hard link), else nothing (empty). A file
// named `output` (what a command writes into whatever folder it was started in) is none of the
// installation's; a file of the installation under another name is, whatever name leads to it.
std::wstring InstallationEntryWrittenAt(const std::wstring& path, const std::wstring& installation,
                                        const std::wstring& output = {});

// True when a file written at `path` would land in the installation in the folder `installation`
// (InstallationEntryWrittenAt, with `output` as there); the user is then told in a box that the
// entry it would land on lies in the program directory, which holds the workbench itself,
// followed by `advice` on where to write instead, and the caller writes nothing.
bool RefuseWriteIntoInstallation(const std::wstring& path, const std::wstring& installation, const std::wstring& advice,
                                 const std::wstring& output = {});

// Makes a file dialog of the workbench keep the installation (the program directory with the
// catalog and the help) whole. A dialog that only chooses a file to read changes no file: it
// offers no delete, rename or new folder anywhere. A dialog that may make folders (`makesFolders`)
// offers them in the user's folders, but none of the three while it shows a folder of the
// installation or while an entry that TouchesInstallation is selected; that holds for the context
// menu, the Delete and F2 keys and an entry moved by drag alike.
void KeepInstallationWhole(QFileDialog& dialog, const QString& installation, bool makesFolders);

class QtMessageFacade : public MessageFacade {
 public:
  // The owner of the dialogs: the main window once it exists (null until then).
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The program directory the workbench runs from, which its file dialogs keep whole (the
  // running program's folder until set).
  void SetInstallation(const std::wstring& folder) { installation_ = folder; }

  int ShowMessage(MessageButtons buttons, MessageIcon icon, const std::wstring& text) override;
  bool AskFilePath(FileDialogKind kind, std::wstring& path) override;
  bool AskPlcPassword(std::vector<uint8_t>& block) override;

 private:
  QPointer<QWidget> owner_;
  std::wstring installation_ = GetProgramDirectory();
};

}  // namespace Brenno
