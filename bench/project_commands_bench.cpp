// Times the commands that walk the whole program, on the largest project the shipped type
// CPU-Feldrin-CM3 allows, and an open of that project beside a raw read of the same file:
//   - View > STL and View > LAD (SwitchProgramView, symbolic addressing on);
//   - Compile All (CompileAllBlocks: data, system and program blocks, then the ladder program
//     shown again in ladder form);
//   - the cross reference (RebuildCrossReferIndex);
//   - the upload's decode of the project's image (DecodeImageIntoCurrentProject into a fresh
//     project of the type, which it then drops untimed): "decode_largest" of the whole image,
//     "decode_full_plc" of a PLC whose program memory the project fills (of every page the first
//     networks, an equal share of the type's instruction capacity each);
//   - open (OpenProjectAsCurrent) beside one read of the same bytes, with the file dropped from
//     the page cache first and with it cached;
//   - edits of the global symbol table as the symbol table makes them, the operands of the whole
//     project following: a symbol renamed ("rename_symbol") and given another address
//     ("address_symbol"), each there and back;
//   - edits of a unit's local variable table as its variable table makes them, on a unit of 2,048
//     networks that use its variables: a variable renamed ("local_rename") and a row inserted
//     and deleted ("local_insert"), each there and back;
//   - a statement-list edit, as the network's statement-list editor makes it, of a network of
//     1,000 lines whose first and last lines change ("stl_line_edit"), there and back;
//   - the program editor's clipboard, as its commands use it: the 256 networks of the main
//     program copied ("copy"), pasted back into it ("paste", taken back with Undo:
//     "undo_paste") and into an interrupt routine ("paste_other", taken back untimed); and the
//     rename of "local_rename" while 1,000 networks of that unit are on the clipboard
//     ("local_rename_clipped");
//   - Find's search step, as the find and replace dialog makes it, for a global symbol the
//     program uses: every operand of the program compared with the text, the hits sorted by
//     place and the first after the start of the main program made current, in ladder
//     ("find_lad") and in statement list ("find_stl", the view switched untimed); the same step
//     searching up, the last before that start made current ("find_lad_back", "find_stl_back");
//     and for an instruction's name, which no operand shows ("find_lad_instruction",
//     "find_stl_instruction");
//   - the same on the program of a full PLC as an upload gives it (the image of the project cut to
//     the PLC's program memory, decoded into a fresh project of the type: operands shown as
//     addresses), for an address the program uses ("full_find_lad", "full_find_lad_back",
//     "full_find_lad_instruction", and "full_find_stl" and so on), with Replace All of that address
//     by itself after its search step ("full_replace_same", "full_replace_same_stl");
//   - Replace All, as the find and replace dialog makes it after its search step (untimed), of
//     that symbol by an address no operand uses ("replace_all"), in ladder; the address is
//     replaced by the symbol again untimed; and of the symbol by itself, which changes nothing,
//     in ladder ("replace_same") and in statement list ("replace_same_stl").
//
// With ORVISTO_BENCH_LOCALS=1 in the environment, every unit's networks use the unit's local
// variables as well as global symbols.
//
// The project is built from the shipped type's own vocabulary so that all of it compiles: every
// symbol page filled with 256 global symbols (inputs, outputs, flags, words, double words and
// reals), every data block and status chart page filled, and 8 interrupt and 16 subroutine
// pages of 256 ladder networks each, drawn from contacts, coils, set/reset, edges, timers,
// counters, moves, integer and real math, comparisons and subroutine calls, whose operands are
// mostly global symbols. The program shows symbols, as it does with symbolic addressing on.
//
// Each round times every figure once; the open and its floor, the raw read, are taken in pairs,
// one after the other. Every figure is taken as wall-clock time and as the processor time of the
// thread that runs the command ("_cpu", less disturbed by a busy machine; the time of a project
// freed on another thread is not in it). The program prints one line per figure and round
// ("round <n> <figure> <milliseconds>"), then the medians; bench/compare_commands.sh runs two
// builds of it alternately and sets their medians side by side.
//
//   project_commands_bench [program directory [rounds [view|compile|xref|decode|open|tables|locals|stl|clipboard|find|replace]]]
// The program directory defaults to the one this build lays out (it holds the shipped catalog
// with its libraries); scratch files go to the system's temporary folder. The last argument
// runs only that command's figures (for a profiler).
//
// It also builds on earlier code (bench/compare_commands.sh says how), as that code is used:
//   - where the code has no WaitForDroppedProjects (it freed a replaced project before the
//     command returned), bench/CMakeLists.txt defines ORVISTO_BENCH_NO_DROP_WAIT and the figures
//     wait for nothing; where it has one, they wait for it, untimed, as this code's do;
//   - where the local variable table's view makes each edit inside a scope for the whole project
//     (before the table followed its unit's operands itself), bench/CMakeLists.txt defines
//     ORVISTO_BENCH_LOCAL_EDITS_IN_VIEW and the figures make them so too;
//   - where the pages remember nothing they put on the clipboard, bench/CMakeLists.txt defines
//     ORVISTO_BENCH_NO_CLIP_MEMO, and where they remember it but the copy is made by the view
//     itself, ORVISTO_BENCH_CLIP_MEMO_IN_VIEW: the clipboard figures copy and paste as that code
//     does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/compile_commands.h"
#include "core/compiler/instruction_words.h"
#include "core/convert/program_view_switch.h"
#include "core/convert/stl_analysis.h"
#include "core/env/exception_error.h"
#include "core/env/plc_config.h"
#include "core/env/plc_type.h"
#include "core/link/app_environment.h"
#include "core/link/upload_job.h"
#include "core/program/compile_report.h"
#include "core/program/program_services.h"
#include "core/program/stl_line.h"
#include "core/project/clipboard_records.h"
#include "core/project/cross_reference.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/environment_loader.h"
#include "core/project/project.h"
#if __has_include("core/program/stl_text_tags.h")
#include "core/program/stl_text_tags.h"
#include "core/project/stl_text_clip.h"
#endif
#include "core/project/project_commands.h"
#include "core/project/project_file.h"
#include "core/project/program_search.h"
#include "core/project/project_list.h"
#include "core/project/project_services.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "tests/support/memory_clipboard.h"
#include "bench_files.h"
#include "bench_program.h"

