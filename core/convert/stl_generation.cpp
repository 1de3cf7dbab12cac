/*
 * Turns one ladder network into statement-list lines through a fixed chain of stages: cell grid,
 * ladder analysis into a logic graph, an operation program for a stack-based processor, matching
 * by the library's unit-to-list rules, and formatting into lines. A private Generator walks every
 * output pin in order. For each pin it writes the next fragment that reaches the pin's net, or
 * reads back a stored branch point. It emits LPS, LRD or LPP as precomputed look-ahead tables show
 * that a value is still needed. Values and stored points are (from net, to net) pairs on the two
 * stacks of StlEmitter. Every stage works on local values, and only ApplyStlForm changes the
 * network.
 */
#include "core/convert/stl_generation.h"

#include <utility>

#include "core/convert/lad_analysis.h"
#include "core/convert/pattern_matching.h"
#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"

namespace Brenno {

namespace {

using Value = StlEmitter::Value;

// One power input of one output: the places the generation walks through.
struct OutputPin {
  // Index into graph.outputs of the output this pin belongs to.
  int output = 0;
  // Net feeding the pin; 0 is the rail.
  int net = 0;
  bool last = false;  // the output's last pin
};

// Keeps two forward-only cursors: m_position, the next pin to serve, and m_cursor, the next
// fragment to write. It appends to an emitter whose stacks must start empty, which
// EmitStlOperations ensures.
class Generator {
 public:
  // Flattens the outputs' pins into m_positions in output order, then pin order. It also
  // precomputes the tables that turn each "is this value still needed" question into a lookup.
  Generator(const LogicGraph& graph, StlEmitter& emitter) : m_graph(graph), m_emitter(emitter) {
    for (std::size_t j = 0; j < graph.outputs.size(); ++j) {
      const std::vector<int>& pins = graph.outputs[j].pins;
      for (std::size_t k = 0; k < pins.size(); ++k) {
        m_positions.push_back(OutputPin{static_cast<int>(j), pins[k], k + 1 == pins.size()});
      }
    }
    m_firstItems.reserve(graph.fragments.size());
    for (const LogicFragment& fragment : graph.fragments) {
      const std::vector<LogicTree::Position> order = LogicPostOrder(fragment.tree);
      // An empty fragment gets a placeholder pair in place of a first item.
      m_firstItems.push_back(order.empty() ? LogicItem{-2, -2} : order.front()->value);
    }
    // Where each run of equal nets ends, the last position of each net and the last fragment
    // that starts with a reference to each net: the look-ahead tests become lookups.
    m_runEnd.assign(m_positions.size(), m_positions.size());
    // Walks backwards so that each position can copy the run end of its successor. For example,
    // nets [5, 5, 7] give m_runEnd [2, 2, 3].
    for (std::size_t p = m_positions.size(); p-- > 0;) {
      if (p + 1 < m_positions.size() && m_positions[p + 1].net == m_positions[p].net) m_runEnd[p] = m_runEnd[p + 1];
      else m_runEnd[p] = p + 1;
    }
    for (std::size_t p = 0; p < m_positions.size(); ++p) {
      // Later positions overwrite earlier ones, so each entry ends as the net's last position;
      // negative nets are not tracked.
      if (m_positions[p].net >= 0) LastOf(m_lastPosition, m_positions[p].net) = static_cast<long>(p);
    }
    for (std::size_t f = 0; f < m_firstItems.size(); ++f) {
      // As above, the highest fragment index wins for each referenced net.
      if (m_firstItems[f].kind == kLogicItemReference && m_firstItems[f].value >= 0) {
        LastOf(m_lastReference, m_firstItems[f].value) = static_cast<long>(f);
      }
    }
  }

  void Run() {
    // Each pass moves m_position or m_cursor forward, or throws. Because the fragments are finite
    // and running out throws, the loop always ends.
    while (m_position < m_positions.size()) {
      const OutputPin& at = m_positions[m_position];
      const int c = StoredPoint();
      // A pin on the rail needs no computed value, so its output is appended at once.
      if (at.net == 0) {
        Append(StlEmitter::kOutput, at.output);
        ++m_position;
      } else if (at.net == c) {
        // Uses m_cursor rather than m_cursor + 1, because fragment m_cursor is not written yet and
        // may still start with a reference to this point.
        ReadStored(Needed(c, m_cursor));
        ServeOutputs();
      } else {
        if (m_cursor >= m_graph.fragments.size()) throw ExceptionAnalyzeError_Stl_LinkMismatch();
        const LogicFragment& fragment = m_graph.fragments[m_cursor];
        const LogicItem& first = m_firstItems[m_cursor];
        const bool startsWell = first.kind == kLogicItemInput || (first.kind == kLogicItemReference && first.value == c);
        // The fragment must run exactly from the rail to this pin's net and start with an element
        // or a reference to the current stored point; otherwise the graph and the pin order
        // disagree.
        if (fragment.ends.size() != 2 || fragment.ends[0] != 0 || fragment.ends[1] != at.net || !startsWell) {
          throw ExceptionAnalyzeError_Stl_LinkMismatch();
        }
        WriteFragment(fragment);
        ++m_cursor;
      }
    }
  }

