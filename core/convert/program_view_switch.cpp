#include "core/convert/program_view_switch.h"

#include <algorithm>
#include <functional>
#include <string_view>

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

// A hash of what a network shows: its kind, comments and the form of that kind (a ladder
// network's grid, a statement list's lines), whatever the other form it carries holds.
size_t ShownHash(const Network& network) {
  // FNV-1a over every value and text in turn, a text two characters at a time: the texts are
  // short, and hashed as they are walked they cost a multiplication for every two characters.
  size_t hash = 14695981039346656037u;
  const auto mix = [&hash](size_t value) { hash = (hash ^ value) * 0x100000001b3u; };
  const auto text = [&mix](std::wstring_view value) {
    mix(value.size());
    size_t i = 0;
    for (; i + 1 < value.size(); i += 2) {
      mix(static_cast<size_t>(static_cast<uint32_t>(value[i])) << 32 | static_cast<uint32_t>(value[i + 1]));
    }
    if (i < value.size()) mix(static_cast<uint32_t>(value[i]));
  };
  const auto texts = [&](const std::vector<std::wstring>& list) {
    mix(list.size());
    for (const std::wstring& item : list) text(item);
  };
  mix(static_cast<size_t>(network.Kind));
  texts(network.Comments);
  if (network.Kind == kNetworkLad) {
    mix(static_cast<size_t>(network.Grid.Columns));
    mix(static_cast<size_t>(network.Grid.Rows));
    for (const LadElement& e : network.Grid.Elements) {
      mix(static_cast<size_t>(e.Column) << 32 ^ static_cast<size_t>(e.Row) << 8 ^ static_cast<size_t>(e.Kind) << 1 ^
          (e.InCell ? 1u : 0u));
      text(e.Name);
      mix(static_cast<size_t>(e.Variant));
      for (const auto* pins : {&e.PowerIn, &e.PowerOut}) {
        mix(pins->size());
        for (const ElementPin& pin : *pins) {
          mix(static_cast<size_t>(pin.Slot));
          text(pin.Name);
        }
      }
      for (const auto* operands : {&e.OperandId, &e.OperandIn, &e.OperandOut}) {
        mix(operands->size());
        for (const ElementOperand& operand : *operands) {
          mix(static_cast<size_t>(operand.Slot));
          text(operand.Name);
          text(operand.Text);
        }
      }
      texts(e.Comments);
    }
  } else {
    for (const StlLine& line : network.Lines) {
      text(line.Mnemonic);
      mix(static_cast<size_t>(line.Variant));
      texts(line.Operands);
      texts(line.Comments);
      texts(line.Spacing);
      text(line.MnemonicHold);
    }
  }
  return hash;
}

std::vector<size_t> ShownHashes(const std::vector<Network>& networks) {
  std::vector<size_t> hashes;
  hashes.reserve(networks.size());
  for (const Network& network : networks) hashes.push_back(ShownHash(network));
  return hashes;
}

}  // namespace

void SwitchProgramView(ProgramBlock& program, CompileReport& report, int mode) {
  SwitchView(program, report, mode, nullptr);
}

void SwitchProgramView(ProgramBlock& program, CompileReport& report, int mode, PreparedStlForms& prepared) {
  SwitchView(program, report, mode, &prepared);
}

bool ShowLadderFromStatementLists(ProgramBlock& program, CompileReport& report, PreparedStlForms& prepared) {
  // The history goes aside while the views switch (which would empty it), and what each network
  // shows is kept as a hash: whether the page shows anything else afterwards is all that counts.
  struct History {
    std::vector<NetworkUndoStep> Steps;
    int Position = 0;
    std::vector<size_t> Shown;
    bool Symbolic = false;
  };
  std::map<int, History> kept;
  ForEachWorkingPage(program, [&](int key, ProgramPage& page) {
    kept[key] = {std::move(page.UndoLog.Steps), page.UndoLog.Position, ShownHashes(page.UndoLog.Networks),
                 page.ViewState.Symbolic};
    page.UndoLog.Steps.clear();
    page.UndoLog.Position = 0;
  });
  SwitchProgramView(program, report, kViewModeStl, prepared);
  SwitchProgramView(program, report, kViewModeLad);
  // The steps name networks by their place and hold their operands as the page shows them: they
  // fit while the page has as many networks, shown alike.
  bool changed = false;
  ForEachWorkingPage(program, [&](int key, ProgramPage& page) {
    const auto found = kept.find(key);
    if (found == kept.end() || found->second.Shown != ShownHashes(page.UndoLog.Networks)) changed = true;
    if (found == kept.end() || found->second.Shown.size() != page.UndoLog.Networks.size() ||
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
