#include "core/project/operand_names.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/convert/program_view_switch.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/env/page_names.h"
#include "core/program/program_services.h"
#include "core/program/stl_line.h"
#include "core/program/subroutine_calls.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

bool IsWhole(const VarEntry& entry) { return entry.CheckFlags == kVarEntryComplete; }

// For each row of the table as it was, its row after the edit; -1 for a row the edit deleted.
std::vector<int> RowsAfterEdit(size_t before, size_t after, const LocalVarRowEdit& rows) {
  std::vector<int> now(before, -1);
  const auto grown = static_cast<std::ptrdiff_t>(after) - static_cast<std::ptrdiff_t>(before);
  for (size_t i = 0; i < before; ++i) {
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i);
    if (i >= static_cast<size_t>(rows.End)) {
      at += grown;
    } else if (i >= static_cast<size_t>(rows.First) && !rows.Kept) {
      continue;
    }
    if (at >= 0 && static_cast<size_t>(at) < after) now[i] = static_cast<int>(at);
  }
  return now;
}

// The operand of a unit before and after an edit of its local variables: whatever variable it
// named, by its name, its address or its row, it names after the edit (operand_binding.h).
class LocalVarFollower {
 public:
  LocalVarFollower(const Project& project, const LocalVarTable& before, const LocalVarTable& after,
                   const LocalVarRowEdit& rows, bool symbolic, int pageId)
      : symbols_(project.Symbols),
        manager_(project.MemoryAreas),
        before_{&before, &project.MemoryAreas},
        after_{&after, &project.MemoryAreas},
        symbolic_(symbolic),
        pageId_(pageId) {
    MapRows(before, after, rows);
    for (const VarEntry& entry : before) {
      if (!entry.Name.empty()) names_.insert(entry.Name);
    }
  }

  // Every operand of the network (and the operand the first token of a line no definition reads
  // came from).
  void FollowNetwork(Network& network) {
    if (network.Kind != kNetworkStl) {
      line_ = nullptr;
      ForEachOperandText(network, [&](std::wstring& text) { Follow(text); });
      return;
    }
    // A line kept as its characters: the lines they came from follow too (RewriteStlLine).
    const auto follow = [&](StlLine& line) {
      line_ = &line;
      reads_ = -1;
      if (!line.MnemonicHold.empty()) Follow(line.MnemonicHold);
      for (std::wstring& operand : line.Operands) Follow(operand);
    };
    for (StlLine& line : network.Lines) RewriteStlLine(line, follow);
    line_ = nullptr;
  }

  // The bare local addresses on which the edit laid a variable, each with that variable's name.
  const std::vector<std::pair<std::wstring, std::wstring>>& Covered() const { return covered_; }

 private:
  struct Span {
    int first = -1;  // the first bit in the local memory; -1: no local address
    int count = 0;
  };
  struct RowSpan {
    int row;
    Span span;
  };

  void Follow(std::wstring& text) {
    const size_t skip = !text.empty() && (text.front() == L'&' || text.front() == L'*') ? 1 : 0;
    std::wstring now;
    if (!FollowBody(std::wstring_view(text).substr(skip), skip != 0, now)) return;
    text.replace(skip, std::wstring::npos, now);
  }

  // Whether the operand being followed, whose text names a variable or a bare address only read in
  // another form than its own ("L4.0=" read as L4.0, "LD" as LD0), is one: it is in a line that
  // reads (a ladder element's operand always is), where it would have been written so. In a line no
  // definition reads it is what the user typed, and stays so.
  bool ReadsAsOperand(std::wstring_view body) {
    if (line_ == nullptr || IsOperandTextInItsForm(manager_, body)) return true;
    if (reads_ < 0) reads_ = InstalledProgramServices() == nullptr || StlLineReads(*line_, pageId_) ? 1 : 0;
    return reads_ == 1;
  }

