// The UI facade: icon flags, the start folder of the file dialogs, the answers without a facade,
// the Qt message box's buttons and results, and what Qt's file dialogs offer.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/env/language.h"
#include "core/project/message_box.h"
#include "platform/text_codec.h"
#include "tests/support/test_paths.h"
#include "tests/ui/shell/scripted_message_facade.h"
#include "ui/shell/qt_message_facade.h"

namespace Brenno {
namespace {

namespace fs = std::filesystem;

TEST(MessageFacade, IconFlags) {
  EXPECT_EQ(IconForFlag(0x10), MessageIcon::Hand);
  EXPECT_EQ(IconForFlag(0x20), MessageIcon::Question);
  EXPECT_EQ(IconForFlag(0x30), MessageIcon::Exclamation);
  for (unsigned flag : {0x40u, 0u, 0x11u, 0x50u}) EXPECT_EQ(IconForFlag(flag), MessageIcon::Asterisk) << flag;
}

// HOME set to a fresh folder for the life of the object, and the folder the file dialogs
// remember forgotten.
class FreshHome {
 public:
  FreshHome() : old_(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "") {
    setenv("HOME", home_.path().c_str(), 1);
    RememberDialogFolder(L"");
  }
  ~FreshHome() {
    setenv("HOME", old_.c_str(), 1);
    RememberDialogFolder(L"");
  }
  std::wstring Folder(const std::string& name = "") const { return fs::path(home_.File(name)).wstring(); }

