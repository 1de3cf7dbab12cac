// render_windows [--program FOLDER] OUTPUT_FOLDER
//
// Starts the workbench offscreen on a copy of a program directory (by default the one the build
// lays out), once in English and once in Chinese, and renders to PNG files: the main window at
// 1280 x 800, the statement-list view of a new project (empty networks, then the comment editor
// open), the program editor with a few rungs in ladder and statement list (also in an 800 x 600
// window), the find and replace dialog, the device detail,
// instruction reference, PLC type, communication settings (also with its port list open, which
// shows the serial devices of the machine or of ORVISTO_DEVICE_ROOT), progress and About dialogs,
// the Open and Save As file dialogs, the context menu of an edit field,
// the message boxes of every kind (among them the question going online to a PLC that holds other
// blocks), the status bar saying what the tables do not take, what the
// program editor says about input it refuses, the notice of a copy that a stopped save left beside
// a project file, the main window after Write File, after a compile that failed and after Compile
// All of statement-list lines shown red, the symbol table with names typed on its last row with
// Return and after a row added there, and a sheet
// of the command icons. The files are named after the window and the language
// ("main_window_en.png", "about_zh.png"). Nothing of the user's own configuration or window
// layout is read or written.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/compiler/image_stamp_compiler.h"
#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "core/link/app_environment.h"
#include "core/env/instruction_library.h"
#include "core/link/link_ui.h"
#include "core/link/online_monitor.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/program/stl_line.h"
#include "core/env/data_type.h"
#include "core/project/local_var_table.h"
#include "core/project/environment_loader.h"
#include "core/env/plc_config.h"
#include "core/project/operand_names.h"
#include "core/project/page_rename.h"
#include "core/project/message_box.h"
#include "core/project/project_file.h"
#include "core/project/refused_names.h"
#include "platform/file_util.h"
#include "core/project/status_chart.h"
#include "core/project/stream_text_places.h"
#include "core/project/project.h"
#include "ui/shell/brenno_lad_app.h"
#include "ui/shell/comm_settings_dlg.h"
#include "ui/shell/find_and_replace_dlg.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/main_progress_dlg.h"
#include "ui/shell/message_facade.h"
#include "ui/shell/qt_message_facade.h"
#include "ui/shell/notify_codes.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/instruction/instruction_dialog_runner.h"
#include "ui/views/program_editor/program_editor_frm.h"
#include "ui/views/program_editor/program_editor_main_view.h"
#include "ui/views/status_chart/status_chart_pane.h"
#include "ui/views/status_chart/status_chart_view.h"
#include "ui/views/symbols/fun_symbol_table.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/views/symbols/var_symbol_table.h"
#include "ui/widgets/command_icons.h"

namespace {

namespace fs = std::filesystem;
using namespace Brenno;

int Usage() {
  std::fprintf(stderr, "usage: render_windows [--program FOLDER] OUTPUT_FOLDER\n");
  return 2;
}

class Renderer {
 public:
  Renderer(QDir output, fs::path program) : output_(std::move(output)), program_(std::move(program)) {}

  bool RenderLanguage(int language) {
    suffix_ = language == 2 ? QStringLiteral("_zh") : QStringLiteral("_en");
    QTemporaryDir scratch;
    if (!scratch.isValid()) return Fail("cannot make a scratch folder");
    // The workbench keeps its window layout in the user's profile: here one of its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    const fs::path dir = fs::path(scratch.path().toStdString()) / "program";
    std::error_code error;
    fs::create_directories(dir, error);
    fs::copy(program_ / "Orvisto", dir / "Orvisto", fs::copy_options::recursive, error);
    if (error) return Fail("cannot copy the catalog of " + program_.string());
    {
      std::ofstream config(dir / "Orvisto.xml", std::ios::binary | std::ios::trunc);
      config << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PlcConfig Lang=\"10#" << language << "\"/>\n";
    }

    CBrennoLadApp app;
    if (!app.InitInstance({QStringLiteral("orvisto")}, dir.wstring())) return Fail("the workbench did not start");
    CMainFrame* frame = app.MainFrame();
    bool ok = true;

    // The main window at the width the tool bars must fit.
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(1280, 800);
    Settle();
    ok = Save(frame->grab(), "main_window") && ok;

    // The statement-list view of a new project: empty networks, each with its comment box and
    // its program box; then the comment editor open on an empty comment.
    Pick(frame, CmdViewProgramEditor);
    if (QMdiArea* area = frame->findChild<QMdiArea*>()) {
      if (QMdiSubWindow* window = area->activeSubWindow()) window->showMaximized();
    }
    Pick(frame, CmdViewStl);
    Settle();
    ok = Save(frame->grab(), "program_editor_stl_empty") && ok;
    if (CProgramEditorMainView* view = ActiveProgramView(frame)) {
      ProgramPage& page = app.Environment().ProjectList.back().Program.GetProgramPage(view->BlockKey());
      page.ViewState.CurrentNetwork = 1;
      const int top = kPageHeaderHeight + page.NetworksHeight(0, 1);
      const Rect comment = Network::CommentRect(page.Networks()[1], page.ViewState, 0, top);
      page.OpenCommentEditorAt(PagePoint{comment.left + 20, comment.top + 5});
      view->ShowCommentEditor();
      Settle();
      ok = Save(frame->grab(), "program_editor_stl_comment") && ok;
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&view->CommentEditor(), &escape);
      Settle();
      page.ClearSelection();
    }
    Pick(frame, CmdViewLad);