namespace {

namespace fs = std::filesystem;

using benchfiles::Comment;
using benchfiles::DropFromCache;
using benchfiles::Fail;
using benchfiles::RawRead;
using benchprogram::Milliseconds;
using benchprogram::NetworkMaker;

// ---------------------------------------------------------------- the project

Brenno::Network LadderNetwork(const Brenno::InstructionLibrary& library, const std::vector<std::wstring>& texts, int n) {
  Brenno::Network network;
  network.Kind = Brenno::kNetworkStl;
  for (const std::wstring& text : texts) {
    Brenno::StlLine line;
    Brenno::SplitStlLinePlain(text, line);
#ifdef ORVISTO_BENCH_TAGGED_STL
    // The lines are instructions, whose separators are written in the normal form.
    line.Spacing.clear();
#endif
    network.Lines.push_back(std::move(line));
  }
  Brenno::ConvertToLad(library, network);
  network.Comments = {n % 4 == 0 ? L"\x7B2C " + std::to_wstring(n) + L" \x6BB5\x7F51\x7EDC"
                                 : L"Network " + std::to_wstring(n) + L": conveyor start conditions"};
  return network;
}

bool UsesLocals() {
  const char* locals = std::getenv("ORVISTO_BENCH_LOCALS");
  return locals != nullptr && std::string(locals) == "1";
}

// Every page the type allows, each filled to its limit, the program in ladder form showing
// symbols.
void FillProject(Brenno::Project& project) {
  const Brenno::PlcTypeDescription& type = project.Type->Description;
  benchprogram::FillSymbolTables(project);

  while (Brenno::AddFirstFreeDataBlock(project.DataBlocks) != -1) {
  }
  int n = 0;
  for (auto& [key, page] : project.DataBlocks.Working) {
    page.Rows.clear();
    for (int r = 0; r < type.DataBlock.SizeItem; ++r, ++n) {
      page.Rows.push_back({0, 2, L"VW" + std::to_wstring(200 + 2 * n), std::to_wstring(n % 30000), Comment(n)});
    }
  }
  Brenno::ValidateDataRows(project.DataBlocks);

  while (Brenno::AddFirstFreeStatusChart(project.StatusChart) != -1) {
  }
  for (const auto& [key, page] : std::map(project.StatusChart.Working)) {
    for (int line = 0; line < type.StatusChart.SizeItemRow; ++line) {
      Brenno::SetChartAddress(project.StatusChart, key, line, 0, L"VW" + std::to_wstring(200 + 2 * line));
    }
  }

  Brenno::ProgramBlock& program = project.Program;
  while (program.AddInterrupt() != -1) {
  }
  while (program.AddSubroutine() != -1) {
  }
  int subroutines = 0;
  for (const int key : program.ListProgramBlockKeys()) subroutines += key >= 0x10000 ? 1 : 0;
  NetworkMaker maker(subroutines, UsesLocals());
  int failed = 0;
  for (const int key : program.ListProgramBlockKeys()) {
    const bool subroutine = key >= 0x10000;
    const int networks = subroutine ? type.ProgramBlock.SizeItemSbr : type.ProgramBlock.SizeItemInt;
    Brenno::ProgramPage& page = program.GetProgramPage(key);
    page.UndoLog.Networks.clear();
    while (static_cast<int>(page.UndoLog.Networks.size()) < networks) {
      try {
        page.UndoLog.Networks.push_back(LadderNetwork(project.Instructions, maker.Next(!subroutine), n++));
      } catch (const Brenno::ExceptionError&) {
        if (++failed > 1000) Fail("too many generated networks do not convert to ladder");
      }
    }
    page.UndoLog.ClearHistory();
    page.ViewState.ViewMode = Brenno::kViewModeLad;
    page.LocalVars.clear();
    const int locals = subroutine ? type.SymbolVar.SizeItemSbr : type.SymbolVar.SizeItemInt;
    for (int i = 0; i < locals; ++i) {
      Brenno::VarEntry entry = Brenno::MakeEmptyVarEntry();
      entry.Area = 3;  // TEMP
      entry.Type = i % 3 == 0 ? 0 : 5;
      entry.Name = L"tmp" + std::to_wstring(i);
      entry.Comment = Comment(i);
      page.LocalVars.push_back(entry);
    }
  }
  program.ViewMode = Brenno::kViewModeLad;
  Brenno::CurrentProgramServices().NormalizeLocalVariables(program);
  Brenno::ShowProgramSymbols(program);
  Brenno::ShowDataBlockSymbols(project.DataBlocks);
}

int CountNetworks(const Brenno::Project& project) {
  int count = 0;
  for (const int key : project.Program.ListProgramBlockKeys()) {
    count += project.Program.GetProgramPage(key).NetworkCount();
  }
  return count;
}

int CountSymbolOperands(const Brenno::Project& project) {
  int count = 0;
  for (const int key : project.Program.ListProgramBlockKeys()) {
    for (const Brenno::Network& network : project.Program.GetProgramPage(key).Networks()) {
      for (const Brenno::LadElement& element : network.Grid.Elements) {
        for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
          for (const Brenno::ElementOperand& operand : *list) {
            count += operand.Text.find(L'_') != std::wstring::npos ? 1 : 0;  // symbol names hold one
          }
        }
      }
    }
  }
  return count;
}