  void MapRows(const LocalVarTable& before, const LocalVarTable& after, const LocalVarRowEdit& rows) {
    afterOf_ = RowsAfterEdit(before.size(), after.size(), rows);
    beforeOf_.assign(after.size(), -1);
    for (size_t i = 0; i < afterOf_.size(); ++i) {
      if (afterOf_[i] >= 0) beforeOf_[static_cast<size_t>(afterOf_[i])] = static_cast<int>(i);
    }
  }

  // What the operand shows for the variable of row j after the edit; `shown` is what it showed
  // ("#name").
  std::wstring Named(int j, std::wstring_view shown) const {
    const VarEntry& entry = (*after_.Locals)[static_cast<size_t>(j)];
    if (IsWhole(entry)) return symbolic_ ? L"#" + entry.Name : entry.Address;
    return HoldOperandOnRow(shown, j);
  }

  // The operand of a variable deleted by the edit: its name, marked, which only a variable given
  // that name afterwards takes over.
  static std::wstring Gone(std::wstring_view shown) { return MarkGoneOperand(shown); }

  // The operand of a deleted variable named `name`, taken over by the variable of row j after the
  // edit: it shows that variable while the variable is whole, and is refused while it is not.
  std::wstring Taken(int j, std::wstring_view name) const {
    const VarEntry& entry = (*after_.Locals)[static_cast<size_t>(j)];
    const bool whole = IsWhole(entry);
    const std::wstring shown = !whole ? L"#" + std::wstring(name) : symbolic_ ? L"#" + entry.Name : entry.Address;
    return MarkTakenOperand(shown, name, j, whole);
  }

  // The row after the edit that the edit gave the name (a new row, or one named otherwise before)
  // and that is whole with it; -1 when there is none. Only such a row takes over the operands of
  // a deleted variable of that name: a row that had the name already, or has it twice, takes
  // nothing.
  int GivenWhole(std::wstring_view name) const {
    const LocalVarTable& after = *after_.Locals;
    const LocalVarTable& before = *before_.Locals;
    for (size_t j = 0; j < after.size(); ++j) {
      if (after[j].Name != name || !IsWhole(after[j])) continue;
      const int was = beforeOf_[j];
      if (was < 0 || before[static_cast<size_t>(was)].Name != name) return static_cast<int>(j);
    }
    return -1;
  }

