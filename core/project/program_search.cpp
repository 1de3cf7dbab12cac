#include "core/project/program_search.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/env/operand_binding.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/program/stl_line.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// A hit of a ladder element's operand: of its identifier (list 0), input (1) or output (2)
// operands, at that index. Out of the walk's loops, which it leaves their registers.
[[gnu::noinline, gnu::cold]] void AddLadderHit(CrossReferIndex& index, int key, int net, const LadElement& element,
                                               int list, int at) {
  index.SearchHits.push_back(CrossReferUse{MakeLadOperandLocation(key, net, element.Column, element.Row,
                                                                  list == 0 ? at : -1, list == 1 ? at : -1,
                                                                  list == 2 ? at : -1),
                                           DecorateElementName(element.Kind, element.Name),
                                           {},
                                           {}});
}

// A hit of a statement-list line's operand at that index (kStlFirstToken: its first token), with
// what the first token shows as its context.
[[gnu::noinline, gnu::cold]] void AddStlHit(CrossReferIndex& index, int key, int net, const StlLine& line, size_t l,
                                            int at) {
  index.SearchHits.push_back(CrossReferUse{MakeStlOperandLocation(key, net, static_cast<int>(l), at),
                                           std::wstring(StlFirstTokenName(line)),
                                           {},
                                           {}});
}

// Whether the first token of a line is an operand that shows the text searched for: one that came
// from an operand and shows it, or one typed as the text on a line no definition reads
// (StlLineReads). Whether a definition reads such a line is found out once for each kind of line in
// the whole program: the mnemonic of a line whose first token came from no operand is the text, its
// variant suffix aside, and whether the library holds a definition of a mnemonic and operand count
// is the same in every unit and whatever the operands (the unit and the operands only choose among
// several). A line of the kind asked for last that a definition reads holds no such operand,
// whatever its mnemonic: a text that names an instruction begins thousands of lines, which so cost
// no compare of their mnemonic.
class FirstTokenHits {
 public:
  // The lines that follow are of the unit with the key.
  void EnterUnit(int unit) { unit_ = unit; }
  bool operator()(const StlLine& line, std::wstring_view text) {
    if (StlFirstTokenFromOperand(line)) return HeldShows(line, text);
    // Most mnemonics differ from the text in their length, most of the others in their last
    // character.
    if (line.Variant == 0 && (line.Mnemonic.size() != text.size() ||
                              (!text.empty() && line.Mnemonic[text.size() - 1] != text.back()))) {
      return false;
    }
    if (last_.Reads && line.Variant == last_.Variant && line.Operands.size() == last_.Operands) return false;
    return TypedShows(line, text);
  }

 private:
  struct Kind {
    int Variant = 0;
    size_t Operands = static_cast<size_t>(-1);  // none yet
    bool Reads = false;
  };
  // The rare cases out of the walk's loop, which they leave its registers.
  [[gnu::noinline]] static bool HeldShows(const StlLine& line, std::wstring_view text) {
    return ShowsMarklessText(line.MnemonicHold, text);
  }
  [[gnu::noinline]] bool TypedShows(const StlLine& line, std::wstring_view text) {
    if (!StlFirstTokenShows(line, text)) return false;
    if (line.Variant == last_.Variant && line.Operands.size() == last_.Operands) return !last_.Reads;
    return !Reads(line);
  }
  bool Reads(const StlLine& line) {
    const size_t operands = line.Operands.size();
    auto known = std::find_if(known_.begin(), known_.end(), [&](const Kind& other) {
      return other.Variant == line.Variant && other.Operands == operands;
    });
    if (known == known_.end()) known = known_.insert(known_.end(), Kind{line.Variant, operands, StlLineReads(line, unit_)});
    last_ = *known;
    return last_.Reads;
  }

  int unit_ = 0;
  std::vector<Kind> known_;
  Kind last_;
};

// The hits of the statement-list lines of one network.
void SearchStlLines(std::wstring_view text, CrossReferIndex& index, int key, int net, const std::vector<StlLine>& lines,
                    FirstTokenHits& firstTokenHit) {
  const StlLine* const first = lines.data();
  for (const StlLine& line : lines) {
    // The first token of a line no definition reads is an operand; an instruction's name is none.
    if (firstTokenHit(line, text)) AddStlHit(index, key, net, line, static_cast<size_t>(&line - first), kStlFirstToken);
    const std::wstring* const operands = line.Operands.data();
    for (const std::wstring *operand = operands, *end = operands + line.Operands.size(); operand != end; ++operand) {
      if (ShowsMarklessText(*operand, text)) {
        AddStlHit(index, key, net, line, static_cast<size_t>(&line - first), static_cast<int>(operand - operands));
      }
    }
  }
}