    // The program editor with a few rungs, first in ladder, then in statement list.
    ShowSampleProgram(app.Environment());
    Pick(frame, CmdViewLad);
    Settle();
    ok = Save(frame->grab(), "program_editor_lad") && ok;
    Pick(frame, CmdViewStl);
    Settle();
    ok = Save(frame->grab(), "program_editor_stl") && ok;
    Pick(frame, CmdViewLad);

    // A small screen: the docked panes give way to the program.
    frame->resize(800, 600);
    Settle();
    ok = Save(frame->grab(), "program_editor_800x600") && ok;
    frame->resize(1280, 800);
    Settle();

    // A subroutine whose two inputs bear one name for a moment: its moves hold on to their
    // variables, shown with the names they had, in red, and the table marks both rows; a bare
    // local address on which a new input was laid is red too, and the status bar says so.
    if (ShowHeldOperands(app.Environment(), frame)) {
      ok = Save(frame->grab(), "program_editor_held_operands") && ok;
      Pick(frame, CmdViewStl);
      Settle();
      ok = Save(frame->grab(), "program_editor_held_operands_stl") && ok;
      if (ShowChangedOperand(app.Environment(), frame)) ok = Save(frame->grab(), "program_editor_changed_operand_stl") && ok;
      if (ShowUntrackedOperand(app.Environment(), frame)) {
        ok = Save(frame->grab(), "program_editor_untracked_operand_stl") && ok;
      }
      Pick(frame, CmdViewLad);
    }
    ForgetHeldOperands(app.Environment(), frame);
    ShowMainPage(frame);
    Settle();

    // The find and replace dialog as Edit > Find And Replace opens it.
    if (CFindAndReplaceDlg* find = frame->FindReplaceDialog()) {
      find->show();
      Settle();
      ok = Save(find->grab(), "find_replace") && ok;
      find->hide();
    }

    // The progress dialog, modeless, as a transfer shows it.
    ProgressInfo progress{language == 2 ? L"下载 程序块" : L"Download program block", 40, 70};
    frame->RouteUpdate(UpdProgress, reinterpret_cast<intptr_t>(&progress));
    Settle();
    ok = Save(frame->ProgressDialog()->grab(), "progress") && ok;
    ProgressInfo done{L"", 100, 100};
    frame->RouteUpdate(UpdProgress, reinterpret_cast<intptr_t>(&done));

