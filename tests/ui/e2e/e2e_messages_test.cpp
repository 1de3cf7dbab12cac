// What the workbench says of what it refuses or marks, in both shipped types and both languages:
// an element typed with more operands than it takes, a statement-list line with operands missing,
// and an address the symbol table shows in red.
#include <QStatusBar>

#include "core/program/network_painter.h"
#include "tests/ui/e2e/e2e_type_in_language.h"
#include "ui/views/symbols/symbol_var_view.h"

namespace Brenno::e2e {
namespace {

class E2eMessages : public E2eTypeInLanguage {};

// An element that takes no operand typed with one says so, in words that read.
TEST_P(E2eMessages, AnElementTypedWithOperandsItDoesNotTakeSaysHowMany) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rNOT I0.6\r", "LD X000\rINV X006\r")));
  EXPECT_EQ(StatusMessage(), Pick("%1 takes no operand; 1 was typed: %2. Nothing was placed.",
                                  "%1 不需要操作数；已输入 1 个：%2。未放置任何元件。")
                                 .arg(For("NOT", "INV"), For("I0.6", "X006")));
  Press(Qt::Key_Escape);
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rMOV_W VW0, VW2, VW4\r", "LD X000\rMOV D0 D2 D4\r")));
  const QString many = Pick("%1 takes 2 operands (%2); 3 were typed: ", "%1 需要 2 个操作数 (%2)；已输入 3 个：")
                           .arg(For("MOV_W", "MOV"), For("IN, OUT", "S, D"));
  EXPECT_TRUE(StatusMessage().startsWith(many)) << StatusMessage().toStdString();
}

// A statement-list line no instruction reads is red, and once the editor is left the status bar
// says why as Compile All does: an instruction of the PLC with operands missing, what it takes
// and how many were typed; a name that is no instruction, that it is none. Compile All names both
// lines of the network with the same words.
TEST_P(E2eMessages, AStatementListLineWithOperandsMissingSaysWhatItTakes) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  ClickIntoStlNetwork(view, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("+I VW0, VW2\rFROB VW4", "ADD D0 D2\rFROB D4")));
  ClickIntoStlNetwork(view, 1);
  const QString takes = Pick("%1 takes 3 operands: %2", "%1 需要 3 个操作数：%2")
                            .arg(For("+I", "ADD"), For("IN1, IN2, OUT", "S1, S2, D"));
  const QString said = StatusMessage();
  EXPECT_TRUE(said.contains(Pick("(%1; 2 were typed) stays red until it is written whole",
                                 "（%1；已输入 2 个）显示为红色，直至改写完整")
                                .arg(takes)))
      << said.toStdString();
  EXPECT_EQ(said.count(Pick("is no instruction of this PLC", "不是本 PLC 的指令")), 1) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("FROB"))) << said.toStdString();
  EXPECT_EQ(CompileTotal(), Pick("Total 1 Error(s)", "总计 1 错误"));
  const QString output = OutputText();
  EXPECT_TRUE(output.contains(Pick("(%1; 2 were typed) stays red until it is written whole",
                                   "（%1；已输入 2 个）显示为红色，直至改写完整")
                                  .arg(takes)))
      << output.toStdString();
  EXPECT_TRUE(output.contains(Pick("line 2 \"FROB %1\" is no instruction of this PLC", "第 2 行 \"FROB %1\" 不是本 PLC 的指令")
                                  .arg(For("VW4", "D4"))))
      << output.toStdString();
}