// The image of the current project (data, system and program blocks; nothing printed), which must
// compile without error.
Brenno::BinaryImage CompileImage() {
  Brenno::CompileReport report(true);
  Brenno::BinaryImage image;
  Brenno::EncodeDataBlocks(report, image);
  Brenno::EncodeSystemBlock(report, image);
  Brenno::EncodeProgramBlocks(report, image);
  if (report.TotalErrors() == 0) return image;
  std::string first;  // the first error line
  for (const std::wstring& line : report.Lines) {
    if (first.empty() && line.find(L"Error : ") != std::wstring::npos) first = platform::ToUtf8Lossy(line);
  }
  Fail("the project does not compile: " + std::to_string(report.TotalErrors()) + " errors, the first:\n" + first);
}

// The image of a PLC whose program memory the project fills: of every page the first networks,
// as many as fit an equal share of the instruction capacity (in bytes, 4 to a word).
Brenno::BinaryImage FullPlcImage(Brenno::BinaryImage image, long long capacity) {
  const uint32_t separator = Brenno::NetworkSeparatorWord(Brenno::CurrentProject().MemoryAreas.FxMode);
  const size_t share = static_cast<size_t>(capacity / 4) / image.ProgramInstructions.size();
  for (auto& [key, words] : image.ProgramInstructions) {
    size_t end = 0;  // the end of the last network that fits
    for (size_t at = 1; at <= words.size(); ++at) {
      if (at < words.size() && words[at] != separator) continue;
      if (at > share) break;
      end = at;
    }
    words.resize(end);
  }
  return image;
}

