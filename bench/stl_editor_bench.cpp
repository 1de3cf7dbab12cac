// Times the statement-list editor of the program editor, open on a network of 1,000 lines (or as
// many as given; random rungs of the shipped type CPU-Feldrin-CM3, its operands shown as global
// symbols), offscreen or on an X display (bench/stl_editor_x.sh starts one):
//   - "open": a click into the network's body, which opens the editor on the network's text;
//   - "escape": Escape right after the opening, nothing changed, which closes the editor;
//     "escape_after_key": Escape after a letter typed;
//   - "select_step": Shift+Right, one selection step. On X11 the text control hands every new
//     selection to the PRIMARY selection through the editor's mime data (what its Copy builds);
//     offscreen there is no PRIMARY selection, so the step is followed by the editor's Copy, which
//     builds that same mime data, and the figure is what the step costs on X11. "select_key" is
//     the key alone, without that hand-over;
//   - "select_all": Ctrl+A, the whole text selected (and handed over as a selection step is);
//     "selection_data": what a paste of that selection then reads from it (the text and, where
//     the code has one, the payload beside it): on X11 as another program asking for the PRIMARY
//     selection makes the editor build it, offscreen from the clipboard after the Copy;
//   - "select_after_all": Shift+Left right after Ctrl+A, a selection step that lets go of the
//     selection of every line (what it was to say beside its text, had a paste asked for it) and
//     hands over all but one character;
//   - "type_key": a letter typed at the start of a line in the middle of the network;
//   - "paste_100_lines": Ctrl+V of 100 lines the editor copied itself (Ctrl+C, untimed), at the
//     start of a line in the middle of the network;
//   - "undo_paste_500" and "redo_paste_500": Ctrl+Z and Redo of a paste of 500 lines the editor
//     copied itself.
// Each figure is the key's or click's event with the events it leaves (the repaint among them)
// processed, the line it acts on in view as where the user sees it, and is taken back untimed
// where it changed the text. Each is to stay within one frame (16 ms) on a network of 1,000 lines.
// A first round, untimed, warms up what runs once in a process, and the caret does not blink (a
// blink's repaint would fall into some figures and not others).
//
// The program prints one line per figure and round ("round <n> <figure> <milliseconds>", as
// project_commands_bench does: wall-clock time and, "_cpu", the processor time of the thread),
// then the medians and whether each figure's is within one frame, and the memory the open editor
// holds ("memory <what> <kB>": the heap in use with the editor open less that with it closed, at
// the first opening and at a later one). Under callgrind only the figures are counted, one dump
// each (bench/count_instructions.sh prints the instructions beside the times).
//
//   stl_editor_bench [program directory [rounds [lines]]]
// The program directory defaults to the one this build lays out (it holds the shipped catalog).
// bench/stl_editor_compare.sh runs it for several builds on an X display of its own.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_program.h"
#include "core/convert/program_view_switch.h"
#include "core/env/clipboard.h"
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

constexpr int kPastedLines = 100;
constexpr int kUndoneLines = 500;
constexpr double kFrameMs = 16.0;

