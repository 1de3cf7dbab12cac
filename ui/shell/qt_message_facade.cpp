#include "ui/shell/qt_message_facade.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QFontMetrics>
#include <QVBoxLayout>

#include "core/env/language.h"
#include "core/env/utilities.h"
#include "platform/file_util.h"
#include "ui/shell/small_dialogs.h"
#include "ui/shell/ui_dispatcher.h"
#include "ui/widgets/command_icons.h"

#include <algorithm>

namespace Brenno {

const char* MessageIconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Hand: return "msg_error";
    case MessageIcon::Question: return "msg_question";
    case MessageIcon::Exclamation: return "msg_warning";
    case MessageIcon::Asterisk: break;
  }
  return "msg_information";
}

bool FitsPlainLabel(const QString& text, const QFontMetrics& metrics) {
  const QRect needed = metrics.boundingRect(QRect(0, 0, kMessageTextWidth, 100000), Qt::TextWordWrap, text);
  // A word too long for the width would widen the box: the pane wraps it anywhere.
  return needed.width() <= kMessageTextWidth && needed.height() <= kMessageLabelLines * metrics.lineSpacing();
}

namespace {

struct ButtonDef {
  int id;
  const char* objectName;
  const wchar_t* english;
  const wchar_t* chinese;
};

constexpr ButtonDef kOk{kIdOk, "IDOK", L"OK", L"确认"};
constexpr ButtonDef kYes{kIdYes, "IDYES", L"Yes", L"是"};
constexpr ButtonDef kNo{kIdNo, "IDNO", L"No", L"否"};
constexpr ButtonDef kCancel{kIdCancel, "IDCANCEL", L"Cancel", L"取消"};

}  // namespace

CMessageBoxDlg::CMessageBoxDlg(QWidget* parent, MessageButtons buttons, MessageIcon icon, const std::wstring& text)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Orvisto Editor"));
  // Resized by the window's border; a size grip of its own would only draw its dots in the
  // bottom margin.

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("icon"));
  picture->setProperty("iconName", QString::fromLatin1(MessageIconName(icon)));
  picture->setPixmap(NamedIcon(QString::fromLatin1(MessageIconName(icon))).pixmap(kMessageIconSide, kMessageIconSide));
  picture->setAlignment(Qt::AlignTop);

  // A short text stands in a plain label; a long one in a scrollable read-only pane. Both can be
  // selected and copied.
  const QString message = QString::fromStdWString(text);
  QWidget* textWidget = nullptr;
  if (FitsPlainLabel(message, fontMetrics())) {
    auto* label = new QLabel(message, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMinimumWidth(std::min(kMessageTextWidth, fontMetrics().horizontalAdvance(message) + 4));
    textWidget = label;
  } else {
    auto* pane = new QPlainTextEdit(this);
    pane->setReadOnly(true);
    pane->setPlainText(message);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setMinimumSize(kMessageTextWidth, kMessageLabelLines * fontMetrics().lineSpacing());
    textWidget = pane;
  }
  textWidget->setObjectName(QStringLiteral("text"));

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(textWidget, 1);

  std::vector<ButtonDef> defs;
  int defaultId = kIdOk;
  switch (buttons) {
    case MessageButtons::Ok: defs = {kOk}; break;
    case MessageButtons::YesNo: defs = {kYes, kNo}; defaultId = kIdYes; break;
    case MessageButtons::YesNoCancel: defs = {kYes, kNo, kCancel}; defaultId = kIdYes; break;
    case MessageButtons::YesNoDefaultNo: defs = {kYes, kNo}; defaultId = kIdNo; break;
  }
  // The buttons stay centred under the text as the box grows.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (const ButtonDef& def : defs) {
    auto* button = new QPushButton(QString::fromWCharArray(PickText(def.english, def.chinese)), this);
    button->setObjectName(QString::fromLatin1(def.objectName));
    const int id = def.id;
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    if (id == defaultId) {
      button->setDefault(true);
      button->setFocus();
    }
    row->addWidget(button);
  }
  row->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(14);
  layout->addLayout(top, 1);
  layout->addLayout(row);
  resize(sizeHint().expandedTo(QSize(300, 0)));
}

void CMessageBoxDlg::reject() { done(kIdCancel); }

void CMessageBoxDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!minimumSet_) {
    minimumSet_ = true;
    setMinimumSize(width() * 3 / 4, height() * 3 / 4);
  }
}

int QtMessageFacade::ShowMessage(MessageButtons buttons, MessageIcon icon, const std::wstring& text) {
  int result = kIdCancel;
  RunOnUiThread([&] {
    CMessageBoxDlg dialog(owner_.data(), buttons, icon, text);
    result = dialog.exec();
  });
  return result;
}

namespace {

// The kind of an entry as the file dialog's list names it, in the workbench's language (Qt's own
// Chinese texts leave this column English).
class FileKindNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (CurrentLanguage() != kLanguageChinese) return QFileIconProvider::type(info);
    if (info.isDir()) return QStringLiteral("文件夹");
    return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
  }
};