// Decodes the image into a fresh project of the type as an upload does, and drops that project
// again (untimed).
std::pair<double, double> TimeDecode(const Brenno::BinaryImage& image) {
  Brenno::BinaryImage copy = image;
  Brenno::PushProjectOfSameType();
  const std::pair<double, double> ms =
      Milliseconds([&] { Brenno::DecodeImageIntoCurrentProject(std::move(copy), false); });
  Brenno::DropNewestProject();
#ifndef ORVISTO_BENCH_NO_DROP_WAIT
  Brenno::WaitForDroppedProjects();
#endif
  return ms;
}

// A unit of 2,048 ladder networks that use its TEMP variables, in memory (more than a saved
// project may hold): the first subroutine's page, its networks replaced.
int MakeLocalUnit() {
  Brenno::Project& project = Brenno::CurrentProject();
  Brenno::ProgramBlock& program = project.Program;
  int key = -1;
  for (const int candidate : program.ListProgramBlockKeys()) {
    if (candidate >= 0x10000) {
      key = candidate;
      break;
    }
  }
  if (key == -1) Fail("no subroutine");
  Brenno::ProgramPage& page = program.GetProgramPage(key);
  NetworkMaker maker(1, true);
  page.UndoLog.Networks.clear();
  int n = 0;
  while (page.UndoLog.Networks.size() < 2048) {
    try {
      page.UndoLog.Networks.push_back(LadderNetwork(project.Instructions, maker.Next(false), n++));
    } catch (const Brenno::ExceptionError&) {
    }
  }
  page.UndoLog.ClearHistory();
  Brenno::ShowProgramSymbols(program);
  return key;
}

// A unit shown in statement list whose one network has 1,000 lines (more than a saved project
// may hold), in memory: the second subroutine's page, its networks replaced until Restore puts
// them back (so that the other figures see the project as it was).
class StlUnit {
 public:
  StlUnit();
  int Key() const { return key_; }
  void Restore();

 private:
  int key_ = -1;
  int viewMode_ = 0;
  std::vector<Brenno::Network> networks_;
};

StlUnit::StlUnit() {
  Brenno::Project& project = Brenno::CurrentProject();
  Brenno::ProgramBlock& program = project.Program;
  std::vector<int> subroutines;
  for (const int key : program.ListProgramBlockKeys()) {
    if (key >= 0x10000) subroutines.push_back(key);
  }
  if (subroutines.size() < 2) Fail("fewer than two subroutines");
  key_ = subroutines[1];
  Brenno::ProgramPage& page = program.GetProgramPage(key_);
  viewMode_ = page.ViewState.ViewMode;
  networks_ = page.UndoLog.Networks;
  page.ViewState.ViewMode = Brenno::kViewModeStl;
  page.UndoLog.Networks = {benchprogram::StatementNetwork(1000, page.ViewState)};
  page.UndoLog.ClearHistory();
}

void StlUnit::Restore() {
  Brenno::ProgramPage& page = Brenno::CurrentProject().Program.GetProgramPage(key_);
  page.ViewState.ViewMode = viewMode_;
  page.UndoLog.Networks = networks_;
  page.UndoLog.ClearHistory();
}

// The statement-list editor of the unit's first network opened, its first and last lines
// replaced (or put back), and its text applied.
void EditStlEnds(int key, bool there) {
  Brenno::ProgramPage& page = Brenno::CurrentProject().Program.GetProgramPage(key);
  if (!page.SetSelection(0, 0, 0, 0) || !page.OpenTextEditorForTyping()) Fail("the statement-list editor does not open");
  std::vector<std::wstring> lines = page.ViewState.StlEditor.Lines;
  lines.front() = there ? L"LD  I15.7" : L"LD  I15.6";
  lines.back() = there ? L"=  Q15.7" : L"=  Q15.6";
#ifdef ORVISTO_BENCH_TAGGED_STL
  // The editor's text with the tags of its characters (the lines typed over carry none).
  std::vector<std::vector<uint64_t>> tags = page.ViewState.StlEditor.Tags;
  tags.front().assign(lines.front().size(), Brenno::kUntagged);
  tags.back().assign(lines.back().size(), Brenno::kUntagged);
  std::wstring text;
  Brenno::StlTextTags textTags;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) {
      text += L'\n';
      textTags.push_back(Brenno::kUntagged);
    }
    text += lines[i];
    textTags.insert(textTags.end(), tags[i].begin(), tags[i].end());
  }
  if (!page.ApplyStlEdit(Brenno::ReadTaggedStlText(Brenno::CurrentProject(), key, text, textTags))) {
    Fail("the statement-list edit changed nothing");
  }
