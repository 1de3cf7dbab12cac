#include "core/convert/program_view_switch.h"

#include <algorithm>

#include "core/env/exception_error.h"
#include "core/program/ladder_edit.h"
#include "core/convert/page_conversion.h"

namespace Brenno {

namespace {

template <class Visit>
void ForEachWorkingPage(ProgramBlock& program, Visit visit) {
  for (BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (auto& [key, record] : table->Working) visit(key, record.Page);
  }
}

void ShowOperands(ProgramBlock& program, bool symbolic) {
  ForEachWorkingPage(program, [symbolic](int key, ProgramPage& page) {
    page.ViewState.Symbolic = symbolic;
    RewriteUndoLogOperands(symbolic, key, page.UndoLog);
  });
}

}  // namespace

void RewriteNetworkOperands(bool symbolic, int pageKey, Network& network) {
  if (network.Kind == kNetworkStl) {
    if (symbolic) {
      StlLinesToSymbols(pageKey, network.Lines);
    } else {
      StlLinesToAddresses(pageKey, network.Lines);
    }
  } else if (network.Kind == kNetworkLad) {
    if (symbolic) {
      ConvertLadderNetworkToSymbols(pageKey, network.Grid);
    } else {
      ConvertLadderNetworkToAddresses(pageKey, network.Grid);
    }
  } else {
    throw ExceptionLogicError();
  }
}

void RewriteUndoLogOperands(bool symbolic, int pageKey, NetworkUndoLog& log) {
  ForEachLoggedNetwork(log, [&](Network& network) { RewriteNetworkOperands(symbolic, pageKey, network); });
}

namespace {

void SwitchView(ProgramBlock& program, CompileReport& report, int mode, PreparedStlForms* prepared) {
  if (mode == program.ViewMode) return;
  if (mode != kViewModeStl && mode != kViewModeLad) throw ExceptionLogicError();
  program.ViewMode = mode;
  if (report.Print) ReportCompilingProgramBlock(report);
  const bool symbolic = ConfiguredSymbolicAddressing();
  ForEachWorkingPage(program, [&](int key, ProgramPage& page) {
    if (report.Print) ReportProgramPageName(report, program, key);
    page.ViewState.Symbolic = false;
    RewriteUndoLogOperands(false, key, page.UndoLog);
    std::vector<std::optional<StlForm>>* forms = nullptr;
    if (prepared != nullptr) {
      const auto found = prepared->find(key);
      if (found != prepared->end()) forms = &found->second;
    }
    ConvertPageView(page, mode, report, program, forms);
    if (symbolic) {
      page.ViewState.Symbolic = true;
      RewriteUndoLogOperands(true, key, page.UndoLog);
    }
  });
}

// Whether the networks show the same: kind, comments and the form of that kind (a ladder
// network's grid, a statement list's lines), whatever the other form they carry holds.
bool ShownAlike(const std::vector<Network>& a, const std::vector<Network>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Network& x, const Network& y) {
    if (x.Kind != y.Kind || x.Comments != y.Comments) return false;
    return x.Kind == kNetworkLad ? x.Grid == y.Grid : x.Lines == y.Lines;
  });
}

}  // namespace

void SwitchProgramView(ProgramBlock& program, CompileReport& report, int mode) {
  SwitchView(program, report, mode, nullptr);
}

void SwitchProgramView(ProgramBlock& program, CompileReport& report, int mode, PreparedStlForms& prepared) {
  SwitchView(program, report, mode, &prepared);
}

bool ShowLadderFromStatementLists(ProgramBlock& program, CompileReport& report, PreparedStlForms& prepared) {
  struct History {
    std::vector<NetworkUndoStep> Steps;
    int Position = 0;
    std::vector<Network> Networks;
    bool Symbolic = false;
  };
  std::map<int, History> kept;
  ForEachWorkingPage(program, [&](int key, ProgramPage& page) {
    kept[key] = {page.UndoLog.Steps, page.UndoLog.Position, page.UndoLog.Networks, page.ViewState.Symbolic};
  });
  SwitchProgramView(program, report, kViewModeStl, prepared);
  SwitchProgramView(program, report, kViewModeLad);
  // The steps name networks by their place and hold their operands as the page shows them: they
  // fit while the page has as many networks, shown alike.
  bool changed = false;
  ForEachWorkingPage(program, [&](int key, ProgramPage& page) {
    const auto found = kept.find(key);
    if (found == kept.end() || !ShownAlike(found->second.Networks, page.UndoLog.Networks)) changed = true;
    if (found == kept.end() || found->second.Networks.size() != page.UndoLog.Networks.size() ||
        found->second.Symbolic != page.ViewState.Symbolic) {
      return;
    }
    page.UndoLog.Steps = std::move(found->second.Steps);
    page.UndoLog.Position = found->second.Position;
  });
  return changed;
}

void ShowProgramSymbols(ProgramBlock& program) { ShowOperands(program, true); }

void ShowProgramAddresses(ProgramBlock& program) { ShowOperands(program, false); }

}  // namespace Brenno