  // What the operand (without its "&" or "*") is after the edit, in `now`; false when it stays
  // as it is.
  bool FollowBody(std::wstring_view body, bool prefixed, std::wstring& now) {
    const OperandBinding binding = ReadOperandBinding(body);
    switch (binding.Kind) {
      case OperandBindingKind::Row: {
        const int row = binding.Row;
        const int at = row < static_cast<int>(afterOf_.size()) ? afterOf_[static_cast<size_t>(row)] : -1;
        now = at >= 0 ? Named(at, binding.Shown) : Gone(binding.Shown);
        return now != body;
      }
      case OperandBindingKind::Gone: {
        const int taker = GivenWhole(binding.GoneName);
        if (taker < 0) return false;
        now = Taken(taker, binding.GoneName);
        return true;
      }
      case OperandBindingKind::Taken:
      case OperandBindingKind::Dormant: {
        const std::wstring_view name = binding.GoneName;
        const int row = binding.Row;
        const int at = row < static_cast<int>(afterOf_.size()) ? afterOf_[static_cast<size_t>(row)] : -1;
        if (at >= 0 && (*after_.Locals)[static_cast<size_t>(at)].Name == name) {
          now = Taken(at, name);
        } else {
          // The row that took the operand over was renamed or deleted: it gives the operand back.
          const int taker = GivenWhole(name);
          now = taker >= 0 ? Taken(taker, name) : Gone(L"#" + std::wstring(name));
        }
        return now != body;
      }
      case OperandBindingKind::Bare: {
        const std::wstring shown(binding.Shown);
        PlaceVariables();
        if (CoveringRow(LocalSpanOf(shown), afterSpans_) >= 0) return false;
        now = shown;
        return true;
      }
      case OperandBindingKind::Altered: {
        // Changed from an operand held on a row: the row it names in its refusal moves with the
        // variable, and goes with it.
        if (binding.Was != OperandBindingKind::Row || binding.Row < 0) return false;
        const int row = binding.Row;
        const int at = row < static_cast<int>(afterOf_.size()) ? afterOf_[static_cast<size_t>(row)] : -1;
        now = MarkAlteredOperand(binding.Shown, binding.Was, at, binding.WasShown);
        return now != body;
      }
      case OperandBindingKind::Piece: {
        // The operand the piece was cut from follows the edit as any operand does.
        std::wstring source(binding.Source);
        Follow(source);
        if (source == binding.Source) return false;
        now = WithPieceSource(binding, source);
        return true;
      }
      case OperandBindingKind::Foreign:
      case OperandBindingKind::Unsure:
        return false;
      case OperandBindingKind::None:
        break;
    }
    if (body.empty()) return false;
    const VarEntry* named = nullptr;
    if (body.front() == L'#') {
      // "#name" typed while the row of that name could not be named (a name that is no valid
      // name, no address) named that row all the same: it holds on to it from this edit on.
      named = WholeNamed(*before_.Locals, body.substr(1));
      if (named == nullptr) named = OnlyNamed(*before_.Locals, body.substr(1));
    } else if (MayNameLocal(body)) {
      named = FindNamedLocalVar(std::wstring(body), symbols_, before_);
    } else {
      return false;
    }
    if (named != nullptr) {
      const auto row = static_cast<size_t>(named - before_.Locals->data());
      const int at = afterOf_[row];
      if (at >= 0 && Unchanged(*named, (*after_.Locals)[static_cast<size_t>(at)], body)) return false;
      const std::wstring shown = L"#" + named->Name;
      now = at >= 0 ? Named(at, shown) : Gone(shown);
      return now != body && ReadsAsOperand(body);
    }
    if (body.front() == L'#') {
      if (symbolic_) return false;
      // The name of a variable the table did not have, which it has now: its address.
      const VarEntry* entry = WholeNamed(*after_.Locals, body.substr(1));
      if (entry == nullptr) return false;
      now = entry->Address;
      return true;
    }
    if (prefixed) return false;
    now = body;
    return CheckBare(now);
  }

  // Whether the operand of a whole variable shows it as it still is: the same name on a symbolic
  // page, the same address on one shown in addresses (most operands of most edits).
  bool Unchanged(const VarEntry& was, const VarEntry& is, std::wstring_view body) const {
    if (!IsWhole(is)) return false;
    if (!symbolic_) return is.Address == was.Address && body == is.Address;
    return is.Name == was.Name && body.size() == is.Name.size() + 1 && body.front() == L'#' &&
           body.substr(1) == is.Name;
  }

  static const VarEntry* WholeNamed(const LocalVarTable& table, std::wstring_view name) {
    for (const VarEntry& entry : table) {
      if (IsWhole(entry) && entry.Name == name) return &entry;
    }
    return nullptr;
  }

  // The one row of the table with the name, whole or not; null when none or several have it.
  static const VarEntry* OnlyNamed(const LocalVarTable& table, std::wstring_view name) {
    if (name.empty()) return nullptr;
    const VarEntry* found = nullptr;
    for (const VarEntry& entry : table) {
      if (entry.Name != name) continue;
      if (found != nullptr) return nullptr;
      found = &entry;
    }
    return found;
  }

  // Whether the text may name a variable of the table as it was: "#name", a bare name a variable
  // has, or an address of the local memory; most operands are none of them, and the lookup is
  // spared for them.
  bool MayNameLocal(std::wstring_view body) const {
    return names_.count(body) != 0 || StartsWithRegionName(body, localPrefix_);
  }