#else
  if (!page.ApplyStlEdit(lines)) Fail("the statement-list edit changed nothing");
#endif
  page.CloseStlEditor();
}

// One edit of the global symbol table, made as its view makes it: the operands of the whole
// project follow.
template <class Edit>
void EditSymbols(Edit edit) {
  const Brenno::SymbolEditScope scope(Brenno::CurrentProject());
  edit(Brenno::CurrentProject().Symbols);
}

// One edit of a unit's local variable table, made as its view makes it.
template <class Edit>
void EditLocals(Edit edit) {
#ifdef ORVISTO_BENCH_LOCAL_EDITS_IN_VIEW
  // Earlier code made the view rewrite the whole project around the edit.
  const Brenno::SymbolEditScope scope(Brenno::CurrentProject());
#endif
  edit(Brenno::CurrentProject().Symbols);
}

// The program editor's Copy of the networks first to last of the unit's page.
void CopyNetworks(int key, int first, int last) {
  Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
  Brenno::ProgramPage& page = program.GetProgramPage(key);
  if (!page.SetSelection(first, last, -1, -1)) Fail("cannot select the networks to copy");
#if defined(ORVISTO_BENCH_NO_CLIP_MEMO)
  std::vector<Brenno::Network> networks;
  page.CopyNetworks(networks);
  if (!Brenno::PutClipboardBlock(Brenno::MakeClipNetworksBlock(networks, first))) Fail("the copy failed");
#elif defined(ORVISTO_BENCH_CLIP_MEMO_IN_VIEW)
  std::vector<Brenno::Network> networks;
  page.CopyNetworks(networks);
  Brenno::StreamBytes block = Brenno::MakeClipNetworksBlock(networks, first);
  if (!Brenno::PutClipboardBlock(block)) Fail("the copy failed");
  Brenno::RememberClippedNetworks(program, key, networks, std::move(block));
#else
  if (!Brenno::CopySelectedNetworks(program, key)) Fail("the copy failed");
#endif
}

// The program editor's Paste of networks before the first network of the unit's page.
void PasteNetworks(int key) {
  Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
  Brenno::ProgramPage& page = program.GetProgramPage(key);
  if (!page.SetSelection(0, 1, -1, -1)) Fail("cannot select where to paste");
#ifdef ORVISTO_BENCH_NO_CLIP_MEMO
  const Brenno::ClipBlockContent content = Brenno::ReadClipboardForPaste(false, 0);
#else
  const Brenno::ClipBlockContent content = Brenno::ReadClipboardForPaste(program, key, false, 0);
#endif
  if (content.Held != Brenno::ClipBlockContent::Networks || !page.PasteNetworks(content.NetworkList)) {
    Fail("the paste failed");
  }
}

// Find's search step for the text in the program's current view, down (or up) from the start of
// the main program; the number of results.
size_t SearchStep(const std::wstring& text, bool up = false) {
  Brenno::Project& project = Brenno::CurrentProject();
  Brenno::CrossReferIndex& index = project.CrossReferences;
  Brenno::ClearProgramSearch(index);
  Brenno::FindInPrograms(text, index, project);
  Brenno::SortSearchResults(index, project);
  const Brenno::CrossReferLocation start = project.Program.ViewMode == Brenno::kViewModeStl
                                               ? Brenno::CrossReferLocation{Brenno::kLocationStlOperand, 0, 0, 0, 0}
                                               : Brenno::CrossReferLocation{Brenno::kLocationLadOperand, 0, 0, 0, 0, 0, -1, -1};
  if (up) {
    Brenno::SeekSearchResultBefore(index, start);
  } else {
    Brenno::SeekSearchResultAfter(index, start);
  }
  return index.SearchResults.size();
}