    // The modal dialogs, each pictured once it is up, then cancelled.
    ok = Capture("about", [&] { Pick(frame, CmdHelpAbout); }) && ok;
    ok = Capture("open_project", [&] {
      std::wstring path = (fs::path(scratch.path().toStdString()) / "motor.lqw").wstring();
      AskOpenProjectPath(path);
    }) && ok;
    ok = Capture("save_project", [&] {
      std::wstring path = (fs::path(scratch.path().toStdString()) / "motor.lqw").wstring();
      AskSaveProjectPath(path);
    }) && ok;
    {
      // The context menu Qt gives an edit field, as the dialogs' fields show it.
      QLineEdit field(QStringLiteral("K100"));
      std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
      menu->popup(QPoint(0, 0));
      Settle();
      ok = Save(menu->grab(), "edit_context_menu") && ok;
      menu->hide();
    }
    ok = Capture("plc_type", [&] { Pick(frame, CmdPlcType); }) && ok;
    ok = Capture("communication", [&] { Pick(frame, CmdViewCommunications); }) && ok;
    {
      // The port list open, with a configured port the machine does not have.
      const std::wstring configured = app.Environment().Config.LinkPortPath;
      app.Environment().Config.LinkPortPath = L"COM9";
      ok = Capture("communication_ports", [&] { Pick(frame, CmdViewCommunications); }, PictureWithPortList) && ok;
      app.Environment().Config.LinkPortPath = configured;
    }
    ok = Capture("device_detail", [&] {
      std::wstring operand = L"I0.0";
      RunDeviceDetailDialog(L"Tv:", operand, -1, -1, frame);
    }) && ok;
    ok = Capture("instruction_reference", [&] {
      std::wstring name = SampleInstructionName(app.Environment());
      RunInstructionReferDialog(name, -1, frame);
    }) && ok;
    const bool chinese = language == 2;
    ok = Capture("message_information", [&] { MessageBoxOk(L"设置成功", 0x40); }) && ok;
    ok = Capture("message_warning", [&] {
      MessageBoxOk(chinese ? L"请输入一个整数。" : L"Please enter an integer.", 0x30);
    }) && ok;
    ok = Capture("message_error", [&] {
      MessageBoxOk(chinese ? L"无法打开文件 \"/home/user/DravomelFiles/motor.lqw\"。"
                           : L"Cannot open the file \"/home/user/DravomelFiles/motor.lqw\".",
                   0x10);
    }) && ok;
    ok = Capture("message_question", [&] { MessageBoxYesNoCancel(TextAskSaveChanges()); }) && ok;
    // Going online to a PLC that holds other blocks than the project's.
    ok = Capture("message_stamps", [&] { MessageBoxYesNo(ImageStampQuestion(false, false, false), 0x20); }) && ok;
    // What an open says of texts it read as empty.
    ok = Capture("message_emptied_texts", [&] {
      StreamTextPlaces places;
      places.Listed = chinese ? std::vector<std::wstring>{L"MAIN (INT0)，NETWORK 3，注释第 1 行", L"数据块，DAT_0 (DAT0)，第 4 行，注释"}
                              : std::vector<std::wstring>{L"MAIN (INT0), NETWORK 3, comment line 1",
                                                          L"Data Block, DAT_0 (DAT0), row 4, comment"};
      places.Further = 12;
      MessageBoxOk(EmptiedTextsMessage(places), kMessageIconWarning);
    }) && ok;
    // What the program editor and the tables say of input they do not take: no box, the status bar
    // of the main window (two lines high, wrapped onto the second where the text is longer than a
    // line, "…" at its end where it is longer than two).
    const auto said = [&](const char* name, const std::wstring& text) {
      frame->statusBar()->showMessage(QString::fromStdWString(text));
      Settle();
      const bool saved = Save(frame->grab(), name);
      frame->statusBar()->clearMessage();
      Settle();
      return saved;
    };
    // What the program editor says about input it cannot take as it stands.
    PageViewState cell;
    cell.PageId = 0;
    cell.ViewMode = kViewModeLad;
    cell.CursorColumn = 0;
    cell.CursorRow = 0;
    ok = said("status_refused_stl_name", ExplainRefusedElementText(L"MOVW VW200, VW202", cell)) && ok;
    ok = said("status_refused_call", ExplainRefusedElementText(L"CALL SBR0", cell)) && ok;
    ok = said("status_refused_operands", ExplainRefusedElementText(L"MOVW VW200, IB3", cell)) && ok;
    ok = said("status_refused_operand_count", ExplainRefusedElementText(L"+I VW0, VW2", cell)) && ok;
    ok = said("status_pasted_no_variable",
              TextPastedForeign({}, PastedForeign{ForeignOrigin::AnotherUnit, {L"#Aa"}, L"SBR_0"})) &&
         ok;
    ok = said("status_too_long_for_two_lines", [&] {
      std::wstring text;
      for (const wchar_t* typed : {L"MOVW IB3, IB4", L"+I VW0, VW2", L"CALL SBR0", L"MOVW VW200, IB3"}) {
        text += OneLine(ExplainRefusedElementText(typed, cell)) + L" ";
      }
      return text;
    }()) && ok;
    LadElement attach;  // the project has no INT2
    if (ParseLadElementText(L"ATCH 2, 10", attach, cell)) {
      ok = said("status_placed_refused_operand", ExplainRefusedOperands(attach, cell)) && ok;
    }
    LadElement real;  // no real constant holds infinity
    if (ParseLadElementText(L"ADD_R inf, VD0, VD4", real, cell)) {
      ok = said("status_placed_refused_real", ExplainRefusedOperands(real, cell)) && ok;
    }
    LadElement box;
    if (ParseLadElementText(L"ADD_I VW0, VW2, VW4", box, cell)) {
      ok = said("status_first_column", ExplainRefusedPlacement(box, cell)) && ok;
    }
    ok = said("status_needs_cell", TextPlaceNeedsCell()) && ok;
    ok = Capture("message_long", [&] {
      std::wstring text;
      for (int i = 1; i <= 40; ++i) {
        text += (chinese ? L"网络 " : L"Network ") + std::to_wstring(i) +
                (chinese ? L": 操作数超出范围\n" : L": operand out of range\n");
      }
      MessageBoxOk(text, 0x10);
    }) && ok;
    // What an open or a save of a project file says while a stopped save's copy stands beside it.
    ok = Capture("message_kept_copy", [&] {
      const fs::path projects = fs::path(scratch.path().toStdString()) / "projects";
      fs::create_directories(projects);
      const std::vector<uint8_t> content = {'x'};
      platform::WriteFileBytes((projects / "motor.lqw").wstring(), content);
      platform::WriteFileBytes((projects / "motor.lqw.orvisto-copy").wstring(), content);
      MessageBoxOk(KeptCopiesNotice((projects / "motor.lqw").wstring()), kMessageIconWarning);
    }) && ok;

