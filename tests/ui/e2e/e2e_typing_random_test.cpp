// Seeded random typing in the program editor, in both shipped types and both languages, as a user
// types: elements and statement-list habits (refused mnemonics among them), Return or not, clicks
// on cells that hold elements, arrows, Escape, Backspace on a refused text, view switches, compiles
// and saves. Each command does what it says while a refused text may wait: Ctrl+S writes the file,
// Compile All reports, a view switch switches, or asks first whether to drop a refused text (the
// user says Yes or No) and no other question box ever opens. The model is the user's own account
// of each text typed, stricter than "seen once": at the end every text is in the project as saved
// and opened again, or still in view (an open editor, the status bar), or the user gave it up
// (Escape while an editor held it, a click elsewhere or Backspace while it stood refused in red,
// Yes to the question that named it), or the status bar said, right after it was typed, that it
// was not entered; and a text placed once leaves the project only in a step whose status bar names
// it as replaced.
#include <QStatusBar>

#include <cstdlib>
#include <cwctype>
#include <map>
#include <random>

#include "core/env/language.h"
#include "core/program/network.h"
#include "core/program/stl_line.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno::e2e {
namespace {

// The number of seeds for each type: ORVISTO_RULE_SEEDS when it is set (a run by hand over many
// seeds), else two.
int TypingSeeds() {
  const char* text = std::getenv("ORVISTO_RULE_SEEDS");
  const int seeds = text != nullptr ? std::atoi(text) : 0;
  return seeds > 0 ? seeds : 2;
}

// Texts are compared without blanks and commas: the statement list keeps its own spacing.
std::wstring Bare(std::wstring text) {
  std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L',' || c == L'\t'; });
  return text;
}

// Whether one of the quoted parts of the text ("...", “...”) holds `part`.
bool QuotedIn(const std::wstring& text, const std::wstring& part) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find_first_of(L"\"“", at);
    if (open == std::wstring::npos) return false;
    const std::size_t close = text.find_first_of(L"\"”", open + 1);
    if (close == std::wstring::npos) return false;
    if (text.substr(open + 1, close - open - 1).find(part) != std::wstring::npos) return true;
    at = close + 1;
  }
  return false;
}