// Replace All after a search step for `find`, as the find and replace dialog makes it: each
// result in turn replaced in its page and marked; the number replaced.
size_t ReplaceAll(const std::wstring& find, const std::wstring& replacement) {
  Brenno::Project& project = Brenno::CurrentProject();
  Brenno::CrossReferIndex& index = project.CrossReferences;
  size_t replaced = 0;
  while (index.HasCurrentResult() && index.SearchResults[index.CurrentResult].Address.empty()) {
    std::wstring status = Brenno::kSearchStatusFailed;
    int key = 0;
    Brenno::ProgramSearchHit hit;
    if (Brenno::SearchLocationToHit(index.SearchResults[index.CurrentResult].Location, key, hit) &&
        project.Program.GetProgramPage(key).ReplaceInNetwork(hit, find, replacement)) {
      status = Brenno::kSearchStatusReplaced;
      ++replaced;
    }
    Brenno::StepSearchResultForward(status, index);
  }
  return replaced;
}

// Find's steps in the program's current view, `suffix` naming it ("lad", "stl") after `prefix`:
// the search for `text` down and up, an instruction's name, and where `replaceSame`, Replace All of
// the text by itself after its search step (untimed).
void SearchFigures(int round, const std::string& prefix, const std::string& suffix, const std::wstring& text,
                   bool replaceSame,
                   const std::function<void(int, const std::string&, std::pair<double, double>)>& record) {
  size_t found = 0;
  // The results found, which builds compared must agree on.
  const auto results = [&](const std::string& figure) {
    if (round == 0) std::printf("results %s%s %zu\n", prefix.c_str(), figure.c_str(), found);
  };
  record(round, prefix + "find_" + suffix, Milliseconds([&] { found = SearchStep(text); }));
  if (found == 0) Fail("the search finds nothing");
  results("find_" + suffix);
  const size_t down = found;
  record(round, prefix + "find_" + suffix + "_back", Milliseconds([&] { found = SearchStep(text, true); }));
  if (found != down) Fail("the search up finds other results than down");
  if (round == 0) std::printf("results %sfind_%s_back current %zu\n", prefix.c_str(), suffix.c_str(),
                              Brenno::CurrentProject().CrossReferences.CurrentResult);
  // An instruction's name, which begins thousands of lines that read: no operand.
  record(round, prefix + "find_" + suffix + "_instruction", Milliseconds([&] { found = SearchStep(L"LD"); }));
  if (found != 0) Fail("the search takes an instruction's name for an operand");
  if (!replaceSame) return;
  SearchStep(text);
  size_t same = 0;
  record(round, prefix + (suffix == "lad" ? std::string("replace_same") : "replace_same_" + suffix),
         Milliseconds([&] { same = ReplaceAll(text, text); }));
  if (same != 0) Fail("Replace All of a text by itself changed the program");
}