    // A start whose settings choose `chosen`, on a copy of the catalog with the type folders whose
    // name holds `part` damaged (or taken out): the word on the types left out and on the type
    // that started instead.
    const auto startWithout = [&](const char* chosen, const char* part, bool damage) {
      const fs::path other = fs::path(scratch.path().toStdString()) / "other";
      fs::remove_all(other);
      fs::create_directories(other);
      fs::copy(dir / "Orvisto", other / "Orvisto", fs::copy_options::recursive);
      std::ofstream(other / "Orvisto.xml", std::ios::binary | std::ios::trunc)
          << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PlcConfig Lang=\"10#" << language << "\" PlcName=\"" << chosen
          << "\"/>\n";
      for (const fs::directory_entry& type : fs::directory_iterator(other / "Orvisto")) {
        if (type.path().filename().string().find(part) == std::string::npos) continue;
        if (damage) {
          std::ofstream(type.path() / "PlcType.xml", std::ios::trunc) << "<?xml version=\"1.0\"?>\n<PlcType>\n<Item";
        } else {
          fs::remove_all(type.path());
        }
      }
      AppEnvironment env;
      LoadEnvironment(env, other.wstring());
    };
    // The chosen type damaged: it is left out, and the other type starts.
    ok = Capture("message_type_left_out", [&] { startWithout("CPU-Feldrin-CM3", "CM3", true); }) && ok;
    // The chosen type missing from the catalog.
    ok = Capture("message_type_chosen_missing", [&] { startWithout("CPU-Feldrin-FX", "FX", false); }) && ok;
    // An open of a project whose PLC type this installation lacks.
    ok = Capture("message_type_missing", [&] {
      try {
        SelectPlcTypeOrThrow(app.Environment(), L"CPU-Feldrin-FX2");
      } catch (const ExceptionError& error) {
        MessageBoxOk(error.Message(), kMessageIconStop);
      }
    }) && ok;
    // The exit when neither the program directory nor the user's folder takes the settings.
    ok = Capture("message_settings_not_saved", [&] {
      platform::FileWriteFailure readOnly;
      readOnly.What = platform::FileWriteFailure::ReadOnly;
      platform::FileWriteFailure system;
      system.What = platform::FileWriteFailure::System;
      system.Errno = EACCES;
      system.Step = "open";
      const ExceptionSaveSettingsError error(SettingsNotSavedDetail(
          {{L"/opt/orvisto/Orvisto.xml", readOnly}, {L"/home/user/.config/BrennoSoftware/Orvisto.xml", system}}));
      MessageBoxOk(error.Message(), kMessageIconStop);
    }) && ok;
    // Save As into the program directory.
    ok = Capture("message_save_into_installation", [&] {
      RefuseWriteIntoInstallation((dir / "Orvisto" / "motor.lqw").wstring(), dir.wstring(),
                                  chinese ? L"请用 \"另存为\" 将项目保存到您自己的文件夹中。"
                                          : L"Save the project with \"Save As\" in a folder of your own.");
    }) && ok;

    // Save As to a name of the user's that is another name (a hard link) of a file of the catalog.
    ok = Capture("message_save_through_link", [&] {
      const fs::path projects = fs::path(scratch.path().toStdString()) / "projects";
      fs::create_directories(projects);
      fs::remove(projects / "hard.lqw");
      fs::create_hard_link(dir / "Orvisto" / "CPU-Feldrin-CM3" / "PlcType.xml", projects / "hard.lqw");
      RefuseWriteIntoInstallation((projects / "hard.lqw").wstring(), dir.wstring(),
                                  chinese ? L"请用 \"另存为\" 将项目保存到您自己的文件夹中。"
                                          : L"Save the project with \"Save As\" in a folder of your own.");
      fs::remove(projects / "hard.lqw");
    }) && ok;

