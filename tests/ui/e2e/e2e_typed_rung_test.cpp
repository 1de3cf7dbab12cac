// A rung typed element after element, as fast as a user types: after each contact or box the
// cursor goes on to a cell where the next element stands without replacing anything, so no
// question comes up to swallow the keys that follow. And Return on a subroutine call box whose
// subroutine has gained an input opens that input's operand; where Return opens nothing, the
// status bar says why.
#include <QStatusBar>

#include "core/env/language.h"
#include "core/env/plc_config.h"
#include "core/program/ladder_edit.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/views/var_table/program_var_table.h"

namespace Brenno::e2e {
namespace {

class E2eTypedRung : public E2eWorkbench {
 protected:
  // The keys of the text (a "\r" is Return) all queued at once at the main window, as the
  // keyboard queues them when the user types faster than the workbench answers: each reaches
  // the widget that has the focus when its turn comes, and a message box that comes up in
  // between swallows those still queued.
  void TypeQuickly(const QString& text) {
    QWindow* window = frame_->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const QChar c : text) {
      const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QString StatusMessage() const { return frame_->statusBar()->currentMessage(); }
};

// Contacts, boxes of every shape and coils typed one after another: each goes to the right of the
// one before, on the rung's row, and nothing asks or is lost. The keys for the whole rung are
// queued before the first is handled.
TEST_F(E2eTypedRung, ElementsTypedAfterABoxGoAfterIt) {
  struct Rung {
    const char* type;
    QString contact;
    QString box;
    QString coil;
  } rungs[] = {
      {"CM3", QStringLiteral("LD I0.0"), QStringLiteral("MOV_W VW0, VW2"), QStringLiteral("= Q0.0")},
      {"CM3", QStringLiteral("LD I0.1"), QStringLiteral("ATCH INT1, 10"), QStringLiteral("= Q0.1")},
      {"CM3", QStringLiteral("LD I0.2"), QStringLiteral("SBR_0"), QStringLiteral("= Q0.2")},
      {"CM3", QStringLiteral("LD I0.3"), QStringLiteral("TON T37, 100"), QStringLiteral("= Q0.3")},
      {"CM3", QStringLiteral("LD I0.4"), QStringLiteral("CTUD C0, 10"), QStringLiteral("= Q0.4")},  // three power inputs
      {"FX", QStringLiteral("LD X000"), QStringLiteral("MOV K5, D0"), QStringLiteral("OUT Y000")},
      {"FX", QStringLiteral("LD X001"), QStringLiteral("BMOV D0, D100, K10"), QStringLiteral("OUT Y001")},
  };
  Start();
  MessagesTakeTheFocus();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  // The interrupt routine ATCH attaches.
  ASSERT_TRUE(PickInContextMenu(view, PvInsertInterrupt));
  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  std::string type = "CM3";
  int network = 0;
  for (const Rung& rung : rungs) {
    SCOPED_TRACE(rung.box.toStdString());
    if (rung.type != type) {
      type = rung.type;
      facade_.whileShown = nullptr;
      ASSERT_NO_FATAL_FAILURE(ChooseType(QString::fromLatin1(rung.type)));
      facade_.asked.clear();  // the question whether to save the project of the other type
      MessagesTakeTheFocus();
      view = OpenProgramEditor();  // the program goes on in the next networks
      ASSERT_NE(view, nullptr);
    }
    ClickCell(view, network, 0, 0);
    // A box after a box too: the second one goes past the first one's operands.
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung.contact + QLatin1Char('\r') + rung.box + QLatin1Char('\r') + rung.box +
                                        QLatin1Char('\r') + rung.coil + QLatin1Char('\r')));
    EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
    EXPECT_TRUE(view->InstructionEditor().isHidden());
    EXPECT_EQ(KeyboardTarget(), view);
    std::vector<LadElement> placed = Elements(network);