 private:
  testsupport::TempDir home_;
  std::string old_;
};

TEST(MessageFacade, FileDialogsStartInTheFolderOfThePath) {
  EXPECT_EQ(FolderOfPath(L""), L"");
  EXPECT_EQ(FolderOfPath(L"plain.lqw"), L"");
  EXPECT_EQ(FolderOfPath(L"/data/projects/a.lqw"), L"/data/projects/");
  EXPECT_EQ(FolderOfPath(L"C:\\DravomelFiles\\a.lqw"), L"C:\\DravomelFiles\\");

  const FreshHome home;
  const std::wstring projects = home.Folder("DravomelFiles/");
  EXPECT_EQ(DefaultProjectFolder(), projects);
  fs::create_directories(home.Folder("plant"));
  EXPECT_EQ(InitialDialogFolder(home.Folder("plant/a.lqw")), home.Folder("plant/"));
  EXPECT_FALSE(fs::exists(projects)) << "made only when a dialog starts there";
}

// A dialog never starts in a folder that is not there, where Qt's dialog would show the working
// directory (the program directory when the workbench is started from there): without a path,
// or with one whose folder is gone, it starts in the default project folder, made on the first
// start, or in the folder the user chose a file in last.
TEST(MessageFacade, FileDialogsStartInTheUsersFolderNeverTheWorkingDirectory) {
  const FreshHome home;
  const std::wstring projects = home.Folder("DravomelFiles/");
  for (const std::wstring& path : {std::wstring(), std::wstring(L"plain.lqw"), home.Folder("gone/a.lqw")}) {
    EXPECT_EQ(InitialDialogFolder(path), projects) << platform::ToUtf8Lossy(path);
    EXPECT_TRUE(fs::is_directory(projects));
  }
  // The folder of the file last chosen in any file dialog comes before the default one.
  fs::create_directories(home.Folder("plant"));
  shelltest::ScriptedMessageFacade facade;
  facade.chosenPath = home.Folder("plant/motor.pmw");
  std::wstring path;
  ASSERT_TRUE(AskPmwFilePath(path));
  EXPECT_EQ(InitialDialogFolder(L""), home.Folder("plant/"));
  EXPECT_EQ(InitialDialogFolder(home.Folder("gone/a.lqw")), home.Folder("plant/"));
  fs::create_directories(home.Folder("other"));
  EXPECT_EQ(InitialDialogFolder(home.Folder("other/a.lqw")), home.Folder("other/")) << "the path's own folder first";
  // A cancelled dialog changes nothing; a remembered folder that is gone is passed over.
  facade.chosenPath.clear();
  path = home.Folder("other/a.lqw");
  EXPECT_FALSE(AskSaveProjectPath(path));
  EXPECT_EQ(InitialDialogFolder(L""), home.Folder("plant/"));
  fs::remove_all(home.Folder("plant"));
  EXPECT_EQ(InitialDialogFolder(L""), projects);
  // A default folder that cannot be made: the home folder.
  fs::remove_all(projects);
  std::ofstream(platform::ToUtf8Lossy(home.Folder("DravomelFiles")));  // a file in its place
  EXPECT_EQ(InitialDialogFolder(L""), home.Folder(""));
}

TEST(MessageFacade, WithoutAFacadeBoxesAnswerAsClosed) {
  InstallMessageFacade(nullptr);
  EXPECT_EQ(MessageBoxYesNoCancel(L"text"), kIdCancel);
  std::wstring path = L"/a/b.lqw";
  EXPECT_FALSE(AskOpenProjectPath(path));
  EXPECT_EQ(path, L"/a/b.lqw");
}

TEST(MessageFacade, CoreMessageBoxesReachTheInstalledFacade) {
  shelltest::ScriptedMessageFacade facade;
  // A box closed without an answer counts as No.
  facade.answers = {kIdYes, kIdNo, kIdCancel, kIdCancel};
  EXPECT_EQ(MessageBoxYesNo(L"PLC is running, stop it?", kMessageIconQuestion), kMessageResultYes);
  EXPECT_EQ(MessageBoxYesNo(L"PLC is running, stop it?", kMessageIconQuestion), kMessageResultNo);
  EXPECT_EQ(MessageBoxYesNo(L"PLC is running, stop it?", kMessageIconQuestion), kMessageResultNo);
  EXPECT_EQ(MessageBoxOk(L"Operation Canceled", kMessageIconStop), kMessageResultOk);
  ASSERT_EQ(facade.asked.size(), 4u);
  EXPECT_EQ(facade.asked[0].Buttons, MessageButtons::YesNo);
  EXPECT_EQ(facade.asked[0].Icon, MessageIcon::Question);
  EXPECT_EQ(facade.asked[3].Buttons, MessageButtons::Ok);
  EXPECT_EQ(facade.asked[3].Icon, MessageIcon::Hand);
  // A question whose Yes throws work away has No as its default, with the icon it names.
  facade.answers = {kIdCancel};
  EXPECT_EQ(MessageBoxYesNo(L"Remove it?", kMessageIconQuestion | kMessageDefaultNo), kMessageResultNo);
  ASSERT_EQ(facade.asked.size(), 5u);
  EXPECT_EQ(facade.asked[4].Buttons, MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(facade.asked[4].Icon, MessageIcon::Question);
  std::wstring path;
  facade.chosenPath = L"/tmp/x.pmw";
  EXPECT_TRUE(AskPmwFilePath(path));
  EXPECT_EQ(path, L"/tmp/x.pmw");
  EXPECT_EQ(facade.fileKinds, std::vector<FileDialogKind>{FileDialogKind::OpenPmw});
}

// Runs `act` on the message box once it is shown.
void WhenModalShown(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(10);
}

TEST(QtMessageBox, ButtonsEndTheBoxWithTheirIds) {
  QtMessageFacade facade;
  struct Case {
    MessageButtons buttons;
    std::vector<const char*> present;
    const char* click;  // null: close with Esc
    int result;
  };
  const Case cases[] = {
      {MessageButtons::Ok, {"IDOK"}, "IDOK", kIdOk},
      {MessageButtons::Ok, {"IDOK"}, nullptr, kIdCancel},
      {MessageButtons::YesNo, {"IDYES", "IDNO"}, "IDNO", kIdNo},
      {MessageButtons::YesNo, {"IDYES", "IDNO"}, nullptr, kIdCancel},
      {MessageButtons::YesNoCancel, {"IDYES", "IDNO", "IDCANCEL"}, "IDYES", kIdYes},
      {MessageButtons::YesNoDefaultNo, {"IDYES", "IDNO"}, "IDYES", kIdYes},
  };
  const std::wstring longText(5000, L'x');
  for (const Case& c : cases) {
    std::vector<std::string> found;
    QString shownText;
    WhenModalShown([&](QWidget* box) {
      for (auto* button : box->findChildren<QPushButton*>()) found.push_back(button->objectName().toStdString());
      shownText = box->findChild<QPlainTextEdit*>()->toPlainText();
      if (c.click != nullptr) {
        box->findChild<QPushButton*>(QString::fromLatin1(c.click))->click();
      } else {
        static_cast<QDialog*>(box)->reject();
      }
    });
    EXPECT_EQ(facade.ShowMessage(c.buttons, MessageIcon::Hand, longText), c.result);
    EXPECT_EQ(found.size(), c.present.size());
    for (const char* name : c.present) EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name;
    EXPECT_EQ(shownText.size(), 5000);
  }
}

// A question whose Yes throws work away: No is its default button and has the focus, so that
// Return answers No, and so does Escape.
TEST(QtMessageBox, ReturnAndEscapeAnswerNoWhereNoIsTheDefault) {
  QtMessageFacade facade;
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    bool noIsDefault = false;
    WhenModalShown([&](QWidget* box) {
      auto* no = box->findChild<QPushButton*>(QStringLiteral("IDNO"));
      auto* yes = box->findChild<QPushButton*>(QStringLiteral("IDYES"));
      noIsDefault = no != nullptr && yes != nullptr && no->isDefault() && !yes->isDefault() && box->focusWidget() == no;
      if (box->focusWidget() != nullptr) QTest::keyClick(box->focusWidget(), key);
      if (box->isVisible()) static_cast<QDialog*>(box)->done(kIdYes);  // the key did nothing: Yes
    });
    EXPECT_NE(facade.ShowMessage(MessageButtons::YesNoDefaultNo, MessageIcon::Question, L"Remove it?"), kIdYes) << key;
    EXPECT_TRUE(noIsDefault) << key;
  }
}

// Closing a box leaves no window active where there is no window manager to give the activation
// back: the keys after it go to the window and the field that had them before.
TEST(QtMessageBox, TheKeysGoBackWhereTheyWereAfterTheBox) {
  QWidget window;
  new QLineEdit(&window);  // the field the window would give the keys to by itself
  auto* second = new QLineEdit(&window);
  second->move(0, 40);
  window.show();
  window.activateWindow();
  second->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), second);
  QtMessageFacade facade;
  facade.SetOwner(&window);
  WhenModalShown([](QWidget* box) { box->findChild<QPushButton*>(QStringLiteral("IDOK"))->click(); });
  InstallMessageFacade(&facade);
  EXPECT_EQ(ShowMessageBox(MessageButtons::Ok, MessageIcon::Exclamation, L"Parse Binary Error"), kIdOk);
  InstallMessageFacade(nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(QtMessageBox, EachKindShowsItsOwnIconAndAShortTextStandsInAPlainLabel) {
  const std::pair<MessageIcon, QString> kinds[] = {{MessageIcon::Asterisk, QStringLiteral("msg_information")},
                                                   {MessageIcon::Exclamation, QStringLiteral("msg_warning")},
                                                   {MessageIcon::Question, QStringLiteral("msg_question")},
                                                   {MessageIcon::Hand, QStringLiteral("msg_error")}};
  std::vector<QImage> pictures;
  for (const auto& [icon, name] : kinds) {
    CMessageBoxDlg box(nullptr, MessageButtons::Ok, icon, L"设置成功");
    auto* picture = box.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("iconName").toString(), name);
    ASSERT_FALSE(picture->pixmap().isNull());
    pictures.push_back(picture->pixmap().toImage());
    auto* text = box.findChild<QLabel*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr) << "a short text stands in a label";
    EXPECT_EQ(text->text(), QStringLiteral("设置成功"));
    EXPECT_EQ(box.findChild<QPlainTextEdit*>(), nullptr);
  }
  // Four different pictures.
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
  }
  // A long text gets the scrollable pane.
  std::wstring lines;
  for (int i = 0; i < 30; ++i) lines += L"Network " + std::to_wstring(i) + L": operand out of range\n";
  CMessageBoxDlg box(nullptr, MessageButtons::Ok, MessageIcon::Hand, lines);
  EXPECT_NE(box.findChild<QPlainTextEdit*>(QStringLiteral("text")), nullptr);
}

