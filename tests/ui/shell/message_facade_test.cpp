// The UI facade: icon flags, the start folder of the file dialogs, the answers without a facade,
// the Qt message box's buttons and results, and what Qt's file dialogs offer.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/env/language.h"
#include "core/project/message_box.h"
#include "platform/text_codec.h"
#include "tests/support/test_budget.h"
#include "tests/ui/e2e/e2e_x_server.h"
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

// The view the dialog shows its folder in (the list or the detail view).
QAbstractItemView* ShownView(QFileDialog& dialog) {
  for (auto* candidate : dialog.findChildren<QAbstractItemView*>()) {
    const QString name = candidate->objectName();
    if (candidate->isVisible() && (name == QStringLiteral("listView") || name == QStringLiteral("treeView"))) {
      return candidate;
    }
  }
  return nullptr;
}

// The entry of the dialog's folder with that name (the first entry for an empty name), once the
// dialog's model has read the folder on its thread; invalid when it never comes.
QModelIndex EntryNamed(QAbstractItemView& view, const QString& name) {
  QModelIndex found;
  (void)QTest::qWaitFor(
      [&] {
        const QModelIndex root = view.rootIndex();
        for (int row = 0; row < view.model()->rowCount(root); ++row) {
          const QModelIndex index = view.model()->index(row, 0, root);
          if (name.isEmpty() || index.data().toString() == name) found = index;
          if (found.isValid()) return true;
        }
        return false;
      },
      testsupport::MillisecondsLeft());
  return found;
}

// Runs `act`, meanwhile answering the first popup or modal box other than `besides` that comes
// up with `answer`: whether one came. With `waitForOne`, one that must come is waited for as long
// as the test may take; without, only one that `act` brings up before it returns counts (a command
// that a key runs through a shortcut has asked, or decided not to ask, when the key returns).
bool AnswerWhatComesUp(QWidget* besides, const std::function<void()>& act, const std::function<void(QWidget*)>& answer,
                       bool waitForOne) {
  bool shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activePopupWidget();
    if (up == nullptr && QApplication::activeModalWidget() != besides) up = QApplication::activeModalWidget();
    if (up == nullptr) return;
    poll.stop();
    shown = true;
    answer(up);
  });
  poll.start(10);
  act();
  if (waitForOne) (void)QTest::qWaitFor([&] { return shown; }, testsupport::MillisecondsLeft());
  poll.stop();
  return shown;
}

// The commands that can be picked (by their object names) of the menu that `ask` brings up over
// the dialog, which is closed again.
QStringList MenuCommands(QFileDialog& dialog, const std::function<void()>& ask) {
  QStringList commands;
  const bool up = AnswerWhatComesUp(
      &dialog, ask,
      [&](QWidget* shown) {
        if (auto* menu = qobject_cast<QMenu*>(shown)) {
          for (const QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled()) commands << action->objectName();
          }
        }
        shown->close();
      },
      /*waitForOne=*/true);
  if (!up) commands << QStringLiteral("(no menu)");
  return commands;
}

// Makes the dialog the active window with the keys in the view, as they are when a user types
// there. A menu that was up gives the activation back only as the window system's events come in,
// and on a busy machine the activation of a menu closed at once can still come after it closed and
// leave no window active: the keys would then reach no shortcut.
bool KeysInView(QFileDialog& dialog, QAbstractItemView& view) {
  dialog.activateWindow();
  view.setFocus();
  return QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog && QApplication::focusWidget() == &view; },
                         testsupport::MillisecondsLeft());
}

// What the Delete key does in the view: the file dialog's delete command runs through a shortcut
// of the view, and asks before it deletes or ends at once where nothing may be deleted, either way
// before the key returns. Its end is the sign that the key was taken; the question is answered No
// with Escape (a box closed otherwise would count as a yes). Null when no delete command ran.
std::optional<bool> DeleteKeyAsks(QFileDialog& dialog, QAbstractItemView& view) {
  bool ran = false;
  QObject ends;  // the connections end with it
  for (QShortcut* shortcut : view.findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Connected after the dialog's own command: runs once that has ended.
    if (shortcut->key() == QKeySequence(Qt::Key_Delete)) QObject::connect(shortcut, &QShortcut::activated, &ends, [&] { ran = true; });
  }
  const bool asked = AnswerWhatComesUp(&dialog, [&] { QTest::keyClick(&view, Qt::Key_Delete); },
                                       [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); },
                                       /*waitForOne=*/false);
  if (!ran) return std::nullopt;
  return asked;
}