// The main program shown in statement list with one network of `lines` lines, its operands shown
// as symbols.
void MakeLongNetwork(int lines) {
  Brenno::Project& project = Brenno::CurrentProject();
  benchprogram::FillSymbolTables(project);
  Brenno::ProgramBlock& program = project.Program;
  Brenno::ProgramPage& page = program.GetProgramPage(0);
  program.ViewMode = Brenno::kViewModeStl;
  page.ViewState.ViewMode = Brenno::kViewModeStl;
  page.UndoLog.Networks = {benchprogram::StatementNetwork(static_cast<size_t>(lines), page.ViewState)};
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

// The caret's line in the middle of the view, where the user would see it (the view scrolls the
// editor with the page).
void RevealCaret(Brenno::CProgramEditorMainView& view, QPlainTextEdit& editor) {
  const QPoint caret = editor.viewport()->mapTo(view.viewport(), editor.cursorRect().topLeft());
  const int bar = Brenno::CScrollWnd::SB_VERT;
  view.SetScrollPosition(bar, view.GetScrollPosition(bar) + caret.y() - view.viewport()->height() / 2);
  QApplication::processEvents();
}

// The caret at the start of the line, nothing selected, the line in view.
void CaretTo(Brenno::CProgramEditorMainView& view, QPlainTextEdit& editor, int line) {
  QTextCursor cursor(editor.document()->findBlockByNumber(line));
  editor.setTextCursor(cursor);
  RevealCaret(view, editor);
}

// The lines first to first + count - 1 selected, with the line end of the last, the caret in view.
void SelectLines(Brenno::CProgramEditorMainView& view, QPlainTextEdit& editor, int first, int count) {
  QTextCursor cursor(editor.document()->findBlockByNumber(first));
  cursor.setPosition(editor.document()->findBlockByNumber(first + count).position(), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
  RevealCaret(view, editor);
}

// The heap in use, in kB.
double HeapKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

class Bench {
 public:
  Bench(Brenno::CProgramEditorMainView& view, int lines) : view_(view), lines_(lines) {}

  // A click into the network's body, which opens the statement-list editor.
  void Click() {
    Brenno::ProgramPage& page = Brenno::CurrentProject().Program.GetProgramPage(0);
    page.ViewState.CurrentNetwork = 0;
    const Brenno::Rect body =
        Brenno::Network::BodyRect(page.Networks().front(), page.ViewState, 0, Brenno::kPageHeaderHeight);
    const Brenno::Rect visible = view_.PageRectInView();
    const QPoint at(body.left + 30 - visible.left, body.top + 6 - visible.top);
    QWidget* target = view_.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
  }
  Brenno::CInplaceEditContent& Editor() { return view_.StlEditor(); }
  void CheckOpen() {
    if (!Brenno::CurrentProject().Program.GetProgramPage(0).IsStlEditorOpen() || !Editor().isVisible()) {
      Fail("the statement-list editor does not open");
    }
    if (Editor().document()->blockCount() != lines_) Fail("the statement-list editor does not hold the network's lines");
  }
  void CheckClosed() {
    if (Brenno::CurrentProject().Program.GetProgramPage(0).IsStlEditorOpen() || Editor().isVisible()) {
      Fail("Escape does not close the statement-list editor");
    }
  }

 private:
  Brenno::CProgramEditorMainView& view_;
  int lines_;
};

int Run(int argc, char** argv) {
  const fs::path shipped = argc > 1 ? fs::path(argv[1]) : fs::path(ORVISTO_DIST_DIR);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const int lines = argc > 3 ? std::max(kUndoneLines + 200, std::atoi(argv[3])) : 1000;

  benchprogram::BenchEnvironment environment(shipped, "stl-editor-bench");
  Brenno::NewProject();
  MakeLongNetwork(lines);

  auto* frame = new Brenno::CProgramEditorFrm(environment.Env());
  frame->resize(1280, 800);
  frame->show();
  frame->activateWindow();
  QApplication::processEvents();
  Brenno::CProgramEditorMainView* view = frame->MainPane()->ViewOf(0);
  if (view == nullptr) Fail("no view of the main program");
  Bench bench(*view, lines);
  Brenno::CInplaceEditContent& editor = bench.Editor();
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool xSelection = clipboard->supportsSelection();

  // The memory the open editor holds, at the first opening and at the second.
  double firstKb = 0;
  double laterKb = 0;
  for (int opening = 0; opening < 2; ++opening) {
    const double closed = HeapKb();
    bench.Click();
    bench.CheckOpen();
    (opening == 0 ? firstKb : laterKb) = HeapKb() - closed;
    Key(&editor, Qt::Key_Escape);
    bench.CheckClosed();
  }
  std::printf("statement-list editor on %d lines, platform %s, %s\n", lines, qPrintable(QGuiApplication::platformName()),
              xSelection ? "a selection step hands the selection to the X selection itself"
                         : "no X selection: a selection step is followed by the editor's Copy");

  benchprogram::Figures figures;
  // A figure taken; in the first round, which warms up what runs once in a process (the lookups
  // of the libraries' functions, the caches of the fonts), only made.
  const auto timed = [&figures](int round, const std::string& name, const std::function<void()>& run) {
    if (round < 0) return run();
    figures.Record(round, name, Milliseconds(run));
  };
  // What a paste reads from the selection just made: the text and the payload beside it.
  const auto readSelection = [&] {
    const QMimeData* data = clipboard->mimeData(xSelection ? QClipboard::Selection : QClipboard::Clipboard);
    if (data == nullptr || data->text().size() < lines) Fail("the selection holds no text");
#ifdef ORVISTO_BENCH_TAGGED_STL
    if (data->data(QString::fromLatin1(Brenno::kStlTextPayloadFormat)).isEmpty()) Fail("the selection holds no payload");
#endif
  };
  const int middle = lines / 2;
  for (int round = -1; round < rounds; ++round) {
    timed(round, "open", [&] { bench.Click(); });
    bench.CheckOpen();
    timed(round, "escape", [&] { Key(&editor, Qt::Key_Escape); });
    bench.CheckClosed();
    bench.Click();
    bench.CheckOpen();

    CaretTo(*view, editor, middle);
    timed(round, "select_key", [&] { Key(&editor, Qt::Key_Right, Qt::ShiftModifier); });
    CaretTo(*view, editor, middle);
    timed(round, "select_step", [&] {
             Key(&editor, Qt::Key_Right, Qt::ShiftModifier);
             if (!xSelection) editor.RunTextCommand(Brenno::InplaceTextCommand::Copy);
           });
    if (!editor.textCursor().hasSelection()) Fail("Shift+Right selects nothing");

    CaretTo(*view, editor, middle);
    timed(round, "select_all", [&] {
             Key(&editor, Qt::Key_A, Qt::ControlModifier);
             if (!xSelection) editor.RunTextCommand(Brenno::InplaceTextCommand::Copy);
           });
    if (editor.textCursor().selectedText().size() < editor.document()->characterCount() - 1) Fail("Ctrl+A selects less");
    timed(round, "select_after_all", [&] {
             Key(&editor, Qt::Key_Left, Qt::ShiftModifier);
             if (!xSelection) editor.RunTextCommand(Brenno::InplaceTextCommand::Copy);
           });
    if (editor.textCursor().selectedText().size() != editor.document()->characterCount() - 2) {
      Fail("Shift+Left after Ctrl+A does not leave all but one character selected");
    }
    Key(&editor, Qt::Key_A, Qt::ControlModifier);
    if (!xSelection) editor.RunTextCommand(Brenno::InplaceTextCommand::Copy);
    timed(round, "selection_data", readSelection);

    CaretTo(*view, editor, middle);
    timed(round, "type_key", [&] { Key(&editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
    if (!editor.document()->findBlockByNumber(middle).text().startsWith(u'x')) Fail("the key typed nothing");
    Key(&editor, Qt::Key_Z, Qt::ControlModifier);

    SelectLines(*view, editor, 100, kPastedLines);
    Key(&editor, Qt::Key_C, Qt::ControlModifier);
    CaretTo(*view, editor, middle);
    timed(round, "paste_100_lines", [&] { Key(&editor, Qt::Key_V, Qt::ControlModifier); });
    if (editor.document()->blockCount() != lines + kPastedLines) Fail("the paste did not put in 100 lines");
    Key(&editor, Qt::Key_Z, Qt::ControlModifier);
    if (editor.document()->blockCount() != lines) Fail("the paste was not taken back");

    SelectLines(*view, editor, 100, kUndoneLines);
    Key(&editor, Qt::Key_C, Qt::ControlModifier);
    CaretTo(*view, editor, middle);
    Key(&editor, Qt::Key_V, Qt::ControlModifier);
    if (editor.document()->blockCount() != lines + kUndoneLines) Fail("the paste did not put in 500 lines");
    timed(round, "undo_paste_500", [&] { Key(&editor, Qt::Key_Z, Qt::ControlModifier); });
    if (editor.document()->blockCount() != lines) Fail("the paste was not taken back");
    // Redo as Edit > Redo makes it (the keys that redo differ between the platforms and versions).
    timed(round, "redo_paste_500", [&] {
             editor.redo();
             QApplication::processEvents();
           });
    if (editor.document()->blockCount() != lines + kUndoneLines) Fail("the paste was not done again");
    Key(&editor, Qt::Key_Z, Qt::ControlModifier);

    CaretTo(*view, editor, middle);
    Key(&editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    timed(round, "escape_after_key", [&] { Key(&editor, Qt::Key_Escape); });
    bench.CheckClosed();
  }

  figures.PrintMedians(rounds);
  std::printf("memory editor_first_open_kb %.0f\nmemory editor_open_kb %.0f\n", firstKb, laterKb);
  for (const char* name : {"open", "escape", "escape_after_key", "select_key", "select_step", "select_all",
                           "select_after_all", "type_key",
                           "paste_100_lines", "undo_paste_500", "redo_paste_500"}) {
    for (const std::string& figure : {std::string(name), std::string(name) + "_cpu"}) {
      const double median = benchprogram::Median(figures.Of(figure));
      std::printf("%s %s one frame of %.0f ms\n", figure.c_str(), median <= kFrameMs ? "within" : "OVER", kFrameMs);
    }
  }

  delete frame;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setCursorFlashTime(0);
  return benchfiles::Main("stl_editor_bench", [&] { return Run(argc, argv); });
}