 private:
  void Append(int kind, int value) { m_emitter.operations.emplace_back(kind, value); }

  // The to-net of the top pair, but only when that pair is complete, meaning it starts at the
  // rail. Otherwise, including an empty list, the result is -1.
  static int PointOf(const std::vector<Value>& list) {
    if (list.empty() || list.back().first != 0) return -1;
    return list.back().second;
  }
  int StoredPoint() const { return PointOf(m_emitter.stored); }
  int ValuePoint() const { return PointOf(m_emitter.values); }

  // Grows the table on demand, filling with -1 meaning "none", and returns a writable entry.
  static long& LastOf(std::vector<long>& table, int net) {
    if (table.size() <= static_cast<std::size_t>(net)) table.resize(static_cast<std::size_t>(net) + 1, -1);
    return table[static_cast<std::size_t>(net)];
  }
  // Read-only counterpart of LastOf: -1 for a negative net or one beyond the table.
  static long Last(const std::vector<long>& table, int net) {
    return net >= 0 && static_cast<std::size_t>(net) < table.size() ? table[static_cast<std::size_t>(net)] : -1;
  }

  // Whether a position after the run being served now has the net.
  bool NeededLater(int net) const {
    if (net < 0 || m_position >= m_positions.size()) return false;
    // For example, with nets [5, 5, 7, 5] at position 0, the run ends at 2 and the last position
    // of 5 is 3, so net 5 is needed later.
    return Last(m_lastPosition, net) >= static_cast<long>(m_runEnd[m_position]);
  }

  // Whether a fragment from index `first` on starts with a reference to the net.
  bool ReferencedLater(std::size_t first, int net) const { return Last(m_lastReference, net) >= static_cast<long>(first); }

  bool Needed(int net, std::size_t firstFragment) const { return NeededLater(net) || ReferencedLater(firstFragment, net); }

  // LRD when the stored point is still needed, else LPP; either way its value is pushed.
  void ReadStored(bool needed) {
    // The stored value is copied onto the values before any pop, so LPP still pushes the value it
    // drops.
    if (m_emitter.stored.empty()) throw MakeLogicError(L"\r\n  Statement-list generation: no stored branch point");
    m_emitter.values.push_back(m_emitter.stored.back());
    if (needed) {
      Append(StlEmitter::kSystem, kSysUnitLrd);
    } else {
      Append(StlEmitter::kSystem, kSysUnitLpp);
      m_emitter.stored.pop_back();
    }
  }