// The hits of one list of a ladder element's operands (identifier 0, input 1, output 2).
template <int List>
inline void SearchElementOperands(std::wstring_view text, CrossReferIndex& index, int key, int net,
                                  const LadElement& element, const std::vector<ElementOperand>& list) {
  const ElementOperand* const operands = list.data();
  for (const ElementOperand *operand = operands, *end = operands + list.size(); operand != end; ++operand) {
    if (ShowsMarklessText(operand->Text, text)) {
      AddLadderHit(index, key, net, element, List, static_cast<int>(operand - operands));
    }
  }
}

// Every operand of the program is compared, so the walk is kept lean: the text is a view that no
// hit added can alias and that holds no mark, almost every operand costs a compare of its size and
// of a character, a readable line's first token a compare of its size, and what a hit adds is made
// apart from the loops.
void SearchBlockTable(std::wstring_view text, CrossReferIndex& index, const BlockTable& table, int viewMode,
                      FirstTokenHits& firstTokenHit) {
  for (const auto& [unit, record] : table.Working) {
    const int key = unit;  // for the search of an element's lists, which cannot take a binding
    firstTokenHit.EnterUnit(unit);
    const std::vector<Network>& networks = record.Page.Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      const Network& network = networks[n];
      if (network.Kind != viewMode) continue;
      const int net = static_cast<int>(n);
      if (network.Kind == kNetworkStl) {
        SearchStlLines(text, index, key, net, network.Lines, firstTokenHit);
      } else if (network.Kind == kNetworkLad) {
        // The identifier, input and output operands, each list in order.
        for (const LadElement& element : network.Grid.Elements) {
          SearchElementOperands<0>(text, index, key, net, element, element.OperandId);
          SearchElementOperands<1>(text, index, key, net, element, element.OperandIn);
          SearchElementOperands<2>(text, index, key, net, element, element.OperandOut);
        }
      }
    }
  }
}

// A strict weak order for sorting the results: by kind, then by place (statement list: unit,
// network, line, operand; ladder: unit, network, cell). Results at one ladder cell compare equal
// and keep the order in which they were found (identifier, input, output operands, each list by
// index), which is the location order among them.
bool SortsBefore(const CrossReferLocation& a, const CrossReferLocation& b) {
  if (a.empty() || b.empty()) return a.size() < b.size();
  if (a[0] != b[0]) return a[0] < b[0];
  if (a[0] == kLocationStlOperand && a.size() == 5 && b.size() == 5) {
    return std::tie(a[1], a[2], a[3], a[4]) < std::tie(b[1], b[2], b[3], b[4]);
  }
  if (a[0] == kLocationLadOperand && a.size() == 8 && b.size() == 8) {
    return std::tie(a[1], a[2], a[3], a[4]) < std::tie(b[1], b[2], b[3], b[4]);
  }
  return false;
}

// Moves from the current result around the list, one step at a time, to the next result without
// a status, stopping where it started.
void StepSearchResult(const std::wstring& status, CrossReferIndex& index, bool forward) {
  if (!index.HasCurrentResult()) return;
  std::vector<CrossReferRow>& results = index.SearchResults;
  if (!status.empty()) results[index.CurrentResult].Address = status;
  const size_t start = index.CurrentResult;
  size_t at = start;
  do {
    if (forward) {
      at = at + 1 == results.size() ? 0 : at + 1;
    } else {
      at = at == 0 ? results.size() - 1 : at - 1;
    }
  } while (at != start && !results[at].Address.empty());
  index.CurrentResult = at;
}

}  // namespace

void ClearProgramSearch(CrossReferIndex& index) {
  index.SearchHits.clear();
  index.SearchResults.clear();
  index.CurrentResult = 0;
}

void FindInPrograms(const std::wstring& text, CrossReferIndex& index) { FindInPrograms(text, index, CurrentProject()); }