  // A local address the code uses bare, on which the edit lays a variable that did not lie there
  // before, or lay there elsewhere (moved, widened or narrowed over it): marked, so that it is
  // refused until written again, and never taken for the variable's operand because the two
  // happen to begin at one address.
  bool CheckBare(std::wstring& body) {
    const Span span = LocalSpanOf(body);
    if (span.first < 0) return false;
    PlaceVariables();
    for (const RowSpan& now : afterSpans_) {
      if (!Overlap(span, now.span)) continue;
      const int was = beforeOf_[static_cast<size_t>(now.row)];
      const bool before = was >= 0 && std::any_of(beforeSpans_.begin(), beforeSpans_.end(), [&](const RowSpan& old) {
        return old.row == was && old.span.first == now.span.first && old.span.count == now.span.count;
      });
      if (before) continue;
      if (!ReadsAsOperand(body)) return false;
      covered_.emplace_back(body, (*after_.Locals)[static_cast<size_t>(now.row)].Name);
      body = MarkBareOperand(body);
      return true;
    }
    return false;
  }

  static bool Overlap(const Span& a, const Span& b) {
    return a.first >= 0 && b.first >= 0 && a.first < b.first + b.count && b.first < a.first + a.count;
  }

  static int CoveringRow(const Span& span, const std::vector<RowSpan>& spans) {
    for (const RowSpan& row : spans) {
      if (Overlap(span, row.span)) return row.row;
    }
    return -1;
  }

  // Where the whole variables lie before and after the edit; worked out once, when an operand
  // first needs it.
  void PlaceVariables() {
    if (placed_) return;
    placed_ = true;
    const LocalVarTable& before = *before_.Locals;
    const LocalVarTable& after = *after_.Locals;
    for (size_t j = 0; j < after.size(); ++j) {
      if (IsWhole(after[j])) afterSpans_.push_back({static_cast<int>(j), LocalSpanOf(after[j].Address)});
    }
    for (size_t i = 0; i < before.size(); ++i) {
      if (IsWhole(before[i])) beforeSpans_.push_back({static_cast<int>(i), LocalSpanOf(before[i].Address)});
    }
  }

  Span LocalSpanOf(const std::wstring& text) const {
    Span span;
    LocalOperandBits(manager_, text, span.first, span.count);
    return span;
  }

  const SymbolTable& symbols_;
  const MemoryAreaManager& manager_;
  SymbolScope before_;
  SymbolScope after_;
  bool symbolic_;
  int pageId_;
  // The statement-list line of the operand being followed (null: a ladder element's, or none), and
  // whether it reads (-1: not asked yet).
  const StlLine* line_ = nullptr;
  int reads_ = -1;
  std::vector<int> afterOf_;   // by row before the edit: its row after, -1 when deleted
  std::vector<int> beforeOf_;  // by row after the edit: its row before, -1 when new
  const std::wstring& localPrefix_ = LocalRegionName(manager_);  // the local memory's letters
  std::unordered_set<std::wstring_view> names_;  // the names of the table as it was
  bool placed_ = false;
  std::vector<RowSpan> beforeSpans_;
  std::vector<RowSpan> afterSpans_;
  std::vector<std::pair<std::wstring, std::wstring>> covered_;
};

// Which elements are call boxes of a subroutine: those whose name calls its page
// (FindCalledPageKey), its page name and its default name (SBR_0) told at once.
class SubroutineCallNames {
 public:
  SubroutineCallNames(const ProgramBlock& program, int key)
      : program_(program), key_(key), page_(program.GetBlockName(key)), default_(DefaultProgramUnitName(key)) {}

  bool Calls(const LadElement& element) const {
    const std::wstring* name = CallNameOf(element);
    if (name == nullptr) return false;
    if (*name == page_ || *name == default_) return true;
    // The boxes of a program call few subroutines: each name is looked up once.
    const auto [found, added] = calls_.try_emplace(*name, false);
    if (added) found->second = FindCalledPageKey(program_.SubroutineTable, *name) == key_;
    return found->second;
  }