    // What the tables say of an entry they do not take.
    ok = said("status_chart_address", ChartAddressRefusedMessage(L"Motor_1", ListChartAddressExamples(3))) && ok;
    ok = said("status_chart_range", ChartAddressRefusedMessage(L"VB0-QW2", ListChartAddressExamples(3))) && ok;
    ok = said("status_chart_value_offline", ChartValueRefusedMessage(ChartValueRefusal::Offline, L"12", L"VW4", L"")) &&
         ok;
    ok = said("status_chart_value_no_address",
              ChartValueRefusedMessage(ChartValueRefusal::NoAddress, L"12", L"", L"")) &&
         ok;
    ok = said("status_chart_value_type",
              ChartValueRefusedMessage(ChartValueRefusal::NotOfType, L"abc", L"VW4", L"INT")) &&
         ok;
    ok = said("status_chart_force_offline",
              ChartValueRefusedMessage(ChartValueRefusal::ForceOffline, L"", L"I0.0", L"")) &&
         ok;
    {
      // A name a subroutine does not take: no name, and the name of another page.
      const Project& project = app.Environment().ProjectList.back();
      ok = said("status_unit_name",
                ExplainRefusedPageName(project, PageTable::Program, SubroutineUnitKey(0), L"9 lives")) &&
           ok;
      ok = said("status_page_name_taken",
                ExplainRefusedPageName(project, PageTable::Program, SubroutineUnitKey(0), L"MAIN")) &&
           ok;
    }
    ok = said("status_unit_address", BlockAddressTakenMessage(L"SBR1")) && ok;

    // Help without a browser: the box names the file to open.
    app.UseUrlOpener([](const QUrl&) { return false; });
    ok = Capture("message_help_not_shown", [&] { Pick(frame, CmdHelpFile); }) && ok;

    // Write File: the output pane names the file written in the current folder.
    const QString folder = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    Pick(frame, CmdFileWriteFlash);
    QDir::setCurrent(folder);
    Settle();
    ok = Save(frame->grab(), "write_file") && ok;

    // A download of a program that does not compile: the output pane comes to the front with
    // the report. The status chart is put in front first, as it is at start.
    frame->StatusChartPane()->raise();
    AddRungWithoutOutput(app.Environment());
    try {
      CompileProjectImage(true);
    } catch (const ExceptionError&) {
    }
    Settle();
    ok = Save(frame->grab(), "download_compile_failed") && ok;
    // What the download says then: the first error, and what to do.
    ok = Capture("message_compile_failed", [&] {
      try {
        CompileProjectImage(false);
      } catch (const ExceptionError& error) {
        MessageBoxOk(error.Message(), kMessageIconStop);
      }
    }) && ok;
    // The rung in statement-list view: "INVALID", why, and the view to correct it in.
    Pick(frame, CmdViewStl);
    Settle();
    ok = Save(frame->grab(), "program_editor_stl_invalid") && ok;
    // Compile All of a network whose statement-list lines the editor shows red: every one named as
    // the editor shows it, and why.
    AddRedStatementLines(app.Environment());
    NotifyMainFrame(EvOutputClear, intptr_t{0});
    Pick(frame, CmdPlcCompileAll);
    Settle();
    ok = Save(frame->grab(), "compile_red_lines") && ok;
    app.Environment().ProjectList.back().Program.GetProgramPage(0).UndoLog.Networks.pop_back();
    Pick(frame, CmdViewLad);
    // PLC > Clear asks with No as the default button.
    ok = Capture("message_plc_clear", [&] { Pick(frame, CmdPlcClear); }) && ok;
    ok = RenderLastRowTyping(frame) && ok;

    // The sample rungs are not to be saved.
    app.Environment().Modified = false;
    frame->close();
    app.ExitInstance();
    return ok;
  }

  // Every picture of the resources at 16, 24 and 48 pixels, one row each, with its name.
  bool RenderIconSheet() {
    suffix_.clear();
    const QStringList names = QDir(QStringLiteral(":/orvisto/icons")).entryList({QStringLiteral("*.svg")});
    const int rowHeight = 52;
    QPixmap sheet(420, rowHeight * static_cast<int>(names.size()) + 8);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 4;
    for (const QString& file : names) {
      const QString name = file.chopped(4);
      const QIcon icon = NamedIcon(name);
      painter.drawPixmap(8, y + 16, icon.pixmap(16, 16));
      painter.drawPixmap(32, y + 12, icon.pixmap(24, 24));
      painter.drawPixmap(64, y, icon.pixmap(48, 48));
      painter.drawPixmap(120, y + 16, icon.pixmap(QSize(16, 16), QIcon::Disabled));
      painter.drawText(QRect(150, y, 260, 48), Qt::AlignVCenter, name);
      y += rowHeight;
    }
    painter.end();
    return Save(sheet, "icons");
  }

