// Times the statement-list editor of the program editor, offscreen, open on a network of 1,000
// lines (random rungs of the shipped type CPU-Feldrin-CM3, its operands shown as global symbols):
//   - "select_step": Shift+Right, one selection step. On X11 the text control hands every new
//     selection to the PRIMARY selection through the editor's mime data (what its Copy builds);
//     offscreen there is no PRIMARY selection, so the step is followed by the editor's Copy, which
//     builds that same mime data, and the figure is what the step costs on X11. "select_key" is
//     the key alone, without that hand-over;
//   - "type_key": a letter typed at the start of a line in the middle of the network;
//   - "paste_100_lines": Ctrl+V of 100 lines the editor copied itself (Ctrl+C, untimed), at the
//     start of a line in the middle of the network.
// Each figure is the key's event with the events it leaves (the repaint among them) processed,
// and is taken back untimed (Ctrl+Z) where it changed the text. Each is to stay within one frame
// (16 ms).
//
// The program prints one line per figure and round ("round <n> <figure> <milliseconds>", as
// project_commands_bench does: wall-clock time and, "_cpu", the processor time of the thread),
// then the medians and whether each figure's is within one frame. Under callgrind only the
// figures are counted, one dump each (bench/count_instructions.sh prints the instructions beside
// the times).
//
//   stl_editor_bench [program directory [rounds]]
// The program directory defaults to the one this build lays out (it holds the shipped catalog).
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_program.h"
#include "core/convert/program_view_switch.h"
#include "core/program/stl_line.h"
#include "core/project/project.h"
#include "core/project/project_commands.h"
#include "ui/views/program_editor/program_editor_frm.h"
#include "ui/views/program_editor/program_editor_main_view.h"
#include "ui/widgets/inplace_edit_comment.h"

namespace {

namespace fs = std::filesystem;
using benchfiles::Fail;
using benchprogram::Milliseconds;

constexpr int kLines = 1000;
constexpr int kPastedLines = 100;
constexpr double kFrameMs = 16.0;

// The main program shown in statement list with one network of 1,000 lines, its operands shown as
// symbols.
void MakeLongNetwork() {
  Brenno::Project& project = Brenno::CurrentProject();
  benchprogram::FillSymbolTables(project);
  Brenno::ProgramBlock& program = project.Program;
  Brenno::ProgramPage& page = program.GetProgramPage(0);
  program.ViewMode = Brenno::kViewModeStl;
  page.ViewState.ViewMode = Brenno::kViewModeStl;
  page.UndoLog.Networks = {benchprogram::StatementNetwork(kLines, page.ViewState)};
  page.UndoLog.ClearHistory();
  Brenno::ShowProgramSymbols(program);
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
}

// The caret at the start of the line, nothing selected.
void CaretTo(QPlainTextEdit& editor, int line) {
  QTextCursor cursor(editor.document()->findBlockByNumber(line));
  editor.setTextCursor(cursor);
  QApplication::processEvents();
}

// The lines first to first + count - 1 selected, with the line end of the last.
void SelectLines(QPlainTextEdit& editor, int first, int count) {
  QTextCursor cursor(editor.document()->findBlockByNumber(first));
  cursor.setPosition(editor.document()->findBlockByNumber(first + count).position(), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
  QApplication::processEvents();
}

// Opens the statement-list editor of the main program's network by a click into its body.
Brenno::CInplaceEditContent& OpenEditor(Brenno::CProgramEditorMainView& view) {
  Brenno::ProgramPage& page = Brenno::CurrentProject().Program.GetProgramPage(0);
  page.ViewState.CurrentNetwork = 0;
  const Brenno::Rect body =
      Brenno::Network::BodyRect(page.Networks().front(), page.ViewState, 0, Brenno::kPageHeaderHeight);
  const Brenno::Rect visible = view.PageRectInView();
  const QPoint at(body.left + 30 - visible.left, body.top + 6 - visible.top);
  QWidget* target = view.viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
  Brenno::CInplaceEditContent& editor = view.StlEditor();
  if (!page.IsStlEditorOpen() || !editor.isVisible()) Fail("the statement-list editor does not open");
  if (editor.document()->blockCount() != kLines) Fail("the statement-list editor does not hold the network's lines");
  return editor;
}

int Run(int argc, char** argv) {
  const fs::path shipped = argc > 1 ? fs::path(argv[1]) : fs::path(ORVISTO_DIST_DIR);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

  benchprogram::BenchEnvironment environment(shipped, "stl-editor-bench");
  Brenno::NewProject();
  MakeLongNetwork();

  auto* frame = new Brenno::CProgramEditorFrm(environment.Env());
  frame->resize(1280, 800);
  frame->show();
  frame->activateWindow();
  QApplication::processEvents();
  Brenno::CProgramEditorMainView* view = frame->MainPane()->ViewOf(0);
  if (view == nullptr) Fail("no view of the main program");
  Brenno::CInplaceEditContent& editor = OpenEditor(*view);
  const bool xSelection = QGuiApplication::clipboard()->supportsSelection();
  std::printf("statement-list editor open on %d lines, platform %s, %s\n", kLines,
              qPrintable(QGuiApplication::platformName()),
              xSelection ? "a selection step hands the selection to the X selection itself"
                         : "no X selection: a selection step is followed by the editor's Copy");

  benchprogram::Figures figures;
  const auto record = [&figures](int round, const std::string& name, std::pair<double, double> ms) {
    figures.Record(round, name, ms);
  };
  const int middle = kLines / 2;
  for (int round = 0; round < rounds; ++round) {
    CaretTo(editor, middle);
    record(round, "select_key", Milliseconds([&] { Key(&editor, Qt::Key_Right, Qt::ShiftModifier); }));
    CaretTo(editor, middle);
    record(round, "select_step", Milliseconds([&] {
             Key(&editor, Qt::Key_Right, Qt::ShiftModifier);
             if (!xSelection) editor.RunTextCommand(Brenno::InplaceTextCommand::Copy);
           }));
    if (!editor.textCursor().hasSelection()) Fail("Shift+Right selects nothing");

    CaretTo(editor, middle);
    record(round, "type_key", Milliseconds([&] { Key(&editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }));
    if (!editor.document()->findBlockByNumber(middle).text().startsWith(u'x')) Fail("the key typed nothing");
    Key(&editor, Qt::Key_Z, Qt::ControlModifier);

    SelectLines(editor, 100, kPastedLines);
    Key(&editor, Qt::Key_C, Qt::ControlModifier);
    CaretTo(editor, middle);
    record(round, "paste_100_lines", Milliseconds([&] { Key(&editor, Qt::Key_V, Qt::ControlModifier); }));
    if (editor.document()->blockCount() != kLines + kPastedLines) Fail("the paste did not put in 100 lines");
    Key(&editor, Qt::Key_Z, Qt::ControlModifier);
    if (editor.document()->blockCount() != kLines) Fail("the paste was not taken back");
  }

  figures.PrintMedians(rounds);
  for (const char* name : {"select_key", "select_step", "type_key", "paste_100_lines"}) {
    const double median = benchprogram::Median(figures.Of(name));
    std::printf("%s %s one frame of %.0f ms\n", name, median <= kFrameMs ? "within" : "OVER", kFrameMs);
  }

  // Escape puts the opening text back and closes the editor; the frame goes before the project.
  Key(&editor, Qt::Key_Escape);
  delete frame;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return benchfiles::Main("stl_editor_bench", [&] { return Run(argc, argv); });
}