// What a file dialog offers on the entry of its folder with that name: the commands of the
// context menu a right click brings up that can be picked (by their object names), and whether
// the Delete key asks to delete it and F2 opens its name for editing (both given up).
struct EntryOffers {
  QStringList commands;
  bool deleteAsks = false;
  bool renameOpens = false;
};
EntryOffers OffersOn(QFileDialog& dialog, const QString& name = {}) {
  EntryOffers offers;
  QAbstractItemView* view = ShownView(dialog);
  if (view == nullptr) return {{QStringLiteral("(no view)")}};
  if (!KeysInView(dialog, *view)) return {{QStringLiteral("(not active)")}};
  const QModelIndex entry = EntryNamed(*view, name);
  if (!entry.isValid()) return {{QStringLiteral("(no entry ") + name + QLatin1Char(')')}};
  // A right click selects the entry, then asks for the menu.
  const QPoint at = view->visualRect(entry).center();
  QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
  offers.commands = MenuCommands(dialog, [&] { emit view->customContextMenuRequested(at); });
  if (!KeysInView(dialog, *view)) return {{QStringLiteral("(not active after the menu)")}};
  const std::optional<bool> deleteAsks = DeleteKeyAsks(dialog, *view);
  if (!deleteAsks) return {{QStringLiteral("(Delete not taken)")}};
  offers.deleteAsks = *deleteAsks;
  QTest::keyClick(view, Qt::Key_F2);
  offers.renameOpens = view->indexWidget(view->currentIndex()) != nullptr;
  if (offers.renameOpens) QTest::keyClick(view->indexWidget(view->currentIndex()), Qt::Key_Escape);
  return offers;
}

// The commands of the file dialogs that change the folder shown or an entry of it.
const QStringList kChangingCommands = {QStringLiteral("qt_delete_action"), QStringLiteral("qt_rename_action"),
                                       QStringLiteral("qt_new_folder_action")};

// Opens the file dialog of the kind for `path`, runs `look` on it and closes it.
void LookAtFileDialog(QtMessageFacade& facade, FileDialogKind kind, const std::wstring& path,
                      const std::function<void(QFileDialog&)>& look) {
  WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      ADD_FAILURE() << "not a file dialog";
    } else {
      look(*dialog);
    }
    static_cast<QDialog*>(modal)->reject();
  });
  std::wstring chosen = path;
  EXPECT_FALSE(facade.AskFilePath(kind, chosen));
  EXPECT_EQ(chosen, path);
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
    LookAtFileDialog(facade, c.kind, c.path, [&](QFileDialog& dialog) {
      EXPECT_EQ(dialog.directory().absolutePath().toStdWString(), c.folder);
      EXPECT_EQ(dialog.testOption(QFileDialog::ReadOnly), c.readOnly);
      auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
      EXPECT_EQ(button != nullptr && button->isEnabled(), !c.readOnly);
      const EntryOffers offers = OffersOn(dialog);
      for (const QString& command : kChangingCommands) {
        EXPECT_EQ(offers.commands.contains(command), !c.readOnly)
            << command.toStdString() << " in " << offers.commands.join(' ').toStdString();
      }
      EXPECT_EQ(offers.deleteAsks, !c.readOnly);
      EXPECT_EQ(offers.renameOpens, !c.readOnly);
    });
  }
}