 private:
  bool Fail(const std::string& what) {
    std::fprintf(stderr, "render_windows: %s\n", what.c_str());
    return false;
  }

  bool Save(const QPixmap& picture, const char* name) {
    const QString path = output_.filePath(QString::fromLatin1(name) + suffix_ + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path, "PNG")) return Fail("cannot write " + path.toStdString());
    std::printf("%s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
  }

  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  static void Pick(CMainFrame* frame, int offset) {
    frame->UpdateCommandStates();
    if (QAction* action = frame->Command(offset); action != nullptr && action->isEnabled()) action->trigger();
    Settle();
  }

  static QPixmap PictureOf(QWidget* modal) { return modal->grab(); }

  // The communication dialog with its port list dropped down over it.
  static QPixmap PictureWithPortList(QWidget* modal) {
    auto* dialog = qobject_cast<CMainCommunicationDlg*>(modal);
    if (dialog == nullptr) return modal->grab();
    QComboBox* ports = dialog->PortList();
    ports->showPopup();
    Settle();
    QWidget* popup = ports->view()->window();
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    const QRect popupRect(popup->mapToGlobal(QPoint(0, 0)) - origin, popup->size());
    const QRect whole = QRect(QPoint(0, 0), dialog->size()).united(popupRect);
    QPixmap picture(whole.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-whole.topLeft(), dialog->grab());
    painter.drawPixmap(popupRect.topLeft() - whole.topLeft(), popup->grab());
    painter.end();
    ports->hidePopup();
    return picture;
  }

  // Runs `open`, which shows a modal dialog, pictures the dialog once it is up and cancels it.
  bool Capture(const char* name, const std::function<void()>& open,
               const std::function<QPixmap(QWidget*)>& picture = PictureOf) {
    bool saved = false;
    bool found = false;
    QWidget* seen = nullptr;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // Pictured on the second look, once its layout has run.
      if (modal == nullptr || modal != seen) {
        seen = modal;
        if (waited.elapsed() > 5000) poll.stop();
        return;
      }
      poll.stop();
      found = true;
      saved = Save(picture(modal), name);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    poll.start();
    open();
    poll.stop();
    if (!found) return Fail(std::string("no dialog came up for ") + name);
    return saved;
  }

  // The symbol table with three names typed on its last row, each with Return: the first entered,
  // the others quoted in the status bar and kept; then the row Insert > Row of Down adds, which
  // takes the second, the third quoted again.
  bool RenderLastRowTyping(CMainFrame* frame) {
    Pick(frame, CmdViewVariableSymbol);
    auto* window = dynamic_cast<CSymbolVarFrm*>(frame->ChildFrame(ChildFrameKind::VariableSymbols));
    CSymbolVarView* view = window != nullptr ? window->ActiveView() : nullptr;
    if (view == nullptr) return Fail("no symbol table");
    const int last = view->GetRecordCount() - 1;
    view->verticalScrollBar()->setValue(last);
    SelectSingleRecord(*view, last);
    view->SetFocusCell({last, 0, 0, VarSymbolTable::kColumnSymbol});
    view->setFocus();
    for (const QString& name : {QStringLiteral("Motor"), QStringLiteral("Pump"), QStringLiteral("Valve")}) {
      for (const QChar c : name + QLatin1Char('\r')) {
        const int code = c == QLatin1Char('\r') ? static_cast<int>(Qt::Key_Return) : c.toUpper().unicode();
        QKeyEvent key(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &key);
      }
    }
    Settle();
    bool ok = Save(frame->grab(), "symbols_last_row_typed");
    view->OnEditorCommand(kTableCmdInsertRowBelow);
    Settle();
    return Save(frame->grab(), "symbols_last_row_added") && ok;
  }

  static CProgramEditorMainView* ActiveProgramView(CMainFrame* frame) {
    CProgramEditorFrm* editor = frame->ProgramEditor();
    return editor != nullptr ? editor->MainPane()->ActiveView() : nullptr;
  }