  void WriteFragment(const LogicFragment& fragment) {
    // LPS and the serving of outputs happen only after items on the fragment's series spine, found
    // by a linear search of the spine.
    const std::vector<LogicTree::Position> spine = LogicSeriesSpine(fragment.tree);
    auto onSpine = [&](LogicTree::Position node) {
      for (LogicTree::Position s : spine) {
        if (s == node) return true;
      }
      return false;
    };
    std::vector<Value>& values = m_emitter.values;
    for (LogicTree::Position node : LogicPostOrder(fragment.tree)) {
      const LogicItem item = node->value;
      if (item.kind == kLogicItemReference) {
        // Only fragments after the one being written count here; the reference in the current
        // fragment is the one consuming the point now.
        ReadStored(Needed(StoredPoint(), m_cursor + 1));
        continue;
      }
      if (item.kind == kLogicItemConnection && item.value == kLogicSeries) {
        // For example, below (0,3) and top (3,5) combine into (0,5). The values must chain: the
        // top must start where the one below ends.
        Append(StlEmitter::kSystem, kSysUnitAnd);
        if (values.size() < 2) throw MakeLogicError(L"\r\n  Statement-list generation: AND without two values");
        const Value top = values.back();
        const Value below = values[values.size() - 2];
        if (top.first != below.second) throw MakeLogicError(L"\r\n  Statement-list generation: AND of unconnected values");
        values.pop_back();
        values.back() = Value{below.first, top.second};
      } else if (item.kind == kLogicItemConnection && item.value == kLogicParallel) {
        Append(StlEmitter::kSystem, kSysUnitOr);
        if (values.size() < 2) throw MakeLogicError(L"\r\n  Statement-list generation: OR without two values");
        // Parallel branches must span the same two nets. For example, both values must be (0,5),
        // and one copy remains.
        if (values.back() != values[values.size() - 2]) {
          throw MakeLogicError(L"\r\n  Statement-list generation: OR of values with other ends");
        }
        values.pop_back();
      } else if (item.kind == kLogicItemInput) {
        if (item.value < 0 || static_cast<std::size_t>(item.value) >= m_graph.inputs.size()) {
          throw MakeLogicError(L"\r\n  Statement-list generation: no such input node");
        }
        Append(StlEmitter::kInput, item.value);
        const std::vector<int>& pins = m_graph.inputs[static_cast<std::size_t>(item.value)].pins;
        const std::size_t n = pins.size();
        if (n < 2) throw MakeLogicError(L"\r\n  Statement-list generation: input node without pins");
        // A two-pin element turns into one value from its first pin to its second.
        if (n == 2) {
          values.emplace_back(pins[0], pins[1]);
        } else {
          // A box with n pins takes its n-1 inputs from the top n-1 values, which must share one
          // start and end at the input pins in order. For example, pins {3,4,9} with values
          // (0,3),(0,4) become (0,9).
          const std::size_t m = n - 1;
          if (values.size() < m) throw MakeLogicError(L"\r\n  Statement-list generation: box inputs missing");
          const std::size_t base = values.size() - m;
          const int start = values[base].first;
          for (std::size_t k = 0; k < m; ++k) {
            if (values[base + k].second != pins[k] || values[base + k].first != start) {
              throw MakeLogicError(L"\r\n  Statement-list generation: box inputs do not match");
            }
          }
          values.resize(base);
          values.emplace_back(start, pins[n - 1]);
        }
      } else {
        throw MakeLogicError(L"\r\n  Statement-list generation: logic item of an unknown kind");
      }
      if (!onSpine(node)) continue;
      // Stores the spine value with LPS only when a later pin or a later fragment's reference
      // still needs its net.
      const int v = ValuePoint();
      if (Needed(v, m_cursor + 1)) {
        if (values.empty()) throw MakeLogicError(L"\r\n  Statement-list generation: LPS without a value");
        Append(StlEmitter::kSystem, kSysUnitLps);
        m_emitter.stored.push_back(values.back());
      }
      ServeOutputs();
    }
  }

  // Passes the positions whose net is the current value point; an output is written when its
  // last pin is passed with one complete value per pin on top of the values, in pin order.
  void ServeOutputs() {
    // Pins whose nets are not yet complete values wait, because -1 matches no pin's net here.
    const int v = ValuePoint();
    if (v < 0) return;
    while (m_position < m_positions.size() && m_positions[m_position].net == v) {
      const OutputPin& at = m_positions[m_position];
      // Only the output's last pin writes the output. Earlier pins are passed, and their values
      // must still lie below on the stack.
      if (at.last) {
        const std::vector<int>& pins = m_graph.outputs[static_cast<std::size_t>(at.output)].pins;
        const std::vector<Value>& values = m_emitter.values;
        bool inPlace = values.size() >= pins.size();
        for (std::size_t k = 0; inPlace && k < pins.size(); ++k) {
          const Value& value = values[values.size() - pins.size() + k];
          inPlace = value.first == 0 && value.second == pins[k];
        }
        // Skipping the output would silently drop an instruction.
        if (!inPlace) throw ExceptionAnalyzeError_Stl_LinkMismatch();
        Append(StlEmitter::kOutput, at.output);
      }
      ++m_position;
    }
  }