class E2eTypingRandom : public E2eWorkbench, public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 protected:
  enum class Account { Open, Saved, InView, GivenUp, NotEntered, Replaced };
  struct Typed {
    std::wstring Text;
    std::wstring Mark;  // the part no other text holds; empty for a mnemonic without operands
    Account Fate = Account::Open;
  };

  bool Fx() const { return std::string(std::get<0>(GetParam())) == "FX"; }
  int Seed() const { return std::get<1>(GetParam()); }
  int Draw(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // A text in one of the forms a user of the type types, with its mark: contacts in series and in
  // parallel, coils, a box, and the statement-list spellings and slips the ladder refuses.
  Typed NextText() {
    const std::wstring n = std::to_wstring(next_);
    next_ += 2;
    if (Fx()) {
      const std::wstring m = L"M" + n;
      const std::wstring d = L"D" + n;
      const std::vector<Typed> forms = {
          {L"LD " + m, m},      {L"AND " + m, m}, {L"ANI " + m, m},       {L"OR " + m, m},
          {L"ORI " + m, m},     {L"OUT " + m, m}, {L"OUT " + m, m},       {L"MOV " + d + L" D0", d},
          {L"NOT " + m, m},     {L"LDD " + m, m}, {L"ANB", L""},          {L"MPS", L""},
          {L"MRD", L""},        {L"LD " + m, m},
      };
      return forms[static_cast<std::size_t>(Draw(static_cast<int>(forms.size())))];
    }
    const std::wstring v = L"V" + n;
    const std::wstring w = L"VW" + n;
    const std::vector<Typed> forms = {
        {L"LD " + v + L".0", v},         {L"A " + v + L".1", v},     {L"AN " + v + L".2", v},
        {L"O " + v + L".3", v},          {L"ON " + v + L".4", v},    {L"= " + v + L".5", v},
        {L"= " + v + L".6", v},          {L"MOV_W " + w + L", VW0", w}, {L"MOVW " + w + L", VW0", w},
        {L"+I " + w + L", VW0", w},      {L"INCW " + w, w},          {L"NOT " + v + L".7", v},
        {L"LDD " + v + L".0", v},        {L"ALD", L""},              {L"LPS", L""},
        {L"LD " + v + L".1", v},
    };
    return forms[static_cast<std::size_t>(Draw(static_cast<int>(forms.size())))];
  }

  // Every network comment, statement-list line and operand of the program, bare.
  std::wstring ProjectText() {
    std::wstring text;
    Project& project = Current();
    for (const int key : project.Program.ListProgramBlockKeys()) {
      const ProgramPage& page = project.Program.GetProgramPage(key);
      for (const Network& net : page.Networks()) {
        for (const std::wstring& comment : net.Comments) text += comment + L"\n";
        for (const StlLine& line : net.Lines) {
          text += line.Mnemonic + L" ";
          for (const std::wstring& operand : line.Operands) text += operand + L" ";
          text += L"\n";
        }
        for (const LadElement& element : net.Grid.Elements) {
          for (const auto* operands : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
            for (const ElementOperand& operand : *operands) text += operand.Text + L"\n";
          }
        }
      }
    }
    return Bare(text);
  }
  CInplaceEdit& Editor() { return view_->InstructionEditor(); }
  // The instruction or the operand editor that holds a refused text, red; null when none does.
  CInplaceEdit* Refusing() {
    for (CInplaceEdit* editor : {&view_->InstructionEditor(), &view_->OperandEditor()}) {
      if (editor->isVisible() && editor->palette().color(QPalette::Text) == QtDrawResources::Shared().Colour(10)) {
        return editor;
      }
    }
    return nullptr;
  }
  bool EditorRed() { return Refusing() != nullptr; }
  // A refused text waits selected, as the refusal left it: what is typed is held back.
  bool Waiting() { return Refusing() != nullptr && Refusing()->selectedText() == Refusing()->text(); }
  // What the open editors of the view hold, bare.
  std::wstring EditorTexts() {
    std::wstring text;
    for (const QLineEdit* edit : {static_cast<QLineEdit*>(&view_->InstructionEditor()),
                                  static_cast<QLineEdit*>(&view_->OperandEditor())}) {
      if (edit->isVisible()) text += edit->text().toStdWString() + L"\n";
    }
    if (view_->StlEditor().isVisible()) text += view_->StlEditor().toPlainText().toStdWString() + L"\n";
    if (view_->CommentEditor().isVisible()) text += view_->CommentEditor().toPlainText().toStdWString() + L"\n";
    return Bare(text);
  }
  std::wstring Status() { return Bare(StatusMessage().toStdWString()); }
  // The texts whose marks `where` holds, still open, take the fate.
  void Settle(const std::wstring& where, Account fate) {
    for (Typed& typed : typed_) {
      if (typed.Fate == Account::Open && !typed.Mark.empty() && where.find(typed.Mark) != std::wstring::npos) {
        typed.Fate = fate;
      }
    }
  }

  // One step of the user.
  void Step() {
    const int what = Draw(100);
    if (what < 40) {
      Typed typed = NextText();
      // A refused text waiting selected holds back what is typed over it; an operand the operand
      // editor shows selected is typed over on purpose; in any other open editor the keys go on at
      // the end of its text, never splitting another text.
      if (Waiting()) {
        // Held back: the refused text stays as it is.
      } else if (view_->OperandEditor().isVisible() && view_->OperandEditor().hasSelectedText()) {
        Settle(Bare(view_->OperandEditor().selectedText().toStdWString()), Account::GivenUp);
      } else if (view_->StlEditor().isVisible() || view_->CommentEditor().isVisible()) {
        Press(Qt::Key_End, Qt::ControlModifier);
      } else if (KeyboardTarget() == &Editor() || KeyboardTarget() == &view_->OperandEditor()) {
        Press(Qt::Key_End);
      }
      frame_->statusBar()->clearMessage();
      const bool enter = Draw(4) != 0;
      ASSERT_NO_FATAL_FAILURE(Keys(QString::fromStdWString(typed.Text)));
      if (enter) Enter();
      // Not entered: said at once, quoting the text.
      const std::wstring status = StatusMessage().toLower().toStdWString();
      std::wstring text = typed.Text;
      for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
      if (QuotedIn(status, text) &&
          (status.find(L"not entered") != std::wstring::npos || status.find(L"未输入") != std::wstring::npos)) {
        typed.Fate = Account::NotEntered;
      }
      typed_.push_back(typed);
    } else if (what < 50) {
      // Return ends the line typed: in a text editor it does not split a line the caret was put in.
      if (view_->StlEditor().isVisible() || view_->CommentEditor().isVisible()) Press(Qt::Key_End, Qt::ControlModifier);
      Enter();
    } else if (what < 56) {
      // Escape gives up what the editor holds.
      Settle(EditorTexts(), Account::GivenUp);
      Press(Qt::Key_Escape);
    } else if (what < 60) {
      // Backspace on a refused text clears it, the user's choice.
      if (Waiting()) {
        Settle(EditorTexts(), Account::GivenUp);
        Press(Qt::Key_Backspace);
      }
    } else if (what < 68) {
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
      Press(keys[Draw(4)]);
    } else if (what < 90) {
      // A click on a cell, often one that holds an element; a refused text is given up so.
      if (EditorRed()) Settle(EditorTexts(), Account::GivenUp);
      ClickCell(view_, Draw(3), Draw(4), Draw(3));
    } else {
      switch (Draw(5)) {
        case 0: ASSERT_NO_FATAL_FAILURE(SwitchView(kViewModeStl)); break;
        case 2: ASSERT_NO_FATAL_FAILURE(CompileAll()); break;
        case 3: ASSERT_NO_FATAL_FAILURE(Save()); break;
        default: ASSERT_NO_FATAL_FAILURE(SwitchView(kViewModeLad)); break;
      }
    }
  }

  // The question before a command drops a refused text, when one was asked since `before`: true
  // after Yes (what it names given up), false after No or without a question.
  bool AnsweredDropQuestion(size_t before, bool yes) {
    if (facade_.asked.size() == before) return false;
    EXPECT_EQ(facade_.asked.size(), before + 1);
    const std::wstring& text = facade_.asked.back().Text;
    EXPECT_TRUE(text.find(L"was refused") != std::wstring::npos || text.find(L"被拒绝") != std::wstring::npos)
        << platform::ToUtf8Lossy(text);
    if (yes) Settle(Bare(text), Account::GivenUp);
    return yes;
  }
  // A view switch switches the view, or asks first whether to drop a refused text: Yes switches,
  // No leaves the text in its editor and the view as it was.
  void SwitchView(int mode) {
    const bool yes = Draw(2) == 0;
    facade_.answers = {yes ? kIdYes : kIdNo};
    const size_t before = facade_.asked.size();
    const int was = Current().Program.ViewMode;
    ASSERT_TRUE(Pick(mode == kViewModeStl ? CmdViewStl : CmdViewLad));
    facade_.answers.clear();
    if (facade_.asked.size() != before && !AnsweredDropQuestion(before, yes)) {
      EXPECT_EQ(Current().Program.ViewMode, was);
      EXPECT_TRUE(EditorRed());
      return;
    }
    EXPECT_EQ(Current().Program.ViewMode, mode);
  }
  // Compile All reports on the output pane, a refused text beside it or not.
  void CompileAll() {
    NotifyMainFrame(EvOutputClear, intptr_t{0});
    const size_t before = facade_.asked.size();
    ASSERT_TRUE(Pick(CmdPlcCompileAll));
    EXPECT_TRUE(OutputText().contains(QStringLiteral("Total")) || OutputText().contains(QStringLiteral("总计")))
        << OutputText().toStdString();
    EXPECT_EQ(facade_.asked.size(), before);
  }
  // Ctrl+S writes the project's file, a refused text beside it or not.
  void Save() {
    fs::remove(File("typing.lqw"));
    const size_t before = facade_.asked.size();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(File("typing.lqw")));
    EXPECT_FALSE(Env().Modified.load());
    EXPECT_EQ(facade_.asked.size(), before);
  }

  std::mt19937 random_;
  CProgramEditorMainView* view_ = nullptr;
  std::vector<Typed> typed_;
  int next_ = 100;
};