  // Four rungs written as statement list on the main page; the LAD command converts them.
  static void ShowSampleProgram(AppEnvironment& env) {
    auto line = [](const wchar_t* mnemonic, std::vector<std::wstring> operands) {
      StlLine l;
      l.Mnemonic = mnemonic;
      l.Operands = std::move(operands);
      return l;
    };
    auto network = [](std::vector<StlLine> lines, std::wstring comment) {
      Network n;
      n.Kind = kNetworkStl;
      n.Lines = std::move(lines);
      if (!comment.empty()) n.Comments = {std::move(comment)};
      return n;
    };
    ProgramBlock& program = env.ProjectList.back().Program;
    ProgramPage& page = program.GetProgramPage(0);
    page.UndoLog.Networks = {
        network({line(L"LD", {L"I0.0"}), line(L"O", {L"Q0.0"}), line(L"AN", {L"I0.1"}), line(L"=", {L"Q0.0"})},
                L"Motor on while the start button is held, off with the stop button / 启动电机"),
        network({line(L"NEXT", {})}, L"End of the loop / 循环结束"),
        network({line(L"LD", {L"I0.2"}), line(L"A", {L"M0.0"}), line(L"S", {L"Q0.1", L"1"})}, L""),
        network({line(L"LD", {L"I0.3"}), line(L"R", {L"Q0.1", L"1"})}, L"Reset / 复位"),
    };
    page.ViewState.ViewMode = kViewModeStl;
    program.ViewMode = kViewModeStl;
  }

