// The middle button and Ctrl+V in the network comment editor and the statement-list editor on a
// real X server, where the paste goes through the X selections: once with no program owning the
// PRIMARY selection or the CLIPBOARD (the toolkit then offers a paste of no format at all) and
// once with another program (xclip) owning both. The first pastes nothing, the second the other
// program's texts, and the editor stays open with the keyboard.
//
// The window test runs on an X server of its own (RunOnXServer); it needs xclip as well.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include "tests/ui/e2e/e2e_workbench.h"
#include "tests/ui/e2e/e2e_x_server.h"

namespace Brenno::e2e {
namespace {

// Another program that owns an X selection (PRIMARY or CLIPBOARD) with a text while it runs.
class SelectionOwner {
 public:
  SelectionOwner(const QString& selection, const QString& text) {
    process_.start(QStandardPaths::findExecutable(QStringLiteral("xclip")),
                   {QStringLiteral("-selection"), selection, QStringLiteral("-quiet")});
    process_.write(text.toUtf8());
    process_.closeWriteChannel();
  }
  ~SelectionOwner() {
    process_.kill();
    process_.waitForFinished(testsupport::MillisecondsLeft());
  }
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

 private:
  QProcess process_;
};

class E2eXSelectionOnXServer : public E2eWorkbench {
 protected:
  // In the network comment editor of NETWORK 0 and in its statement-list editor, each opened with
  // "abc" typed: a middle click behind the text pastes `primary`, Ctrl+V then `clipboard`.
  void PasteIntoBothEditors(const QString& primary, const QString& clipboard) {
    CProgramEditorMainView* view = Pane()->ActiveView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ProgramPage& page = MainPage();
    page.ViewState.CurrentNetwork = 0;
    const Rect comment = Network::CommentRect(page.Networks()[0], page.ViewState, 0, kPageHeaderHeight);
    const Rect visible = view->PageRectInView();
    Click(view->viewport(), QPoint(comment.left + 20 - visible.left, comment.top + 6 - visible.top));
    ASSERT_TRUE(view->CommentEditor().isVisible());
    ASSERT_NO_FATAL_FAILURE(PasteInto(&view->CommentEditor(), primary, clipboard));

    view->setFocus();
    ClickIntoStlNetwork(view, 0);
    ASSERT_TRUE(view->StlEditor().isVisible());
    ASSERT_NO_FATAL_FAILURE(PasteInto(&view->StlEditor(), primary, clipboard));
    EXPECT_TRUE(Lines(MainPage(), 0).empty());
  }

  void PasteInto(QWidget* editor, const QString& primary, const QString& clipboard) {
    ASSERT_EQ(KeyboardTarget(), editor);
    ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("abc")));
    ASSERT_NO_FATAL_FAILURE(MiddleClickBehindText(editor));
    EXPECT_EQ(TextOf(editor), QStringLiteral("abc") + primary);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(TextOf(editor), QStringLiteral("abc") + primary + clipboard);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(KeyboardTarget(), editor);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
  }
};

// Run by XSelection.MiddleClickAndCtrlVPasteOnAnXServer in a process of its own on an X server.
TEST_F(E2eXSelectionOnXServer, DISABLED_MiddleClickAndCtrlV) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_, testsupport::MillisecondsLeft()));
  ASSERT_NE(OpenProgramEditor(), nullptr);
  ASSERT_TRUE(Pick(CmdViewStl));
  QClipboard* board = QApplication::clipboard();
  ASSERT_TRUE(board->supportsSelection());

  {
    SCOPED_TRACE("no program owns the selections");
    ASSERT_FALSE(board->ownsSelection());
    ASSERT_FALSE(board->ownsClipboard());
    // What the toolkit's own insertion read the first format of.
    ASSERT_NE(board->mimeData(QClipboard::Selection), nullptr);
    EXPECT_TRUE(board->mimeData(QClipboard::Selection)->formats().isEmpty());
    ASSERT_NO_FATAL_FAILURE(PasteIntoBothEditors(QString(), QString()));
  }
  {
    SCOPED_TRACE("another program owns the selections");
    const SelectionOwner primary(QStringLiteral("primary"), QStringLiteral("xyz"));
    const SelectionOwner clipboard(QStringLiteral("clipboard"), QStringLiteral("uvw"));
    ASSERT_TRUE(WaitFor([board] {
      return board->text(QClipboard::Selection) == QStringLiteral("xyz") &&
             board->text(QClipboard::Clipboard) == QStringLiteral("uvw");
    }));
    ASSERT_NO_FATAL_FAILURE(PasteIntoBothEditors(QStringLiteral("xyz"), QStringLiteral("uvw")));
  }
  EXPECT_TRUE(facade_.asked.empty());
}

TEST(XSelection, MiddleClickAndCtrlVPasteOnAnXServer) {
  RunOnXServer(QStringLiteral("E2eXSelectionOnXServer.DISABLED_MiddleClickAndCtrlV"), {QStringLiteral("xclip")});
}

}  // namespace
}  // namespace Brenno::e2e