 private:
  const ProgramBlock& program_;
  int key_;
  std::wstring page_;
  std::wstring default_;
  // By each other name a box calls: whether it calls the page.
  mutable std::unordered_map<std::wstring, bool> calls_;
};

// The pins of the call boxes of a subroutine name its variables as its table names them: a
// renamed variable renames its pin, and a pin of a variable without a usable name holds on to
// its row, as an operand does, until the variable is whole again.
class CallPinFollower {
 public:
  CallPinFollower(const LocalVarTable& before, const LocalVarTable& after, const LocalVarRowEdit& rows)
      : before_(before), after_(after), afterOf_(RowsAfterEdit(before.size(), after.size(), rows)) {}

  // Whether any pin may change: a parameter renamed, deleted, made whole or not, or moved while
  // pins may hold on to its row.
  bool AnyPinChanges() const {
    for (size_t i = 0; i < before_.size(); ++i) {
      if (before_[i].Area == kVarAreaTemp) continue;
      const int now = afterOf_[i];
      const bool was = IsWhole(before_[i]);
      if (now < 0 || (!was && static_cast<size_t>(now) != i)) return true;
      const VarEntry& entry = after_[static_cast<size_t>(now)];
      if (was != IsWhole(entry) || (was && entry.Name != before_[i].Name)) return true;
    }
    return false;
  }

  void Follow(std::wstring& pin) const {
    const OperandBinding binding = ReadOperandBinding(pin);
    int row = -1;
    std::wstring shown(binding.Shown);
    if (binding.Kind == OperandBindingKind::Row) {
      row = binding.Row;
    } else if (binding.Kind == OperandBindingKind::None) {
      for (size_t i = 0; i < before_.size(); ++i) {
        if (IsWhole(before_[i]) && before_[i].Area != kVarAreaTemp && before_[i].Name == pin) row = static_cast<int>(i);
      }
    }
    if (row < 0 || static_cast<size_t>(row) >= afterOf_.size()) return;
    const int now = afterOf_[static_cast<size_t>(row)];
    if (now < 0) {
      pin = shown;  // the variable is gone: the box is out of step, and says so
      return;
    }
    const VarEntry& entry = after_[static_cast<size_t>(now)];
    pin = IsWhole(entry) && entry.Area != kVarAreaTemp ? entry.Name : HoldOperandOnRow(shown, now);
  }

 private:
  const LocalVarTable& before_;
  const LocalVarTable& after_;
  std::vector<int> afterOf_;
};

// The most edits of a unit's variables left unmade on what its page put on the clipboard (each
// keeps the unit's table before and after it); with more, they are made at once.
constexpr size_t kMostDeferredEdits = 64;

void CatchUpKeptCopies(ProgramBlock& program) {
  for (BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (auto& [key, record] : table->Working) record.Page.UndoLog.Clipped.CatchUp();
  }
}

std::wstring& LastNote() {
  static std::wstring note;
  return note;
}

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
  // The edits of a unit's variables kept for what its page put on the clipboard read the global
  // table as it was when they were made: they are made before it changes.
  CatchUpKeptCopies(project.Program);
  if (project_ != nullptr) ShowProjectAddresses(*project_);
}