  const LogicGraph& m_graph;
  StlEmitter& m_emitter;
  std::vector<OutputPin> m_positions;
  std::vector<LogicItem> m_firstItems;  // first post-order item of each fragment
  std::vector<std::size_t> m_runEnd;    // per position: the first position after its run
  std::vector<long> m_lastPosition;     // per net: its last position, -1 none
  std::vector<long> m_lastReference;    // per net: the last fragment starting with a reference to it
  std::size_t m_position = 0;
  std::size_t m_cursor = 0;
};

}  // namespace

void EmitStlOperations(const LogicGraph& graph, StlEmitter& emitter) {
  // Resets the emitter so that both stacks start empty and the program holds only this graph's
  // operations.
  emitter = StlEmitter{};
  Generator(graph, emitter).Run();
}

// Uses the converter's default library.
void GenerateStl(const LogicGraph& graph, std::vector<StlElement>& out) { GenerateStl(ConverterLibrary(), graph, out); }

void GenerateStl(const InstructionLibrary& library, const LogicGraph& graph, std::vector<StlElement>& out) {
  // out is emptied first, so after a throw it holds nothing.
  out.clear();
  StlEmitter emitter;
  EmitStlOperations(graph, emitter);

  std::vector<StlElement> units;
  units.reserve(emitter.operations.size());
  // System units get their library definition with variant 0, while input and output nodes are
  // copied as the StlElement part of the graph's nodes.
  for (const auto& [kind, value] : emitter.operations) {
    if (kind == StlEmitter::kSystem) {
      StlElement unit;
      unit.definition = SystemUnitIndex(library, value);
      unit.variant = 0;
      units.push_back(std::move(unit));
    } else if (kind == StlEmitter::kInput && value >= 0 && static_cast<std::size_t>(value) < graph.inputs.size()) {
      units.push_back(static_cast<const StlElement&>(graph.inputs[static_cast<std::size_t>(value)]));
    } else if (kind == StlEmitter::kOutput && value >= 0 && static_cast<std::size_t>(value) < graph.outputs.size()) {
      units.push_back(static_cast<const StlElement&>(graph.outputs[static_cast<std::size_t>(value)]));
    } else {
      throw MakeLogicError(L"\r\n  Statement-list generation: operation of an unknown kind");
    }
  }

  std::vector<StlElement> elements;
  elements.reserve(units.size());
  auto position = units.cbegin();
  // Only MatchInstructionPattern moves position, so the loop ends only because each successful
  // match consumes at least one unit.
  while (position != units.cend()) {
    if (!MatchInstructionPattern(library.UnitToStlRules, elements, position, units.cend())) {
      throw ExceptionAnalyzeError_Stl_ConvertElementError();
    }
  }
  out.swap(elements);
}

void FormatStlLines(std::vector<StlElement> elements, std::vector<StlLine>& lines) {
  FormatStlLines(ConverterLibrary(), std::move(elements), lines);
}

void FormatStlLines(const InstructionLibrary& library, std::vector<StlElement> elements, std::vector<StlLine>& lines) {
  std::vector<StlLine> result;
  result.reserve(elements.size());
  // elements is taken by value, so its operands and comments can be moved into the lines.
  for (StlElement& element : elements) {
    if (element.definition < 0 || static_cast<std::size_t>(element.definition) >= library.FunStlList.size()) {
      throw MakeLogicError(L"\r\n  Statement list: instruction definition outside the library");
    }
    const FunStlRecord& definition = library.FunStlList[static_cast<std::size_t>(element.definition)];
    if (element.operands.size() != definition.Operands.size()) {
      throw MakeLogicError(L"\r\n  Statement list: operand count differs from the instruction definition");
    }
    StlLine line;
    line.Mnemonic = definition.Name;
    line.Variant = element.variant;
    line.Operands = std::move(element.operands);
    line.Comments = std::move(element.comments);
    result.push_back(std::move(line));
  }
  // The result is built aside and swapped in, so lines stays unchanged when any element throws.
  lines.swap(result);
}

void ConvertToStl(Network& network) { ConvertToStl(ConverterLibrary(), network); }

void ConvertToStl(const InstructionLibrary& library, Network& network) {
  StlForm form = MakeStlForm(library, network);
  ApplyStlForm(form, network);
}

StlForm MakeStlForm(const InstructionLibrary& library, const Network& network) {
  // Only ladder networks are accepted; every other kind throws before any stage runs.
  if (network.Kind != kNetworkLad) throw MakeLogicError(L"\r\n  Conversion to statement list of a network that is not ladder");
  StlForm form;
  CellGrid grid;
  try {
    BuildCellGrid(library, network.Grid, grid);
  } catch (const ExceptionAnalyzeIgnore&) {
    form.Empty = true;
    return form;
  }
  LogicGraph graph;
  AnalyzeLadGrid(library, grid, graph);
  std::vector<StlElement> elements;
  GenerateStl(library, graph, elements);
  FormatStlLines(library, std::move(elements), form.Lines);
  return form;
}

void ApplyStlForm(StlForm& form, Network& network) noexcept {
  // Swapping leaves the network's previous lines in form.Lines, so nothing here allocates or
  // throws.
  network.Lines.swap(form.Lines);
  if (form.Empty) network.Grid = LadderGrid{};
  network.Kind = kNetworkStl;
}

}  // namespace Brenno