// Where the path leads, symbolic links followed, cleaned: the entry a write to it would change.
// The part that does not exist yet is kept as written below the nearest folder that does, and a
// link that names nothing yet leads to what it names.
QString ResolvedPath(const QString& path, int links = 0) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  if (info.isSymLink() && links < 40) return ResolvedPath(info.symLinkTarget(), links + 1);
  // Not QFileInfo's absolute path: it is cleaned as text, which takes a ".." after a link wrongly.
  const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
  const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0) return QDir::cleanPath(absolute);
  return QDir::cleanPath(ResolvedPath(absolute.left(slash), links) + absolute.mid(slash));
}

// True when `path` is `folder` or lies inside it (both resolved).
bool Within(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// True when the entry is the folder, lies in it or holds it (both resolved).
bool Touches(const QString& entry, const QString& folder) { return Within(entry, folder) || Within(folder, entry); }

}  // namespace

bool TouchesInstallation(const QString& path, const QString& installation) {
  const QString entry = ResolvedPath(path);
  const QString folder = ResolvedPath(installation);
  return Touches(entry, folder);
}

std::wstring InstallationEntryWrittenAt(const std::wstring& path, const std::wstring& installation,
                                        const std::wstring& output) {
  const QString entry = ResolvedPath(QString::fromStdWString(path));
  const QString folder = ResolvedPath(QString::fromStdWString(installation));
  const auto installations = [&output](const QString& name) {
    return output.empty() || QFileInfo(name).fileName() != QString::fromStdWString(output);
  };
  if (Touches(entry, folder) && installations(entry)) return entry.toStdWString();
  // A write changes every name of a file with several, wherever the name written to lies.
  for (const std::wstring& name : platform::HardLinksUnder(path, folder.toStdWString())) {
    if (installations(QString::fromStdWString(name))) return name;
  }
  return {};
}

bool RefuseWriteIntoInstallation(const std::wstring& path, const std::wstring& installation, const std::wstring& advice,
                                 const std::wstring& output) {
  const std::wstring entry = InstallationEntryWrittenAt(path, installation, output);
  if (entry.empty()) return false;
  // The box names what the write would have changed, not the link that leads there.
  ShowMessageBox(MessageButtons::Ok, MessageIcon::Hand,
                 L"\"" + entry +
                     PickText(L"\" lies in the program directory, which holds the workbench itself (its program, PLC "
                              L"types and help): nothing was written.\r\n",
                              L"\" 位于程序目录中，该目录存放工作台本身（程序、PLC 类型和帮助）：未写入任何内容。\r\n") +
                     advice);
  return true;
}

void KeepInstallationWhole(QFileDialog& dialog, const QString& installation, bool makesFolders) {
  // Qt's read-only mode takes the delete, rename and new folder commands away together, and with
  // them the Delete and F2 keys and drops.
  dialog.setOption(QFileDialog::ReadOnly, true);
  if (!makesFolders) return;
  auto* model = dialog.findChild<QFileSystemModel*>(QString(), Qt::FindDirectChildrenOnly);
  auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (model == nullptr || view == nullptr || view->selectionModel() == nullptr) return;  // nothing to offer then
  // The list and the detail view share the selection; a right click or a press that starts a
  // drag selects the entry before the menu or the drag sees the mode.
  const auto update = [&dialog, model, view, installation] {
    bool keep = Within(ResolvedPath(model->rootPath()), ResolvedPath(installation));
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
      keep = keep || TouchesInstallation(index.data(QFileSystemModel::FilePathRole).toString(), installation);
    }
    dialog.setOption(QFileDialog::ReadOnly, keep);
    // Leaving the mode offers a new folder where the folder shown can take one, as Qt does when
    // it enters a folder.
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) {
      newFolder->setEnabled(!keep && model->flags(model->index(model->rootPath())).testFlag(Qt::ItemIsDropEnabled));
    }
  };
  QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, update);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, update);
  update();
}

bool QtMessageFacade::AskFilePath(FileDialogKind kind, std::wstring& path) {
  bool chosen = false;
  RunOnUiThread([&] {
    FileKindNames kinds;
    const bool pmw = kind == FileDialogKind::OpenPmw;
    const wchar_t* filter = pmw ? PickText(L"MITSUBISHI SW0PC-FXGP Files (*.pmw);;All Files (*)",
                                           L"MITSUBISHI SW0PC-FXGP 文件 (*.pmw);;所有文件 (*)")
                                : PickText(L"Orvisto Project Files (*.lqw);;All Files (*)",
                                           L"Orvisto 项目文件 (*.lqw);;所有文件 (*)");
    QFileDialog dialog(owner_.data(), QString(), QString::fromStdWString(InitialDialogFolder(path)),
                       QString::fromWCharArray(filter));
    // Qt's own dialog, whose texts follow the workbench's language (a desktop's dialog would
    // follow the desktop's).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&kinds);
    dialog.setDefaultSuffix(pmw ? QStringLiteral("pmw") : QStringLiteral("lqw"));
    const bool save = kind == FileDialogKind::SaveProject;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Choosing a file to read changes no file; choosing where to save may need a new folder, but
    // never one in the installation, and no entry of the installation goes.
    KeepInstallationWhole(dialog, QString::fromStdWString(installation_), save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    path = dialog.selectedFiles().front().toStdWString();
    chosen = true;
  });
  return chosen;
}

bool QtMessageFacade::AskPlcPassword(std::vector<uint8_t>& block) {
  bool accepted = false;
  RunOnUiThread([&] {
    accepted = AskPlcPasswordDialog(owner_.data(), block);
  });
  return accepted;
}

}  // namespace Brenno