void FindInPrograms(const std::wstring& text, CrossReferIndex& index, const Project& project) {
  // A text with the mark in it shows in no operand.
  if (text.find(kOperandBindingMark) != std::wstring::npos) return;
  FirstTokenHits firstTokenHit;
  SearchBlockTable(text, index, project.Program.InterruptTable, project.Program.ViewMode, firstTokenHit);
  SearchBlockTable(text, index, project.Program.SubroutineTable, project.Program.ViewMode, firstTokenHit);
}

void SortSearchResults(CrossReferIndex& index) { SortSearchResults(index, CurrentProject()); }

void SortSearchResults(CrossReferIndex& index, const Project& project) {
  index.SearchResults.clear();
  index.SearchResults.reserve(index.SearchHits.size());
  for (const CrossReferUse& hit : index.SearchHits) {
    CrossReferRow row;
    row.Location = hit.Location;
    FormatSearchLocation(hit.Location, project, row.LocationText);
    row.Context = hit.Context;
    index.SearchResults.push_back(std::move(row));
  }
  std::stable_sort(index.SearchResults.begin(), index.SearchResults.end(),
                   [](const CrossReferRow& a, const CrossReferRow& b) { return SortsBefore(a.Location, b.Location); });
  index.CurrentResult = index.SearchResults.size();
}

bool CompareLocations(const CrossReferLocation& a, const CrossReferLocation& b) {
  if (a.empty() || b.empty() || a[0] != b[0]) return false;
  if (a[0] == kLocationStlOperand) {
    if (a.size() != 5 || b.size() != 5) return false;
    return std::tie(a[1], a[2], a[3], a[4]) < std::tie(b[1], b[2], b[3], b[4]);
  }
  if (a[0] == kLocationLadOperand) {
    if (a.size() != 8 || b.size() != 8) return false;
    if (std::tie(a[1], a[2], a[3], a[4]) != std::tie(b[1], b[2], b[3], b[4])) {
      return std::tie(a[1], a[2], a[3], a[4]) < std::tie(b[1], b[2], b[3], b[4]);
    }
    if (a[5] != -1 && a[5] < b[5]) return true;
    if (a[6] != -1 && a[6] < b[6]) return true;
    return a[7] != -1 && a[7] < b[7];
  }
  return false;
}

bool CompareRowLocations(const CrossReferRow& a, const CrossReferRow& b) { return CompareLocations(a.Location, b.Location); }

void SeekSearchResultBefore(CrossReferIndex& index, const CrossReferLocation& location) {
  const std::vector<CrossReferRow>& results = index.SearchResults;
  if (results.empty()) return;
  size_t at = results.size();
  while (at > 0 && CompareLocations(location, results[at - 1].Location)) --at;
  index.CurrentResult = at == 0 ? results.size() - 1 : at - 1;
}

void SeekSearchResultAfter(CrossReferIndex& index, const CrossReferLocation& location) {
  const std::vector<CrossReferRow>& results = index.SearchResults;
  if (results.empty()) return;
  size_t at = 0;
  while (at < results.size() && CompareLocations(results[at].Location, location)) ++at;
  index.CurrentResult = at == results.size() ? 0 : at;
}

void StepSearchResultBack(const std::wstring& status, CrossReferIndex& index) { StepSearchResult(status, index, false); }

void StepSearchResultForward(const std::wstring& status, CrossReferIndex& index) { StepSearchResult(status, index, true); }

bool SearchLocationToHit(const CrossReferLocation& location, int& unitKey, ProgramSearchHit& hit) {
  if (location.size() == 5 && location[0] == kLocationStlOperand) {
    unitKey = location[1];
    hit = ProgramSearchHit{};
    hit.Kind = kSearchHitStlOperand;
    hit.Network = location[2];
    hit.Line = location[3];
    hit.Operand = location[4];
    return true;
  }
  if (location.size() == 8 && location[0] == kLocationLadOperand) {
    unitKey = location[1];
    hit = ProgramSearchHit{};
    hit.Kind = kSearchHitLadOperand;
    hit.Network = location[2];
    hit.Column = location[3];
    hit.Row = location[4];
    hit.IdIndex = location[5];
    hit.InIndex = location[6];
    hit.OutIndex = location[7];
    return true;
  }
  return false;
}

}  // namespace Brenno