TEST(QtMessageBox, ResizesByItsBorderWithoutASizeGrip) {
  CMessageBoxDlg box(nullptr, MessageButtons::YesNo, MessageIcon::Question, L"PLC is running, stop it?");
  box.show();
  for (const QSizeGrip* grip : box.findChildren<QSizeGrip*>()) EXPECT_FALSE(grip->isVisible());
  EXPECT_LT(box.minimumWidth(), box.maximumWidth());  // still resizable
}

TEST(QtMessageBox, ChineseButtonTexts) {
  SetCurrentLanguage(kLanguageChinese);
  CMessageBoxDlg box(nullptr, MessageButtons::YesNoCancel, MessageIcon::Question, L"您要将改动存入项目吗?");
  SetCurrentLanguage(kLanguageEnglish);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Orvisto Editor"));
  EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("IDYES"))->text(), QStringLiteral("是"));
  EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("IDNO"))->text(), QStringLiteral("否"));
  EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->text(), QStringLiteral("取消"));
}

// The commands of the context menu a right click on the first entry of the dialog's folder
// brings up that can be picked, by their object names.
QStringList EntryCommands(QFileDialog& dialog) {
  QAbstractItemView* view = nullptr;
  for (auto* candidate : dialog.findChildren<QAbstractItemView*>()) {
    const QString name = candidate->objectName();
    if (candidate->isVisible() && (name == QStringLiteral("listView") || name == QStringLiteral("treeView"))) {
      view = candidate;
    }
  }
  if (view == nullptr) return {QStringLiteral("(no view)")};
  // The folder is read on a thread of the dialog's model.
  const auto entry = [view] { return view->model()->index(0, 0, view->rootIndex()); };
  if (!QTest::qWaitFor([&] { return entry().isValid(); }, 60000)) return {QStringLiteral("(no entry)")};
  // The menu is read and closed once it is up (the dialog may run it in a loop of its own).
  QStringList commands;
  bool shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    poll.stop();
    shown = true;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator() && action->isEnabled()) commands << action->objectName();
    }
    menu->close();
  });
  poll.start(10);
  emit view->customContextMenuRequested(view->visualRect(entry()).center());
  if (!QTest::qWaitFor([&] { return shown; }, 60000)) return {QStringLiteral("(no menu)")};
  return commands;
}