    ASSERT_EQ(placed.size(), 4u);
    std::sort(placed.begin(), placed.end(), [](const LadElement& a, const LadElement& b) { return a.Column < b.Column; });
    int column = -1;
    for (const LadElement& element : placed) {
      EXPECT_EQ(element.Row, 0);
      EXPECT_GT(element.Column, column);
      column = element.Column;
    }
    EXPECT_EQ(placed[0].Column, 0);
    EXPECT_EQ(placed[1].Column, 1);
    EXPECT_EQ(placed[1].Name, placed[2].Name);
    EXPECT_TRUE(placed[3].Kind == kLadKindCoil || placed[3].Kind == kLadKindFxCoil);
    // The coil ends the rung: the cursor stays on it, Return opens its operand.
    EXPECT_EQ(MainPage().ViewState.CursorColumn, placed[3].Column);
    ++network;
  }
}

// The workbench started in the language of the parameter.
class E2eReturnOnCallBox : public E2eTypedRung, public ::testing::WithParamInterface<int> {
 protected:
  void StartInLanguage() {
    PlcConfig config;
    const std::wstring path = File("Orvisto.xml");
    config.ReadPlcConfig(path);
    config.Lang = GetParam();
    config.WritePlcConfig(path);
    Start();
  }
  bool Chinese() const { return GetParam() == kLanguageChinese; }
  // The variable table of the subroutine, shown by a click on its tab.
  CExtendListCtrl* SubroutineVariables(int key) {
    if (ClickTab(key) == nullptr) return nullptr;
    return dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View());
  }
};

// The call box of a subroutine that gained an input turns red without a pin for it; Return on it
// gives it the pin and opens that operand. A box that would lose what was written, and a cell
// without element, open nothing, and the status bar says why.
TEST_P(E2eReturnOnCallBox, OpensTheInputTheSubroutineGained) {
  StartInLanguage();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("SBR_0")));
  const int sbr = Current().Program.SubroutineTable.Working.begin()->first;

  // Tmp, an INT input of SBR_0.
  CExtendListCtrl* variables = SubroutineVariables(sbr);
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp"));
  ClickGridCell(*variables, 0, ProgramVarTable::kColumnType);
  ASSERT_TRUE(variables->InplaceList().isVisible());
  const QList<QListWidgetItem*> found = variables->InplaceList().findItems(QStringLiteral("INT"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  variables->InplaceList().setCurrentItem(found[0]);
  Key(&variables->InplaceList(), Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_EQ(Current().Program.GetProgramPage(sbr).LocalVars[0].Name, L"Tmp");

  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_NE(OutOfStepCallDefinition(*ElementAt(0, 1, 0)), nullptr);  // drawn red, no pin for Tmp
  ClickCell(view, 0, 1, 0);
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW10")));
  const LadElement* call = ElementAt(0, 1, 0);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->OperandIn.size(), 1u);
  EXPECT_EQ(call->OperandIn[0].Name, L"Tmp");
  EXPECT_EQ(call->OperandIn[0].Text, L"VW10");
  EXPECT_EQ(OutOfStepCallDefinition(*call), nullptr);
  EXPECT_TRUE(facade_.asked.empty());

  // Tmp renamed while another input is added: the box holds VW10 for a variable SBR_0 no longer
  // has, and stays as it is.
  variables = SubroutineVariables(sbr);
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Level"));
  TypeCell(*variables, 1, ProgramVarTable::kColumnSymbol, QStringLiteral("Speed"));
  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  const std::vector<LadElement> before = Elements(0);
  ClickCell(view, 0, 1, 0);
  frame_->statusBar()->clearMessage();
  Enter();
  EXPECT_TRUE(view->OperandEditor().isHidden());
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_EQ(Elements(0), before);
  EXPECT_TRUE(StatusMessage().contains(Chinese() ? QStringLiteral("已没有变量 Tmp") : QStringLiteral("has no variable Tmp")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(QStringLiteral("Tmp VW10"))) << StatusMessage().toStdString();

  // A cell without an element.
  ClickCell(view, 1, 0, 0);
  frame_->statusBar()->clearMessage();
  Enter();
  EXPECT_TRUE(view->OperandEditor().isHidden());
  EXPECT_TRUE(StatusMessage().startsWith(Chinese() ? QStringLiteral("没有可写的操作数") : QStringLiteral("Nothing to write")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eReturnOnCallBox, ::testing::Values(kLanguageEnglish, kLanguageChinese));

}  // namespace
}  // namespace Brenno::e2e