  // The tab of the program unit with the key brought forward; false when the editor has none.
  static bool ShowPage(CMainFrame* frame, int key) {
    QTabWidget* tabs = frame->ProgramEditor()->MainPane()->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
      auto* view = qobject_cast<CProgramEditorMainView*>(tabs->widget(i));
      if (view == nullptr || view->BlockKey() != key) continue;
      tabs->setCurrentIndex(i);
      return true;
    }
    return false;
  }
  static void ShowMainPage(CMainFrame* frame) { ShowPage(frame, 0); }

  // SBR_0 with inputs Aa, Bb and Cc (INT) and the moves MOV_W #Cc, #Aa and MOV_B VB0, LB5 (a byte
  // of Cc used bare); then an input New put above them, which lays Bb over LB5, and Cc given a
  // name that is no valid name. Its page in ladder view, in front, the note of the insertion in the status bar.
  static bool ShowHeldOperands(AppEnvironment& env, CMainFrame* frame) {
    Project& project = env.ProjectList.back();
    ProgramBlock& program = project.Program;
    if (program.SubroutineTable.Working.empty()) return false;
    const int key = program.SubroutineTable.Working.begin()->first;
    ProgramPage& page = program.GetProgramPage(key);
    LocalVarTable variables;
    for (const wchar_t* name : {L"Aa", L"Bb", L"Cc"}) {
      VarEntry entry = MakeAreaVarEntry(kVarAreaIn);
      entry.Type = kDataTypeInt;
      entry.Name = name;
      variables.push_back(entry);
    }
    page.LocalVars = variables;
    NormalizeLocalVarTable(program, key, project.Symbols);
    UpdateSubroutineInterface(project.Symbols, key);
    Pick(frame, CmdViewStl);
    std::wstring text = L"NETWORK\r\nLD  SM0.0\r\nMOVW  #Cc, #Aa\r\nMOVB  VB0, LB5\r\n";
    page.LoadFromText(L"\r\n", text);
    Pick(frame, CmdViewLad);
    const SymbolTable& symbols = project.Symbols;
    if (InsertLocalVar(symbols, key, 0) != 0 || !SetLocalVarType(symbols, key, 0, kDataTypeInt) ||
        !SetLocalVarName(symbols, key, 0, L"New")) {
      return false;
    }
    const std::wstring note = LocalVarEditNote();
    if (!SetLocalVarName(symbols, key, 3, L"2nd") || !ShowPage(frame, key)) return false;
    NotifyMainFrame(EvVarTableEdited, intptr_t{0});
    frame->statusBar()->showMessage(QString::fromStdWString(note));
    Settle();
    return true;
  }

  // In that statement list, the move's operands rewritten as a statement-list edit leaves them
  // (`edit`), the status bar saying what the edit left refused.
  static bool ShowMoveEdited(AppEnvironment& env, CMainFrame* frame, const std::function<void(StlLine&)>& edit) {
    Project& project = env.ProjectList.back();
    ProgramBlock& program = project.Program;
    const int key = program.SubroutineTable.Working.begin()->first;
    ProgramPage& page = program.GetProgramPage(key);
    if (page.NetworkCount() == 0 || page.Networks()[0].Kind != kNetworkStl || page.Networks()[0].Lines.size() < 2) {
      return false;
    }
    const Network before = page.Networks()[0];
    Network after = before;
    edit(after.Lines[1]);
    page.UndoLog.Networks[0] = after;
    frame->statusBar()->showMessage(
        QString::fromStdWString(DescribeEditRefusedOperands(project, key, before, after, 0)));
    Settle();
    return true;
  }

  // The held #Cc of the move changed in the statement-list editor into a text that names nothing:
  // red, and the status bar says why.
  static bool ShowChangedOperand(AppEnvironment& env, CMainFrame* frame) {
    return ShowMoveEdited(env, frame, [](StlLine& move) {
      std::wstring& held = move.Operands.front();
      held = MarkAlteredOperand(ShownOperandText(held) + L"x", held);
    });
  }

  // The same line after the editor lost the origins of its characters: the move's operands red,
  // and the status bar says why.
  static bool ShowUntrackedOperand(AppEnvironment& env, CMainFrame* frame) {
    return ShowMoveEdited(env, frame, [](StlLine& move) {
      for (std::wstring& operand : move.Operands) {
        operand = MarkForeignOperand(ShownOperandText(operand), ForeignOrigin::Untracked);
      }
    });
  }

  // SBR_0 empty again, with no variables: the commands pictured later compile the project.
  static void ForgetHeldOperands(AppEnvironment& env, CMainFrame* frame) {
    Project& project = env.ProjectList.back();
    ProgramBlock& program = project.Program;
    if (program.SubroutineTable.Working.empty()) return;
    const int key = program.SubroutineTable.Working.begin()->first;
    ProgramPage& page = program.GetProgramPage(key);
    page.LocalVars.clear();
    NormalizeLocalVarTable(program, key, project.Symbols);
    UpdateSubroutineInterface(project.Symbols, key);
    std::wstring none;
    page.LoadFromText(L"\r\n", none);
    NotifyMainFrame(EvVarTableEdited, intptr_t{0});
    frame->statusBar()->clearMessage();
  }

  // A fourth rung with a contact and nothing to drive, which the compiler refuses.
  static void AddRungWithoutOutput(AppEnvironment& env) {
    LadElement contact;
    contact.InCell = true;
    contact.Kind = kLadKindCont;
    contact.Name = L" ";
    contact.PowerIn = {{0, L"IN"}};
    contact.PowerOut = {{0, L"OUT"}};
    contact.OperandIn = {{0, L"bit", L"I0.4"}};
    Network n;
    n.Kind = kNetworkLad;
    n.Grid.Elements = {contact};
    UpdateLadderExtent(n.Grid);
    env.ProjectList.back().Program.GetProgramPage(0).UndoLog.Networks.push_back(n);
  }

  // A fifth network, in statement list, of lines the editor shows red: an operand glued to its
  // instruction, an instruction with operands missing, and a line whose instruction an earlier
  // release lost on saving.
  static void AddRedStatementLines(AppEnvironment& env) {
    ProgramPage& page = env.ProjectList.back().Program.GetProgramPage(0);
    Network n;
    n.Kind = kNetworkStl;
    for (const wchar_t* text : {L"LD  SM0.0", L"MOVW#Cc, VW14", L"+I  VW0, VW2"}) {
      ReadStlLine(text, n.Lines.emplace_back(), page.ViewState);
    }
    n.Lines.emplace_back().Operands = {L"I0.0"};
    page.UndoLog.Networks.push_back(n);
  }

  // An instruction of the type's ladder catalog that comes in several widths, so that the
  // reference dialog shows its width choice.
  static std::wstring SampleInstructionName(AppEnvironment& env) {
    const InstructionLibrary& library = env.ProjectList.back().Instructions;
    std::wstring first;
    for (const LadInstructionGroup& group : library.LadInstructionCatalog) {
      for (const LadInstructionItem& item : group.Items) {
        if (item.Variants.empty()) continue;
        const std::wstring& name = library.FunLadList[item.Variants.front().Definition].Name;
        if (first.empty()) first = name;
        if (item.Variants.size() > 1) return name;
      }
    }
    return first;
  }

  QDir output_;
  fs::path program_;
  QString suffix_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString program = QString::fromUtf8(ORVISTO_PROGRAM_DIR);
  QString output;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--program") && i + 1 < args.size()) {
      program = args[++i];
    } else if (output.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
      output = args[i];
    } else {
      return Usage();
    }
  }
  if (output.isEmpty()) return Usage();
  QDir folder(output);
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "render_windows: cannot create %s\n", qPrintable(output));
    return 1;
  }
  Renderer renderer(folder, fs::path(program.toStdString()));
  bool ok = true;
  for (int language : {1, 2}) ok = renderer.RenderLanguage(language) && ok;
  ok = renderer.RenderIconSheet() && ok;
  return ok ? 0 : 1;
}