// Qt's file dialogs start where InitialDialogFolder says, never in the working directory. The
// open dialogs change no file: a right click on a folder offers no delete or rename, and there is
// no new folder; the save dialog may make a folder.
TEST(QtFileDialog, StartsInTheUsersFolderAndOpensReadOnly) {
  const FreshHome home;
  fs::create_directories(home.Folder("plant/Orvisto"));
  fs::create_directories(home.Folder("DravomelFiles/Orvisto"));
  QtMessageFacade facade;
  struct Case {
    FileDialogKind kind;
    std::wstring path;
    std::wstring folder;
    bool readOnly;
  };
  const Case cases[] = {
      {FileDialogKind::OpenProject, L"", home.Folder("DravomelFiles"), true},
      {FileDialogKind::OpenPmw, home.Folder("plant/a.lqw"), home.Folder("plant"), true},
      {FileDialogKind::SaveProject, home.Folder("gone/a.lqw"), home.Folder("DravomelFiles"), false},
  };
  for (const Case& c : cases) {
    QString directory;
    bool readOnly = !c.readOnly;
    bool newFolder = c.readOnly;
    QStringList commands;
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) {
        ADD_FAILURE() << "not a file dialog";
        static_cast<QDialog*>(modal)->reject();
        return;
      }
      directory = dialog->directory().absolutePath();
      readOnly = dialog->testOption(QFileDialog::ReadOnly);
      auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
      newFolder = button != nullptr && button->isEnabled();
      commands = EntryCommands(*dialog);
      dialog->reject();
    });
    std::wstring path = c.path;
    EXPECT_FALSE(facade.AskFilePath(c.kind, path));
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(directory.toStdWString(), c.folder);
    EXPECT_EQ(readOnly, c.readOnly);
    EXPECT_EQ(newFolder, !c.readOnly);
    const QStringList changing = {QStringLiteral("qt_delete_action"), QStringLiteral("qt_rename_action"),
                                  QStringLiteral("qt_new_folder_action")};
    for (const QString& command : changing) {
      EXPECT_EQ(commands.contains(command), !c.readOnly) << command.toStdString() << " in " << commands.join(' ').toStdString();
    }
  }
}

}  // namespace
}  // namespace Brenno