SymbolEditScope::SymbolEditScope(Project& project, int unitKey, const LocalVarRowEdit& rows)
    : project_(&project), unitKey_(unitKey), rows_(rows), exceptions_(std::uncaught_exceptions()) {
  LastNote().clear();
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
  LocalVarFollower follower(*project_, before_, page->LocalVars, rows_, page->ViewState.Symbolic,
                            page->ViewState.PageId);
  // The networks on the page first: what they use bare is what the note names.
  std::wstring note;
  NetworkUndoLog& log = page->UndoLog;
  for (size_t i = 0; i < log.Networks.size(); ++i) {
    const size_t covered = follower.Covered().size();
    follower.FollowNetwork(log.Networks[i]);
    for (size_t k = covered; k < follower.Covered().size(); ++k) {
      const auto& [address, name] = follower.Covered()[k];
      if (!note.empty()) note += PickText(L"; ", L"；");
      note += PickText(L"NETWORK ", L"网络 ") + std::to_wstring(i) + L": " + CoveredBareText(address, name);
    }
  }
  for (NetworkUndoStep& step : log.Steps) {
    for (NetworkEditRecord& record : step) {
      for (auto* networks : {&record.Before, &record.After}) {
        for (Network& network : *networks) follower.FollowNetwork(network);
      }
    }
  }
  // What the page put on the clipboard names what it named when it is pasted here: the edit is
  // kept as the rewrite it makes, and made only when the networks are wanted (KeptClipCopy).
  KeptClipCopy& clipped = log.Clipped;
  if (!clipped.Empty()) {
    if (clipped.Deferred.size() >= kMostDeferredEdits) clipped.CatchUp();
    clipped.Deferred.push_back([project = project_, before = before_, after = page->LocalVars, rows = rows_,
                                symbolic = page->ViewState.Symbolic,
                                pageId = page->ViewState.PageId](std::vector<Network>& networks) {
      LocalVarFollower later(*project, before, after, rows, symbolic, pageId);
      for (Network& network : networks) later.FollowNetwork(network);
    });
  }
  // The lines the characters of the statement-list editors came from follow at once.
  follower.FollowNetwork(log.TextOrigins.Lines);
  if (IsSubroutineUnitKey(unitKey_)) FollowCallPins(*page);
  if (!note.empty()) {
    LastNote() = note + PickText(L". Write the variable or another address there.", L"。请在该处改写为该变量或其他地址。");
  }
}

void SymbolEditScope::FollowCallPins(const ProgramPage& page) {
  ProgramBlock& program = project_->Program;
  const CallPinFollower follower(before_, page.LocalVars, rows_);
  if (!follower.AnyPinChanges()) return;
  const SubroutineCallNames calls(program, unitKey_);
  for (BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (auto& [key, record] : table->Working) {
      ForEachNetworkOfAnyUnit(record.Page.UndoLog, [&](Network& network) {
        if (network.Kind != kNetworkLad) return;
        for (LadElement& element : network.Grid.Elements) {
          if (!calls.Calls(element)) continue;
          for (auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
            for (ElementOperand& operand : *list) follower.Follow(operand.Name);
          }
        }
      });
    }
  }
}

const std::wstring& LocalVarEditNote() { return LastNote(); }

int CountHeldOperands(const ProgramPage& page, int row) {
  int held = 0;
  for (const Network& network : page.Networks()) {
    ForEachOperandText(network, [&](const std::wstring& text) {
      if (!HasOperandBinding(text)) return;
      const OperandBinding binding = ReadOperandBinding(text);
      const bool holds = binding.Kind == OperandBindingKind::Row || binding.Kind == OperandBindingKind::Dormant;
      held += holds && binding.Row == row ? 1 : 0;
    });
  }
  return held;
}

bool LocalAddressesOverlap(const MemoryAreaManager& manager, const std::wstring& a, const std::wstring& b) {
  int firstA = 0;
  int countA = 0;
  int firstB = 0;
  int countB = 0;
  return LocalOperandBits(manager, a, firstA, countA) && LocalOperandBits(manager, b, firstB, countB) &&
         firstA < firstB + countB && firstB < firstA + countA;
}

std::wstring CoveredBareText(const std::wstring& address, const std::wstring& name) {
  if (CurrentLanguage() == kLanguageChinese) return address + L" 作为裸地址使用，现已是 " + name + L" 的一部分";
  return address + L" is used as a bare address and is now part of " + name;
}

}  // namespace Brenno