// V typed after a contact draws its link one cell further, and a coil typed then stands behind the
// link, fed by nothing: Compile All names the contact that feeds no output, in its network, and
// what to do. The rung has no statement list: the statement-list view shows it "INVALID" with the
// reason and the view to correct it in.
TEST_P(E2eMessages, ARungThatDoesNotCompileNamesItsElementAndWhatToDo) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rV= Q0.0\r", "LD X000\rVOUT Y000\r")));
  EXPECT_EQ(CompileTotal(), Pick("Total 1 Error(s)", "总计 1 错误"));
  const QString line = Pick("    MAIN (INT0), NETWORK 0    Error : LAD, Useless Element: %1 feeds no output; join it to a "
                            "coil or box with a line (H, V), or delete it",
                            "    MAIN (INT0), NETWORK 0    错误 : LAD, 存在无用元件：%1 没有接到任何输出；请用线（H、V）把它接"
                            "到线圈或方框，或将其删除")
                           .arg(For("LD I0.0", "LD X000"));
  EXPECT_TRUE(OutputText().split(QLatin1Char('\n')).contains(line)) << OutputText().toStdString();

  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  const ProgramPage& page = MainPage();
  ASSERT_EQ(page.Networks()[0].Kind, kNetworkLad);
  const std::array<std::wstring, 2> words = InvalidBodyWords(page.Networks()[0], page.ViewState);
  EXPECT_EQ(QString::fromStdWString(words[0]),
            Pick("INVALID: LAD, Useless Element: %1 feeds no output", "INVALID：LAD, 存在无用元件：%1 没有接到任何输出")
                .arg(For("LD I0.0", "LD X000")));
  EXPECT_EQ(QString::fromStdWString(words[1]),
            Pick("No statement-list form: correct it in View > LAD.", "无法转换为指令表：请在“视图 > LAD”中改正。"));
}

// An address the symbol table cannot take is red, and the table says why where the cursor stands
// on it, as the data block does: no address of the row's type, or another row's.
TEST_P(E2eMessages, TheSymbolTableSaysWhyAnAddressIsRed) {
  ASSERT_NO_FATAL_FAILURE(StartEditing());
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewVariableSymbol));
  auto* symbols = dynamic_cast<CSymbolVarFrm*>(frame_->ChildFrame(ChildFrameKind::VariableSymbols));
  ASSERT_NE(symbols, nullptr);
  CSymbolVarView* table = symbols->ActiveView();
  ASSERT_NE(table, nullptr);
  const VarSymbolTable& rows = table->Rows();
  ASSERT_NO_FATAL_FAILURE(TypeCell(*table, 0, VarSymbolTable::kColumnSymbol, QStringLiteral("Pump")));
  ASSERT_NO_FATAL_FAILURE(TypeCell(*table, 0, VarSymbolTable::kColumnAddress, QStringLiteral("QX9")));
  EXPECT_EQ(rows.GetCellColor(0, 0, 0, VarSymbolTable::kColumnAddress, 17), GridRed());
  const QString type = QString::fromStdWString(rows.GetCellContent(0, 0, 0, VarSymbolTable::kColumnType).Text);
  const QString noAddress = Pick("QX9 is no %1 address", "QX9 不是 %1 类型的地址").arg(type);
  EXPECT_EQ(StatusMessage(), noAddress);
  EXPECT_EQ(QString::fromStdWString(rows.GetCellHint(0, 0, 0, VarSymbolTable::kColumnAddress)), noAddress);

  // The same address in two rows.
  const QString output = For("Q0.0", "Y000");
  ASSERT_NO_FATAL_FAILURE(TypeCell(*table, 0, VarSymbolTable::kColumnAddress, output));
  EXPECT_TRUE(rows.GetCellHint(0, 0, 0, VarSymbolTable::kColumnAddress).empty());
  ASSERT_NO_FATAL_FAILURE(TypeCell(*table, 1, VarSymbolTable::kColumnSymbol, QStringLiteral("Fan")));
  ASSERT_NO_FATAL_FAILURE(TypeCell(*table, 1, VarSymbolTable::kColumnAddress, output));
  EXPECT_EQ(StatusMessage(), Pick("another row gives the same address", "另一行使用同一地址"));
  // An empty row says nothing.
  EXPECT_TRUE(rows.GetCellHint(2, 0, 0, VarSymbolTable::kColumnAddress).empty());
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eMessages,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

}  // namespace
}  // namespace Brenno::e2e
