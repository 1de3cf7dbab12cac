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
// operands, at that index.
void AddLadderHit(CrossReferIndex& index, int key, int net, const LadElement& element, int list, int at) {
  index.SearchHits.push_back(CrossReferUse{MakeLadOperandLocation(key, net, element.Column, element.Row,
                                                                  list == 0 ? at : -1, list == 1 ? at : -1,
                                                                  list == 2 ? at : -1),
                                           DecorateElementName(element.Kind, element.Name),
                                           {},
                                           {}});
}

// A hit of a statement-list line's operand at that index (kStlFirstToken: its first token), with
// what the first token shows as its context.
void AddStlHit(CrossReferIndex& index, int key, int net, const StlLine& line, size_t l, int at) {
  index.SearchHits.push_back(CrossReferUse{MakeStlOperandLocation(key, net, static_cast<int>(l), at),
                                           std::wstring(StlFirstTokenName(line)),
                                           {},
                                           {}});
}

// Whether an instruction definition reads a line whose first token shows the text searched for
// (StlLineReads), found out once for each kind of such line: the mnemonic of a line whose first
// token came from no operand is the text, its variant suffix aside, so a definition reads all of
// them of one variant and operand count alike. A text that names an instruction shows in the first
// token of thousands of lines: the kind asked for last is answered in place.
class FirstTokenReads {
 public:
  explicit FirstTokenReads(int unit) : unit_(unit) {}
  bool operator()(const StlLine& line) {
    if (StlFirstTokenFromOperand(line)) return false;
    if (line.Variant == last_.Variant && line.Operands.size() == last_.Operands) return last_.Reads;
    return Look(line);
  }

 private:
  struct Kind {
    int Variant = 0;
    size_t Operands = static_cast<size_t>(-1);  // none yet
    bool Reads = false;
  };
  // Out of the walk's loop.
  [[gnu::noinline]] bool Look(const StlLine& line) {
    const Kind kind{line.Variant, line.Operands.size(), false};
    auto known = std::find_if(known_.begin(), known_.end(), [&](const Kind& other) {
      return other.Variant == kind.Variant && other.Operands == kind.Operands;
    });
    if (known == known_.end()) known = known_.insert(known_.end(), Kind{kind.Variant, kind.Operands, StlLineReads(line, unit_)});
    last_ = *known;
    return last_.Reads;
  }

  int unit_;
  std::vector<Kind> known_;
  Kind last_;
};

// Every operand of the program is compared, so the walk is kept lean: the text is a view that no
// hit added can alias and that holds no mark, almost every operand costs a compare of its size and
// of a character, and what a hit adds is made apart from the loops.
void SearchBlockTable(std::wstring_view text, CrossReferIndex& index, const BlockTable& table, int viewMode) {
  for (const auto& [unit, record] : table.Working) {
    const int key = unit;  // for the search of an element's lists, which cannot take a binding
    FirstTokenReads reads(unit);
    const std::vector<Network>& networks = record.Page.Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      const Network& network = networks[n];
      if (network.Kind != viewMode) continue;
      const int net = static_cast<int>(n);
      if (network.Kind == kNetworkStl) {
        const std::vector<StlLine>& lines = network.Lines;
        for (size_t l = 0, count = lines.size(); l < count; ++l) {
          const StlLine& line = lines[l];
          // The first token of a line no definition reads is an operand; an instruction's name is
          // none.
          if (StlFirstTokenShows(line, text) && !reads(line)) {
            AddStlHit(index, key, net, line, l, kStlFirstToken);
          }
          const auto first = line.Operands.begin();
          for (auto operand = first, end = line.Operands.end(); operand != end; ++operand) {
            if (ShowsMarklessText(*operand, text)) {
              AddStlHit(index, key, net, line, l, static_cast<int>(operand - first));
            }
          }
        }
      } else if (network.Kind == kNetworkLad) {
        for (const LadElement& element : network.Grid.Elements) {
          // The identifier, input and output operands (list 0, 1, 2), each list in order.
          const std::vector<ElementOperand>* lists[3] = {&element.OperandId, &element.OperandIn, &element.OperandOut};
          for (int list = 0; list < 3; ++list) {
            const auto first = lists[list]->begin();
            for (auto operand = first, end = lists[list]->end(); operand != end; ++operand) {
              if (ShowsMarklessText(operand->Text, text)) {
                AddLadderHit(index, key, net, element, list, static_cast<int>(operand - first));
              }
            }
          }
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
  SearchBlockTable(text, index, project.Program.InterruptTable, project.Program.ViewMode);
  SearchBlockTable(text, index, project.Program.SubroutineTable, project.Program.ViewMode);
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