int Run(int argc, char** argv) {
  const fs::path shipped = argc > 1 ? fs::path(argv[1]) : fs::path(ORVISTO_DIST_DIR);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string only = argc > 3 ? argv[3] : "";
  const auto runs = [&only](const char* command) { return only.empty() || only == command; };

  const benchprogram::BenchEnvironment environment(shipped, "commands-bench");
  const fs::path& scratch = environment.Scratch();

  Brenno::NewProject();
  FillProject(Brenno::CurrentProject());
  const std::string file = (scratch / "project.lqw").string();
  const std::wstring wfile = platform::FromUtf8Lossy(file);
  // Saved and opened once: the project as a file gives it back (opening fits it to the type).
  Brenno::SaveProjectFile(wfile);
  Brenno::OpenProjectAsCurrent(wfile);
  const int networks = CountNetworks(Brenno::CurrentProject());
  const Brenno::BinaryImage largest = CompileImage();
  std::vector<uint8_t> bytes;
  RawRead(file, bytes);
  std::printf("project: %d networks, %d operands shown as symbols, %.2f MB file, compiles without error\n", networks,
              CountSymbolOperands(Brenno::CurrentProject()), static_cast<double>(bytes.size()) / 1e6);

  const Brenno::BinaryImage fullPlc =
      FullPlcImage(largest, Brenno::CurrentProject().Type->Description.ProgramBlock.SizeBinaryInstruction);
  std::printf("image: %lld instruction words, %lld of them in the full PLC\n",
              Brenno::CountImageItems(largest.ProgramInstructions), Brenno::CountImageItems(fullPlc.ProgramInstructions));

  benchprogram::Figures figures;
  const auto record = [&figures](int round, const std::string& name, std::pair<double, double> ms) {
    figures.Record(round, name, ms);
  };
  const int localUnit = runs("locals") || runs("clipboard") ? MakeLocalUnit() : -1;
  // The clipboard, in memory, as the tests have it.
  testsupport::MemoryClipboard clipboard;
  for (int round = 0; round < rounds; ++round) {
    if (runs("locals")) {
      record(round, "local_rename", Milliseconds([&] {
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::SetLocalVarName(t, localUnit, 1, L"tmp1x"); });
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::SetLocalVarName(t, localUnit, 1, L"tmp1"); });
             }));
      // A parameter inserted above the variables, named, and deleted again: every variable moves
      // twice.
      record(round, "local_insert", Milliseconds([&] {
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::InsertLocalVar(t, localUnit, 0); });
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::SetLocalVarName(t, localUnit, 0, L"New"); });
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::DeleteLocalVars(t, localUnit, 0, 1); });
             }));
    }
    if (runs("stl")) {
      StlUnit unit;
      record(round, "stl_line_edit", Milliseconds([&] {
               EditStlEnds(unit.Key(), true);
               EditStlEnds(unit.Key(), false);
             }));
      unit.Restore();
    }
    if (runs("clipboard")) {
      Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
      const int main = 0;
      const int other = program.ListProgramBlockKeys().at(1);  // the first interrupt routine
      const int count = program.GetProgramPage(main).NetworkCount();
      record(round, "copy", Milliseconds([&] { CopyNetworks(main, 0, count); }));
      record(round, "paste", Milliseconds([&] { PasteNetworks(main); }));
      bool undone = false;
      record(round, "undo_paste", Milliseconds([&] { undone = program.GetProgramPage(main).Undo(); }));
      if (!undone) Fail("the paste cannot be undone");
      record(round, "paste_other", Milliseconds([&] { PasteNetworks(other); }));
      if (!program.GetProgramPage(other).Undo()) Fail("the paste cannot be undone");
      CopyNetworks(localUnit, 0, 1000);
      record(round, "local_rename_clipped", Milliseconds([&] {
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::SetLocalVarName(t, localUnit, 1, L"tmp1x"); });
               EditLocals([&](const Brenno::SymbolTable& t) { Brenno::SetLocalVarName(t, localUnit, 1, L"tmp1"); });
             }));
      // The main program's networks on the clipboard again: the unit's page remembers nothing.
      CopyNetworks(main, 0, 1);
    }
    if (runs("find")) {
      // In both views, the statement list's switched to and back untimed.
      const auto bothViews = [&](const std::string& prefix, const std::wstring& text, bool replaceSame) {
        Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
        Brenno::CompileReport report(true);
        Brenno::SwitchProgramView(program, report, Brenno::kViewModeLad);
        SearchFigures(round, prefix, "lad", text, replaceSame, record);
        Brenno::SwitchProgramView(program, report, Brenno::kViewModeStl);
        SearchFigures(round, prefix, "stl", text, replaceSame, record);
        Brenno::SwitchProgramView(program, report, Brenno::kViewModeLad);
        if (report.TotalErrors() != 0) Fail("the view switch reported errors");
      };
      bothViews("", L"Level_17", false);
      // The program of a full PLC as an upload gives it, in a project of its own.
      Brenno::BinaryImage image = fullPlc;
      Brenno::PushProjectOfSameType();
      Brenno::DecodeImageIntoCurrentProject(std::move(image), false);
      bothViews("full_", L"I0.0", true);
      Brenno::DropNewestProject();
#ifndef ORVISTO_BENCH_NO_DROP_WAIT
      Brenno::WaitForDroppedProjects();
#endif
    }
    if (runs("replace")) {
      const std::wstring symbol = L"Level_17";
      const std::wstring address = L"VW3000";
      size_t replaced = 0;
      SearchStep(symbol);
      record(round, "replace_all", Milliseconds([&] { replaced = ReplaceAll(symbol, address); }));
      if (replaced == 0) Fail("Replace All replaces nothing");
      SearchStep(address);
      if (ReplaceAll(address, symbol) != replaced) Fail("Replace All does not put the symbol back");
      Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
      Brenno::CompileReport report(true);
      for (const int view : {Brenno::kViewModeLad, Brenno::kViewModeStl}) {
        if (view == Brenno::kViewModeStl) Brenno::SwitchProgramView(program, report, view);
        const size_t found = SearchStep(symbol);
        size_t same = 0;
        record(round, view == Brenno::kViewModeLad ? "replace_same" : "replace_same_stl",
               Milliseconds([&] { same = ReplaceAll(symbol, symbol); }));
        if (same != 0 || found == 0) Fail("Replace All of a text by itself changed the program or found nothing");
      }
      Brenno::SwitchProgramView(program, report, Brenno::kViewModeLad);
      if (report.TotalErrors() != 0) Fail("the view switch reported errors");
    }
    if (runs("view")) {
      Brenno::ProgramBlock& program = Brenno::CurrentProject().Program;
      Brenno::CompileReport toStl(true);
      record(round, "view_stl", Milliseconds([&] { Brenno::SwitchProgramView(program, toStl, Brenno::kViewModeStl); }));
      Brenno::CompileReport toLad(true);
      record(round, "view_lad", Milliseconds([&] { Brenno::SwitchProgramView(program, toLad, Brenno::kViewModeLad); }));
      if (toStl.TotalErrors() != 0 || toLad.TotalErrors() != 0) Fail("the view switch reported errors");
    }
    if (runs("compile")) record(round, "compile_all", Milliseconds([] { Brenno::CompileAllBlocks(); }));
    if (runs("xref")) {
      record(round, "cross_reference", Milliseconds([] { Brenno::RebuildCrossReferIndex(); }));
      if (Brenno::CurrentProject().CrossReferences.Rows.empty()) Fail("the cross reference is empty");
    }
    if (runs("decode")) {
      record(round, "decode_full_plc", TimeDecode(fullPlc));
      record(round, "decode_largest", TimeDecode(largest));
    }
    if (runs("tables")) {
      const int page = Brenno::CurrentProject().Symbols.Working.begin()->first;
      record(round, "rename_symbol", Milliseconds([&] {
               EditSymbols([&](Brenno::SymbolTable& t) { Brenno::SetSymbolEntryName(t, page, 0, L"Input_0x"); });
               EditSymbols([&](Brenno::SymbolTable& t) { Brenno::SetSymbolEntryName(t, page, 0, L"Input_0"); });
             }));
      record(round, "address_symbol", Milliseconds([&] {
               EditSymbols([&](Brenno::SymbolTable& t) { Brenno::SetSymbolEntryAddress(t, page, 0, L"I15.7"); });
               EditSymbols([&](Brenno::SymbolTable& t) { Brenno::SetSymbolEntryAddress(t, page, 0, L"I0.0"); });
             }));
    }
    if (!runs("open")) continue;

    // The open and its floor, a read of the same bytes into memory, each with the file dropped
    // from the page cache first (as a file opened after some time) and with it cached (as one
    // just saved).
    // One open first, untimed: the two that are timed then both follow an open (and not the
    // commands above, which leave the memory of the process in another state).
    Brenno::OpenProjectAsCurrent(wfile);