TEST_P(E2eTypingRandom, EveryTypedTextIsKeptOrInViewOrGivenUp) {
  const unsigned seed = 20270300u + static_cast<unsigned>(Seed()) * 7u + (Fx() ? 1u : 0u);
  random_.seed(seed);
  UseLanguage(Seed() % 2 == 0 ? kLanguageEnglish : kLanguageChinese);
  Start();
  if (Fx()) {
    ASSERT_NO_FATAL_FAILURE(ChooseType(QStringLiteral("FX")));
  }
  facade_.asked.clear();
  MessagesTakeTheFocus();
  facade_.chosenPath = File("typing.lqw");
  view_ = OpenProgramEditor();
  ASSERT_NE(view_, nullptr);
  ClickCell(view_, 0, 0, 0);
  for (int step = 0; step < 160 && !HasFatalFailure(); ++step) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
    const std::wstring before = ProjectText();
    ASSERT_NO_FATAL_FAILURE(Step());
    QApplication::processEvents();
    ASSERT_NE(KeyboardTarget(), nullptr);
    // A text placed leaves the project only with a word that names it as replaced.
    const std::wstring after = ProjectText();
    const std::wstring status = StatusMessage().toStdWString();
    const bool replacedWord = status.find(L"Replaced in NETWORK") != std::wstring::npos ||
                              status.find(L"已替换网络") != std::wstring::npos;
    for (Typed& typed : typed_) {
      if (typed.Mark.empty() || typed.Fate == Account::GivenUp || before.find(typed.Mark) == std::wstring::npos ||
          after.find(typed.Mark) != std::wstring::npos) {
        continue;
      }
      EXPECT_TRUE(replacedWord && Bare(status).find(typed.Mark) != std::wstring::npos)
          << "removed without a word: " << platform::ToUtf8Lossy(typed.Text) << " / "
          << StatusMessage().toStdString();
      typed.Fate = Account::Replaced;
    }
  }
  // The project is saved as it stands (what the editors hold goes in; a refused text stays beside
  // the save with what was held back after it, in view); Open asks whether to drop those, and the
  // project is opened again.
  ASSERT_NO_FATAL_FAILURE(Save());
  Settle(EditorTexts() + Status(), Account::InView);
  const size_t asked = facade_.asked.size() + (EditorRed() ? 1u : 0u);
  facade_.answers = {kIdYes};
  ASSERT_TRUE(Pick(CmdFileOpen));
  EXPECT_EQ(facade_.asked.size(), asked);
  ASSERT_EQ(Env().ProjectPath, File("typing.lqw"));
  Settle(ProjectText(), Account::Saved);
  int lost = 0;
  for (const Typed& typed : typed_) {
    if (typed.Mark.empty() || typed.Fate != Account::Open) continue;
    ++lost;
    ADD_FAILURE() << "lost: " << platform::ToUtf8Lossy(typed.Text);
  }
  EXPECT_EQ(lost, 0) << typed_.size() << " texts typed";
}

INSTANTIATE_TEST_SUITE_P(TypesAndSeeds, E2eTypingRandom,
                         ::testing::Combine(::testing::Values("CM3", "FX"), ::testing::Range(0, TypingSeeds())));

}  // namespace
}  // namespace Brenno::e2e