// The save dialog may change the user's folders, but no entry of the installation (the program
// directory with its catalog and help) can be deleted or renamed through it, nor the folder that
// holds it, and it makes no folder inside it: not from the context menu, nor with the Delete or F2
// key, nor with the new folder button.
TEST(QtFileDialog, SaveKeepsTheInstallationWhole) {
  const FreshHome home;
  for (const char* folder : {"apps/prog/Orvisto/TypeA", "apps/prog/help/en", "apps/mine"}) {
    fs::create_directories(home.Folder(folder));
  }
  std::ofstream(fs::path(home.Folder("apps/prog/Orvisto.xml"))) << "x";
  QtMessageFacade facade;
  facade.SetInstallation(home.Folder("apps/prog"));
  struct Case {
    std::wstring folder;  // the folder the dialog shows
    const char* entry;
    bool changeable;
  };
  const Case cases[] = {
      {home.Folder("apps"), "prog", false},       // the program directory
      {home.Folder("apps"), "mine", true},        // a folder of the user's beside it
      {home.Folder(), "apps", false},             // a folder that holds it
      {home.Folder("apps/prog"), "Orvisto", false},  // the catalog
      {home.Folder("apps/prog"), "help", false},
      {home.Folder("apps/prog"), "Orvisto.xml", false},
      {home.Folder("apps/prog/Orvisto"), "TypeA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.folder).string() + " " + c.entry);
    LookAtFileDialog(facade, FileDialogKind::SaveProject, c.folder + L"/a.lqw", [&](QFileDialog& dialog) {
      dialog.selectNameFilter(dialog.nameFilters().back());  // all files
      const EntryOffers offers = OffersOn(dialog, QString::fromLatin1(c.entry));
      for (const QString& command : kChangingCommands) {
        EXPECT_EQ(offers.commands.contains(command), c.changeable)
            << command.toStdString() << " in " << offers.commands.join(' ').toStdString();
      }
      EXPECT_EQ(offers.deleteAsks, c.changeable);
      EXPECT_EQ(offers.renameOpens, c.changeable);
      auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
      EXPECT_EQ(button != nullptr && button->isEnabled(), c.changeable);
    });
  }
  for (const char* folder : {"apps/prog/Orvisto/TypeA", "apps/prog/help/en", "apps/mine", "apps/prog/Orvisto.xml"}) {
    EXPECT_TRUE(fs::exists(home.Folder(folder))) << folder;
  }
}

// Which entries belong to the installation, links followed, also for a file not made yet.
TEST(QtFileDialog, TheInstallationIsTheProgramDirectoryWhatItHoldsAndWhatHoldsIt) {
  const FreshHome home;
  fs::create_directories(home.Folder("apps/prog/Orvisto"));
  fs::create_directories(home.Folder("apps/program"));
  fs::create_symlink(home.Folder("apps/prog"), home.Folder("link"));
  fs::create_symlink(home.Folder("apps/prog/Orvisto/new.lqw"), home.Folder("dangling.lqw"));
  const QString installation = QString::fromStdWString(home.Folder("apps/prog"));
  struct Case {
    std::wstring path;
    bool touches;
  };
  const Case cases[] = {
      {home.Folder("apps/prog"), true},       {home.Folder("apps/prog/Orvisto"), true},
      {home.Folder("apps"), true},            {home.Folder(), true},
      {L"/", true},                           {home.Folder("apps/program"), false},
      {home.Folder("link"), true},            {home.Folder("link/Orvisto"), true},
      {home.Folder("apps/prog/../program"), false},
      {home.Folder("link/Orvisto/new.lqw"), true}, {home.Folder("dangling.lqw"), true},
      {home.Folder("apps/program/new.lqw"), false}, {home.Folder("link/../prog/new.lqw"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TouchesInstallation(QString::fromStdWString(c.path), installation), c.touches) << fs::path(c.path);
  }
}

// Where a write lands in the installation: the entry its path leads to, links followed, or the
// installation's own name of the file when the path is another name of one of its files (a hard
// link, also reached through a symbolic link). A file that a command writes into whatever folder it
// was started in (Write File's image) is none of the installation's, unless it is one of its files
// under another name.
TEST(QtFileDialog, AWriteLandsInTheInstallationThroughEveryNameOfItsFiles) {
  const FreshHome home;
  for (const char* folder : {"apps/prog/Orvisto/TypeA", "mine/sym"}) fs::create_directories(home.Folder(folder));
  const std::wstring installation = home.Folder("apps/prog");
  const fs::path type = home.Folder("apps/prog/Orvisto/TypeA/PlcType.xml");
  std::ofstream(type) << "<PlcType/>";
  std::ofstream(fs::path(home.Folder("apps/prog/Flash.DAT"))) << "an image Write File wrote there";
  std::ofstream(fs::path(home.Folder("mine/own.lqw"))) << "a project with two names of the user's";
  fs::create_hard_link(home.Folder("mine/own.lqw"), home.Folder("mine/own2.lqw"));
  fs::create_hard_link(type, home.Folder("mine/hard.lqw"));
  fs::create_symlink(home.Folder("mine/hard.lqw"), home.Folder("mine/soft.lqw"));
  fs::create_symlink(home.Folder("apps/prog/Orvisto/new.lqw"), home.Folder("mine/dangling.lqw"));
  fs::create_hard_link(type, home.Folder("mine/Flash.DAT"));
  fs::create_symlink(type, home.Folder("mine/sym/Flash.DAT"));
  const fs::path functions = home.Folder("apps/prog/Orvisto/TypeA/ManagerFun.xml");
  std::ofstream(functions) << "<ManagerFun/>";
  fs::create_hard_link(functions, home.Folder("apps/prog/Orvisto/TypeA/Flash.DAT"));
  const std::wstring named = fs::canonical(type).wstring();
  const auto inside = [&](const char* name) { return fs::weakly_canonical(home.Folder(name)).wstring(); };
  struct Case {
    std::wstring path;
    std::wstring output;
    std::wstring lands;  // empty: outside the installation
  };
  const Case cases[] = {
      {home.Folder("mine/hard.lqw"), L"", named},
      {home.Folder("mine/soft.lqw"), L"", named},
      {home.Folder("mine/dangling.lqw"), L"", inside("apps/prog/Orvisto/new.lqw")},
      {home.Folder("apps/prog/Orvisto/TypeA/PlcType.xml"), L"", named},
      {home.Folder("apps/prog/Flash.DAT"), L"", inside("apps/prog/Flash.DAT")},
      {home.Folder("mine/own.lqw"), L"", L""},
      {home.Folder("mine/new.lqw"), L"", L""},
      // Write File's image.
      {home.Folder("apps/prog/Flash.DAT"), L"Flash.DAT", L""},
      {home.Folder("apps/prog/Orvisto/Flash.DAT"), L"Flash.DAT", L""},
      {home.Folder("mine/Flash.DAT"), L"Flash.DAT", named},
      {home.Folder("mine/sym/Flash.DAT"), L"Flash.DAT", named},
      {home.Folder("apps/prog/Orvisto/TypeA/Flash.DAT"), L"Flash.DAT", fs::canonical(functions).wstring()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallationEntryWrittenAt(c.path, installation, c.output), c.lands)
        << fs::path(c.path) << " " << fs::path(c.output);
  }
}

// The refusal names the file of the installation the write would have changed, in the language
// of the workbench, and what to do on a line of its own.
TEST(MessageFacade, ARefusedWriteIntoTheInstallationNamesTheFileItWouldHaveChanged) {
  const FreshHome home;
  fs::create_directories(home.Folder("apps/prog/Orvisto/TypeA"));
  const fs::path type = home.Folder("apps/prog/Orvisto/TypeA/PlcType.xml");
  std::ofstream(type) << "<PlcType/>";
  fs::create_hard_link(type, home.Folder("hard.lqw"));
  const std::wstring named = fs::canonical(type).wstring();
  struct Case {
    int language;
    std::wstring text;
  };
  const Case cases[] = {
      {kLanguageEnglish, L"\"" + named +
                             L"\" lies in the program directory, which holds the workbench itself (its program, PLC "
                             L"types and help): nothing was written.\r\nWrite elsewhere."},
      {kLanguageChinese,
       L"\"" + named + L"\" 位于程序目录中，该目录存放工作台本身（程序、PLC 类型和帮助）：未写入任何内容。\r\nWrite elsewhere."},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    shelltest::ScriptedMessageFacade facade;
    EXPECT_TRUE(RefuseWriteIntoInstallation(home.Folder("hard.lqw"), home.Folder("apps/prog"), L"Write elsewhere."));
    ASSERT_EQ(facade.asked.size(), 1u);
    EXPECT_EQ(facade.asked[0].Icon, MessageIcon::Hand);
    EXPECT_EQ(facade.asked[0].Text, c.text);
    EXPECT_FALSE(RefuseWriteIntoInstallation(home.Folder("mine.lqw"), home.Folder("apps/prog"), L"Write elsewhere."));
    EXPECT_EQ(facade.asked.size(), 1u);
  }
  SetCurrentLanguage(kLanguageEnglish);
}

// On a real X server, the click sent through it: a right click on the program directory in the
// folder that holds it brings up a menu without Delete and Rename, one on the user's folder beside
// it a menu with both.
TEST(QtFileDialog, DISABLED_ARightClickOnTheInstallationOffersNoDeleteOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const FreshHome home;
  fs::create_directories(home.Folder("apps/prog/Orvisto"));
  fs::create_directories(home.Folder("apps/mine"));
  QtMessageFacade facade;
  facade.SetInstallation(home.Folder("apps/prog"));
  struct Case {
    const char* entry;
    bool changeable;
  };
  for (const Case& c : {Case{"prog", false}, Case{"mine", true}}) {
    const char* entry = c.entry;
    const bool changeable = c.changeable;
    LookAtFileDialog(facade, FileDialogKind::SaveProject, home.Folder("apps/a.lqw"), [&](QFileDialog& dialog) {
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testsupport::MillisecondsLeft()));
      QAbstractItemView* view = ShownView(dialog);
      ASSERT_NE(view, nullptr);
      const QModelIndex index = EntryNamed(*view, QString::fromLatin1(entry));
      ASSERT_TRUE(index.isValid()) << entry;
      const QPoint at = view->viewport()->mapToGlobal(view->visualRect(index).center());
      const QStringList commands = MenuCommands(dialog, [&] {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                       QString::number(at.x()), QString::number(at.y()),
                                                       QStringLiteral("click"), QStringLiteral("3")});
      });
      EXPECT_FALSE(commands.contains(QStringLiteral("(no menu)"))) << entry;
      for (const QString& command : kChangingCommands) {
        EXPECT_EQ(commands.contains(command), changeable) << entry << ": " << commands.join(' ').toStdString();
      }
    });
  }
  EXPECT_TRUE(fs::exists(home.Folder("apps/prog/Orvisto")));
}

TEST(QtFileDialogOnAnXServer, ARightClickOnTheInstallationOffersNoDelete) {
  e2e::RunOnXServer(QStringLiteral("QtFileDialog.DISABLED_ARightClickOnTheInstallationOffersNoDeleteOnAnXServer"),
                    {QStringLiteral("xdotool")});
}

}  // namespace
}  // namespace Brenno
