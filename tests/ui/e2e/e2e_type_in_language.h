// The whole workbench of one shipped type in one language, for the window tests that run over both
// types and both languages.
#pragma once

#include <string>
#include <tuple>

#include "core/env/language.h"
#include "core/program/edit_advice.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/notify_main_frame.h"

namespace Brenno::e2e {

// The workbench of a shipped type ("CM3", "FX") in a language, for tests run over both of each.
class E2eTypeInLanguage : public E2eWorkbench, public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 protected:
  // Started in the language, the type chosen, its main page in the program editor with the keys.
  CProgramEditorMainView* StartEditing() {
    UseLanguage(Language());
    Start();
    if (Fx() && (ChooseType(QStringLiteral("FX")), ::testing::Test::HasFatalFailure())) return nullptr;
    facade_.asked.clear();
    MessagesTakeTheFocus();
    return OpenProgramEditor();
  }
  bool Fx() const { return std::string(std::get<0>(GetParam())) == "FX"; }
  int Language() const { return std::get<1>(GetParam()); }
  // The text of the language, or of the type.
  QString Pick(const char* english, const char* chinese) const {
    return QString::fromUtf8(Language() == kLanguageChinese ? chinese : english);
  }
  QString For(const char* cm3, const char* fx) const { return QString::fromUtf8(Fx() ? fx : cm3); }
  // The number of errors Compile All counts.
  QString CompileTotal() {
    NotifyMainFrame(EvOutputClear, intptr_t{0});
    EXPECT_TRUE(E2eWorkbench::Pick(CmdPlcCompileAll));
    const QStringList lines = OutputText().split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.back();
  }
  QString NoErrors() const { return Pick("Total 0 Error(s)", "总计 0 错误"); }
  // Networks are inserted below the last one until the page holds the network.
  void EnsureNetwork(CProgramEditorMainView* view, int network) {
    while (MainPage().NetworkCount() <= network) {
      ClickCell(view, MainPage().NetworkCount() - 1, 0, 0);
      ASSERT_TRUE(PickInContextMenu(view, PvInsertNetworkBelow));
    }
  }
  // The instruction text of the ladder element of the main page in the cell, or "" without one.
  std::wstring TextAt(int network, int column, int row) {
    const LadElement* element = ElementAt(network, column, row);
    std::wstring text;
    if (element != nullptr) LadElement::ToInstructionText(*element, MainPage().ViewState, text);
    return text;
  }
  // The same as a user types it ("LD I0.0"), or "" without an element.
  std::wstring TypedAt(int network, int column, int row) {
    const LadElement* element = ElementAt(network, column, row);
    return element != nullptr ? DescribeLadElement(*element, MainPage().ViewState) : std::wstring();
  }
};

}  // namespace Brenno::e2e