#ifndef ORVISTO_BENCH_NO_DROP_WAIT
    Brenno::WaitForDroppedProjects();
#endif
    std::vector<uint8_t> read;
    for (const bool cold : {true, false}) {
      if (cold) DropFromCache(file);
      record(round, cold ? "open_cold" : "open_warm", Milliseconds([&] { Brenno::OpenProjectAsCurrent(wfile); }));
#ifndef ORVISTO_BENCH_NO_DROP_WAIT
      // The project the open replaced is freed beside the user's work; its end is waited for
      // here, untimed, so that it does not run into the next figure.
      Brenno::WaitForDroppedProjects();
#endif
      if (CountNetworks(Brenno::CurrentProject()) != networks) Fail("the opened project lost networks");
      if (cold) DropFromCache(file);
      record(round, cold ? "read_cold" : "read_warm", Milliseconds([&] { RawRead(file, read); }));
      if (read != bytes) Fail("the raw read differs");
    }
  }

  figures.PrintMedians(rounds);
  if (runs("open")) {
    for (const char* kind : {"cold", "warm"}) {
      const std::vector<double>& opens = figures.Of(std::string("open_") + kind);
      const std::vector<double>& reads = figures.Of(std::string("read_") + kind);
      std::vector<double> ratios;
      for (size_t i = 0; i < opens.size(); ++i) ratios.push_back(opens[i] / reads[i]);
      std::printf("median open/read %s %.2f\n", kind, benchprogram::Median(ratios));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return benchfiles::Main("project_commands_bench", [&] { return Run(argc, argv); });
}
