#include "core/project/operand_names.h"

#include <exception>

#include "core/convert/program_view_switch.h"
#include "core/env/exception_error.h"
#include "core/project/data_block_table.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// An operand of a unit before and after an edit of its local variables.
class LocalVarFollower {
 public:
  LocalVarFollower(const Project& project, const LocalVarTable& before, const LocalVarTable& after,
                   const LocalVarRowEdit& rows, bool symbolic)
      : symbols_(project.Symbols),
        before_{&before, &project.MemoryAreas},
        after_{&after, &project.MemoryAreas},
        rows_(rows),
        symbolic_(symbolic) {}

  void Follow(std::wstring& text) const {
    const bool prefixed = !text.empty() && (text.front() == L'&' || text.front() == L'*');
    std::wstring plain = prefixed ? text.substr(1) : text;
    if (const VarEntry* named = FindNamedLocalVar(plain, symbols_, before_)) {
      const VarEntry* now = EntryAfter(static_cast<size_t>(named - before_.Locals->data()));
      if (now != nullptr && now->CheckFlags == kVarEntryComplete) {
        plain = symbolic_ ? L"#" + now->Name : now->Address;
      } else {
        plain = L"#" + named->Name;
      }
    } else if (!symbolic_ && !plain.empty() && plain.front() == L'#') {
      // The name of a variable deleted earlier, which the table has again: its address.
      const VarEntry* now = FindNamedLocalVar(plain, symbols_, after_);
      if (now == nullptr) return;
      plain = now->Address;
    } else {
      return;
    }
    text = prefixed ? text.front() + plain : plain;
  }

 private:
  // The variable the row of the table as it was is after the edit; null for a deleted row.
  const VarEntry* EntryAfter(size_t row) const {
    const LocalVarTable& before = *before_.Locals;
    const LocalVarTable& after = *after_.Locals;
    size_t now = row;
    if (row >= static_cast<size_t>(rows_.End)) {
      now = row + after.size() - before.size();
    } else if (row >= static_cast<size_t>(rows_.First) && !rows_.Kept) {
      return nullptr;
    }
    return now < after.size() ? &after[now] : nullptr;
  }

  const SymbolTable& symbols_;
  SymbolScope before_;
  SymbolScope after_;
  LocalVarRowEdit rows_;
  bool symbolic_;
};

ProgramPage* FindUnitPage(Project& project, int unitKey) {
  ProgramBlock& program = project.Program;
  return program.FindProgramPage(unitKey) != nullptr ? &program.GetProgramPage(unitKey) : nullptr;
}

}  // namespace

void ShowProjectSymbols(Project& project) {
  ShowDataBlockSymbols(project.DataBlocks);
  ShowProgramSymbols(project.Program);
  ShowChartSymbols(project.StatusChart);
}

void ShowProjectAddresses(Project& project) {
  ShowDataBlockAddresses(project.DataBlocks);
  ShowProgramAddresses(project.Program);
  ShowChartAddresses(project.StatusChart);
}

SymbolEditScope::SymbolEditScope(Project& project)
    : project_(ConfiguredSymbolicAddressing() ? &project : nullptr) {
  if (project_ != nullptr) ShowProjectAddresses(*project_);
}

SymbolEditScope::SymbolEditScope(Project& project, int unitKey, const LocalVarRowEdit& rows)
    : project_(&project), unitKey_(unitKey), rows_(rows), exceptions_(std::uncaught_exceptions()) {
  if (const ProgramPage* page = FindUnitPage(project, unitKey)) before_ = page->LocalVars;
}

SymbolEditScope::~SymbolEditScope() {
  if (project_ == nullptr) return;
  if (unitKey_ != -1) {
    if (std::uncaught_exceptions() <= exceptions_) FollowLocalVars();
    return;
  }
  try {
    ShowProjectSymbols(*project_);
  } catch (const ExceptionError&) {
    // A corrupt network cannot be rewritten; its operands stay as addresses, which mean the same.
  }
}

void SymbolEditScope::FollowLocalVars() {
  ProgramPage* page = FindUnitPage(*project_, unitKey_);
  if (page == nullptr) return;
  const LocalVarFollower follower(*project_, before_, page->LocalVars, rows_, page->ViewState.Symbolic);
  ForEachLoggedNetwork(page->UndoLog, [&](Network& network) {
    ForEachOperandText(network, [&](std::wstring& text) { follower.Follow(text); });
  });
}

}  // namespace Brenno
