// Every operand slot of every instruction of the shipped types, tried at the ends of what it admits
// and one past them: the first and last address of each region and access of its format (bits,
// digit groups, words, pairs, indexed forms, pointers, addresses), the ends of its address ranges
// and of its constants. Typed as a statement-list line, typed into a ladder cell and compiled with
// Compile All, in English and in Chinese, each ends in an instruction that compiles or in a
// refusal that names the operand as typed, and no path ends the workbench. A refusal lists every
// address of the operand's spelling that the instruction takes there, whichever definition of its
// name takes it, and says why where its list holds the address typed. The lines of one type and
// language are tried in parts by instruction name; those of a part are compiled together, one
// network each, by one Compile All. A table of operands that are names (symbols, local variables,
// names the program does not know), index registers written with their digit, digit groups that
// end at an area's end and the IPv4 operand in hexadecimal goes through the same paths and a
// ladder page of the same networks, with the texts each says.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/compiler/compile_commands.h"
#include "core/compiler/instruction_words.h"
#include "core/convert/stl_analysis.h"
#include "core/env/constant.h"
#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/information_output.h"
#include "core/env/ip_address.h"
#include "core/env/language.h"
#include "core/env/number_text.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_painter.h"
#include "core/program/stl_line.h"
#include "core/program/stl_painter.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"
#include "support/slot_samples.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

// ---------------------------------------------------------------- the texts tried

// The address `steps` operand starts away from the one written (negative: before it), as the
// access writes it; empty where there is none to write (before the first number of the region).
std::wstring Neighbour(const MemoryRegion& region, const MemoryAccess& access, const std::wstring& text, int steps) {
  OperandAddress address;
  OperandFields fields;
  if (!ScanOperandText(text, address) || !ComputeOperandOffset(region, access, address, fields)) return {};
  const AccessShape shape = ShapeOfAccess(access);
  const int64_t step = shape == AccessShape::D || shape == AccessShape::E ? 8 * WidthBytes(access.Step) : 1;
  int64_t bit = 8 * static_cast<int64_t>(fields.byte) + fields.bit + steps * step;
  if (bit < 0) {
    // Before the region's first number: the number below it, where there is one (D3999 before the
    // D4000 of a region that starts there).
    if (shape == AccessShape::B || region.OffsetBegin == 0) return {};
    int32_t number = 0;
    if (!ParseIntText(region.OffsetBase, address.number, number)) return {};
    const int64_t units = shape == AccessShape::E ? WidthBytes(access.Step) / WidthBytes(access.Offset) : step;
    if (number - units < 0) return {};
    FormatIntText(region.OffsetBase, region.OffsetLength, L'0', static_cast<int32_t>(number - units), address.number);
    std::wstring before;
    PrintOperandAddress(address, before);
    return before;
  }
  fields.byte = static_cast<int32_t>(bit / 8);
  fields.bit = static_cast<int32_t>(bit % 8);
  OperandAddress moved;
  std::wstring printed;
  if (!BuildOperandAddress(fields, access, region, moved)) return {};
  moved.kind = address.kind;
  PrintOperandAddress(moved, printed);
  return printed;
}

// The first and last address of the access and one past each end.
std::vector<std::wstring> AccessEnds(const MemoryRegion& region, const MemoryAccess& access) {
  std::wstring first;
  std::wstring last;
  DescribeAccessRange(region, access, first, last);
  std::vector<std::wstring> ends{first, last, Neighbour(region, access, first, -1), Neighbour(region, access, last, 1)};
  std::erase(ends, std::wstring());
  return ends;
}

void AddOnce(std::vector<std::wstring>& texts, const std::wstring& text) {
  if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

// The texts tried in a slot: for every region and access of its format the ends of the access (in
// its widest digit groups) and one past them, as values, indexed values where the region takes
// index registers (Z1 and Z0), narrower digit groups that end at the area's last bit, pointers and
// addresses where the format admits them; the ends of the slot's
// address ranges and one past them, as bits and in the widest digit groups of the region's wider
// accesses; the ends of its constants and one past them.
std::vector<std::wstring> BoundaryTexts(const MemoryAreaManager& map, const OperandDef& slot) {
  std::vector<std::wstring> texts;
  std::vector<OperandCandidate> candidates;
  CollectOperandCandidates(slot.Capacity, map, candidates);
  for (const OperandCandidate& candidate : candidates) {
    const MemoryRegion& region = *candidate.region;
    const MemoryAccess& access = *candidate.access;
    const std::vector<std::wstring> ends = AccessEnds(region, access);
    if ((candidate.flags & kKindValue) != 0) {
      for (const std::wstring& end : ends) AddOnce(texts, end);
      // An index register on the ends where the slot takes one there, on the first where only the
      // region does; the first register of each kind with its digit (Z0), which the canonical form
      // writes without it.
      if ((candidate.flags & kKindIndexed) != 0) {
        for (const std::wstring& end : ends) {
          for (const wchar_t* index : {L"Z1", L"Z0"}) AddOnce(texts, end + index);
        }
      } else if ((region.Use & kKindIndexed) != 0) {
        for (const wchar_t* index : {L"V1", L"V0", L"Z0"}) AddOnce(texts, ends.front() + index);
      }
      // Fewer digit groups than a word or double word of bits reads, ending at the area's last
      // bit (K1Y374 of a word): the access still reads its whole width from the first bit.
      if (ShapeOfAccess(access) == AccessShape::C && region.GroupEnable != 0) {
        for (int groups = 1; groups < WidthBits(access.Width) / 4; ++groups) {
          OperandFields fields;
          fields.kind = kKindValue;
          fields.slot = region.Slot;
          fields.width = access.Width;
          const int64_t bit = 8 * region.Size() - 4 * groups;
          fields.byte = static_cast<int32_t>(bit / 8);
          fields.bit = static_cast<int32_t>(bit % 8);
          fields.group = groups - 1;
          OperandAddress address;
          std::wstring text;
          if (BuildOperandAddress(fields, access, region, address) && PrintOperandAddress(address, text)) {
            AddOnce(texts, text);
          }
        }
      }
      for (const AddressRange& range : slot.Addresses) {
        for (const std::wstring& end : {range.First, range.Last}) {
          OperandAddress address;
          if (!ScanOperandText(end, address) || address.prefix != region.Name + access.Name) continue;
          // The end as the access writes it: in its digit groups where it counts in them.
          if (ShapeOfAccess(access) == AccessShape::C && region.GroupEnable != 0) {
            address.groups = WidthBits(access.Width) / 4;
          }
          std::wstring written;
          if (!PrintOperandAddress(address, written)) continue;
          for (const int steps : {0, -1, 1}) AddOnce(texts, steps == 0 ? written : Neighbour(region, access, written, steps));
        }
      }
    }
    if ((candidate.flags & kKindPointer) != 0) {
      for (const std::wstring& end : ends) AddOnce(texts, L"*" + end);
    }
    if ((candidate.flags & kKindAddress) != 0) {
      for (const std::wstring& end : ends) AddOnce(texts, L"&" + end);
    }
  }
  const bool constants = (ParseOperandFormatFlags(slot.Capacity) & kFormatConstant) != 0;
  if (constants && slot.Const >= kDataTypeBit && slot.Const < kDataTypeReal) {
    std::vector<ValueRange> ranges = slot.Ranges;
    if (ranges.empty()) {
      ranges.push_back({IntegerTypeRangeTable[slot.Const].Minimum, IntegerTypeRangeTable[slot.Const].Maximum});
    }
    const std::wstring prefix = map.PrefixAutoBase == 10 ? std::wstring() : map.Prefix10;
    for (const ValueRange& range : ranges) {
      for (const int64_t value : {range.Min, range.Max, range.Min - 1, range.Max + 1}) {
        AddOnce(texts, prefix + std::to_wstring(value));
      }
    }
  }
  return texts;
}

// ---------------------------------------------------------------- the instructions tried

// One instruction with one operand at a boundary: its text, the operand tried and where it stands.
struct Probe {
  std::wstring name;     // the instruction's name
  std::wstring line;     // as typed: "NAME  A, B" for the statement list, "NAME A, B" for a cell
  std::wstring operand;  // the operand tried
  std::wstring place;    // the name, the operand's position and the other operands
};

std::wstring Joined(const std::wstring& name, const std::wstring& gap, const std::vector<std::wstring>& operands) {
  std::wstring text;
  JoinText(text, operands, L", ");
  return operands.empty() ? name : name + gap + text;
}

// The texts tried in a slot, worked out once per kind of slot.
class Boundaries {
 public:
  explicit Boundaries(const MemoryAreaManager& map) : map_(map) {}
  const std::vector<std::wstring>& Of(const OperandDef& slot) {
    for (const auto& [known, texts] : texts_) {
      if (known == slot) return texts;
    }
    texts_.emplace_back(slot, BoundaryTexts(map_, slot));
    return texts_.back().second;
  }

 private:
  const MemoryAreaManager& map_;
  std::vector<std::pair<OperandDef, std::vector<std::wstring>>> texts_;
};

// Whether the workbench reads the operand as a dotted IPv4 address: the first operand of the
// address definition, where it takes constants.
bool IsIpAddressSlot(int definition, std::size_t operand, const OperandDef& slot) {
  return definition == kIpAddressInstructionIndex && operand == 0 &&
         (ParseOperandFormatFlags(slot.Capacity) & kFormatConstant) != 0;
}

// The probes of a definition whose slots, in the order its instruction is written, are given: each
// slot at each of its boundaries, the other operands sampled.
class ProbeMaker {
 public:
  ProbeMaker(const InstructionLibrary& library, const MemoryAreaManager& map) : library_(library), map_(map), boundaries_(map) {}

  void Add(const std::wstring& name, const std::wstring& gap, const std::vector<const OperandDef*>& slots, int ipOperand,
           std::vector<Probe>& probes) {
    std::vector<std::wstring> samples;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      samples.push_back(static_cast<int>(k) == ipOperand ? L"192.168.1.5" : testsupport::SampleSlotOperand(map_, *slots[k]));
    }
    // Where nothing else of the instruction bears on an operand (its name has one definition, no
    // operand limits another), a slot is tried at a text once, in the first instruction that has
    // it: the paths read such an operand through its slot alone.
    const bool alone = !SharesName(name) && ipOperand < 0 &&
                       std::none_of(slots.begin(), slots.end(), [](const OperandDef* slot) { return slot->HasRelations(); });
    for (std::size_t j = 0; j < slots.size(); ++j) {
      if (static_cast<int>(j) == ipOperand) continue;
      for (const std::wstring& text : boundaries_.Of(*slots[j])) {
        if (alone && !tried_.insert({Signature(*slots[j]), text}).second) continue;
        std::vector<std::wstring> operands = samples;
        operands[j] = L"_";
        const std::wstring place = Joined(name, L" ", operands);
        operands[j] = text;
        probes.push_back({name, Joined(name, gap, operands), text, place});
      }
    }
  }

 private:
  bool SharesName(const std::wstring& name) const {
    const auto stl = std::count_if(library_.FunStlList.begin(), library_.FunStlList.end(),
                                   [&](const FunStlRecord& def) { return def.Name == name; });
    const auto lad = std::count_if(library_.FunLadList.begin(), library_.FunLadList.end(),
                                   [&](const FunLadRecord& def) { return def.Name == name; });
    return stl > 1 || lad > 1;
  }

  // What the paths read of a slot: everything but its name.
  static std::wstring Signature(const OperandDef& slot) {
    std::wstring key = slot.Capacity + L"|" + std::to_wstring(slot.Const) + L"|" + std::to_wstring(slot.Marker) + L"|" +
                       std::to_wstring(slot.InterruptRoutine) + L"|";
    for (const ValueRange& range : slot.Ranges) key += std::to_wstring(range.Min) + L"~" + std::to_wstring(range.Max) + L",";
    key += L"|";
    for (const AddressRange& range : slot.Addresses) key += range.First + L"~" + range.Last + L",";
    return key;
  }

  const InstructionLibrary& library_;
  const MemoryAreaManager& map_;
  Boundaries boundaries_;
  std::set<std::pair<std::wstring, std::wstring>> tried_;
};

std::vector<Probe> StatementListProbes(const InstructionLibrary& library, const MemoryAreaManager& map) {
  ProbeMaker maker(library, map);
  std::vector<Probe> probes;
  for (std::size_t d = 0; d < library.FunStlList.size(); ++d) {
    const FunStlRecord& def = library.FunStlList[d];
    std::vector<const OperandDef*> slots;
    int ipOperand = -1;
    for (const OperandDef& slot : def.Operands) {
      if (IsIpAddressSlot(static_cast<int>(d), slots.size(), slot)) ipOperand = static_cast<int>(slots.size());
      slots.push_back(&slot);
    }
    maker.Add(def.Name, L"  ", slots, ipOperand, probes);
  }
  return probes;
}

std::vector<Probe> LadderProbes(const InstructionLibrary& library, const MemoryAreaManager& map) {
  ProbeMaker maker(library, map);
  std::vector<Probe> probes;
  const std::size_t subroutines = static_cast<std::size_t>(std::max(library.SubroutineCount, 0));
  for (std::size_t d = 0; d + subroutines < library.FunLadList.size(); ++d) {
    const FunLadRecord& def = library.FunLadList[d];
    const std::vector<const OperandDef*> slots = LadSlotsInTypedOrder(library, def);
    const bool ipAddress = def.Name == kIpAddressElementName && !slots.empty() &&
                           (ParseOperandFormatFlags(slots.front()->Capacity) & kFormatConstant) != 0;
    maker.Add(def.Name, L" ", slots, ipAddress ? 0 : -1, probes);
  }
  return probes;
}

// The probes of one of `parts` parts: the instruction names in the order they come take turns,
// so that every probe of a name (of each of its definitions) is in the same part, where a
// refusal is compared with what the other probes of its instruction took.
std::vector<Probe> PartOf(const std::vector<Probe>& probes, int part, int parts) {
  std::map<std::wstring, int> partOfName;
  std::vector<Probe> kept;
  for (const Probe& probe : probes) {
    const auto [name, added] = partOfName.emplace(probe.name, static_cast<int>(partOfName.size()) % parts);
    if (name->second == part) kept.push_back(probe);
  }
  return kept;
}

// ---------------------------------------------------------------- what a refusal lists

// An address as a refusal's list is compared with it: its kind, its prefix and its number and bit
// part in its region's radix; digit groups and index registers aside.
struct Place {
  int kind = kKindValue;
  std::wstring prefix;
  int64_t number = 0;
  int64_t bit = -1;

  bool SameSpelling(const Place& other) const { return kind == other.kind && prefix == other.prefix; }
  bool NotAfter(const Place& other) const { return number < other.number || (number == other.number && bit <= other.bit); }
};

std::optional<Place> PlaceOf(const MemoryAreaManager& map, const std::wstring& text) {
  OperandAddress address;
  if (!ScanOperandText(text, address)) return std::nullopt;
  for (const MemoryRegion& region : map.Regions) {
    if (region.Area == kAreaConst) continue;
    for (const MemoryAccess& access : region.Accesses) {
      if (region.Name + access.Name != address.prefix) continue;
      Place place{address.kind == kKindIndexed ? kKindValue : address.kind, address.prefix};
      if (!ParseInt64Text(region.OffsetBase, address.number, place.number, TrailingText::Refused) ||
          (!address.bit.empty() && !ParseInt64Text(region.BitOffsetBase, address.bit, place.bit, TrailingText::Refused))) {
        return std::nullopt;
      }
      return place;
    }
  }
  return std::nullopt;
}

// The address ranges of the list a refusal names after the operand ("OUT D C256 (C0 ~ C255)") and
// whether a reason follows it.
struct Listed {
  std::vector<std::pair<Place, Place>> ranges;
  bool reason = false;
};

std::optional<Listed> ListOf(const MemoryAreaManager& map, const std::wstring& refusal, const std::wstring& operand) {
  const std::size_t named = refusal.find(L" " + operand + L" (");
  if (named == std::wstring::npos) return std::nullopt;
  const std::size_t open = named + operand.size() + 2;
  const std::size_t close = refusal.find(L')', open);
  if (close == std::wstring::npos) return std::nullopt;
  Listed listed;
  listed.reason = refusal.compare(close + 1, 1, L":") == 0 || refusal.compare(close + 1, 1, L"：") == 0;
  std::vector<std::wstring> pieces;
  SplitText(pieces, refusal.substr(open + 1, close - open - 1), L", ");
  for (const std::wstring& piece : pieces) {
    const std::size_t tilde = piece.find(L" ~ ");
    const auto first = PlaceOf(map, piece.substr(0, tilde));
    const auto last = PlaceOf(map, tilde == std::wstring::npos ? piece : piece.substr(tilde + 3));
    if (first && last) listed.ranges.emplace_back(*first, *last);
  }
  return listed;
}

bool Holds(const std::pair<Place, Place>& range, const Place& place) {
  return range.first.SameSpelling(place) && range.first.NotAfter(place) && place.NotAfter(range.second);
}

// The rule of the refusals, over the probes of one path with what that path said of each (empty:
// taken): a refusal lists every address of the operand's spelling that another probe of the same
// instruction and other operands had taken (whatever definition of the name took it), and a
// refusal whose list holds the very address typed says why it is refused.
void ExpectRefusalsListWhatIsTaken(const MemoryAreaManager& map, const std::vector<Probe>& probes,
                                   const std::vector<std::wstring>& said) {
  std::map<std::wstring, std::vector<std::wstring>> taken;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    if (said[i].empty()) taken[probes[i].place].push_back(probes[i].operand);
  }
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const std::optional<Place> typed = PlaceOf(map, probes[i].operand);
    if (said[i].empty() || !typed) continue;
    SCOPED_TRACE(U(probes[i].line));
    const std::optional<Listed> listed = ListOf(map, said[i], probes[i].operand);
    if (!listed) continue;
    const bool holds = std::any_of(listed->ranges.begin(), listed->ranges.end(),
                                   [&](const auto& range) { return Holds(range, *typed); });
    EXPECT_TRUE(!holds || listed->reason) << "lists what was typed without a reason: " << U(said[i]);
    for (const std::wstring& other : taken[probes[i].place]) {
      const std::optional<Place> place = PlaceOf(map, other);
      if (!place || !place->SameSpelling(*typed)) continue;
      EXPECT_TRUE(std::any_of(listed->ranges.begin(), listed->ranges.end(),
                              [&](const auto& range) { return Holds(range, *place); }))
          << U(other) << " is taken, but not listed: " << U(said[i]);
    }
  }
}

// ---------------------------------------------------------------- the paths

bool Marked(const ElementDisplay& display) {
  bool red = false;
  for (const auto* list : {&display.OperandId, &display.OperandIn, &display.OperandOut}) {
    for (const OperandDisplay& shown : *list) red |= testsupport::MarksError(shown.Runs);
  }
  return red;
}

struct OutputLines : InformationOutput {
  std::vector<std::wstring> lines;
  void AppendOutputLine(const std::wstring& line) override { lines.push_back(line); }
};

// The error lines of Compile All by network of the main program: "MAIN (OB1), NETWORK 12    Error : ...";
// a warning line ("    Warning : ...") names an operand that compiled.
std::map<int, std::wstring> NetworkErrors(const std::vector<std::wstring>& lines) {
  std::map<int, std::wstring> errors;
  const std::wstring warning = std::wstring(L"    ") + PickText(L"Warning", L"警告") + L" : ";
  for (const std::wstring& line : lines) {
    const std::size_t at = line.find(L", NETWORK ");
    if (at == std::wstring::npos || line.find(warning) != std::wstring::npos) continue;
    const int network = std::stoi(line.substr(at + 10));
    errors[network] += line;
  }
  return errors;
}

// Each shipped type in each language, the statement list and the ladder cells apart, and each of
// those in parts by instruction name: a test apiece, which the test's shards share out. The
// project of the type, with an interrupt routine INT1 for the routines named.
constexpr int kProbeParts = 3;

class BoundaryOperands : public ::testing::TestWithParam<std::tuple<std::string, int, int>> {
 protected:
  void SetUp() override {
    shipped_ = std::make_unique<testsupport::ShippedEnvironment>(std::get<0>(GetParam()), std::get<1>(GetParam()));
    CurrentProject().Program.FillDefaultProgramBlocks();
    CurrentProject().Program.AddInterrupt();
  }
  // This test's part of the probes.
  static std::vector<Probe> Part(const std::vector<Probe>& probes) {
    return PartOf(probes, std::get<2>(GetParam()), kProbeParts);
  }

 private:
  std::unique_ptr<testsupport::ShippedEnvironment> shipped_;
};

TEST_P(BoundaryOperands, StatementListLinesCompileOrAreRefusedNamingTheOperand) {
  Project& project = CurrentProject();
  const MemoryAreaManager& map = project.MemoryAreas;
  PageViewState page;
  OnlineCacheSnapshot offline;

  // Typed as statement list, each line is shown, its operand in red where it is refused; Compile
  // All of all the lines, one network each, refuses those lines and names their operand there.
  const std::vector<Probe> lines = Part(StatementListProbes(project.Instructions, map));
  std::vector<bool> red(lines.size());
  std::wstring text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(U(lines[i].line));
    StlLine line;
    ASSERT_TRUE(ParseStlLine(lines[i].line, line, page));
    StlLineView view;
    BuildStlLineView(line, page, offline, view);
    red[i] = testsupport::MarksError(view.Runs);
    text += L"NETWORK\r\n" + lines[i].line + L"\r\n";
  }
  ProgramPage& main = project.Program.GetProgramPage(0);
  project.Program.ViewMode = kViewModeStl;
  main.ViewState.ViewMode = kViewModeStl;
  main.LoadFromText(L"\r\n", text);
  ASSERT_EQ(main.Networks().size(), lines.size());
  OutputLines output;
  InstallInformationOutput(&output);
  CompileAllBlocks();
  InstallInformationOutput(nullptr);
  const std::map<int, std::wstring> errors = NetworkErrors(output.lines);
  std::vector<std::wstring> said(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(U(lines[i].line));
    const auto error = errors.find(static_cast<int>(i));
    if (!red[i]) {
      EXPECT_EQ(error, errors.end()) << U(error->second);
      continue;
    }
    ASSERT_NE(error, errors.end());
    said[i] = error->second;
    EXPECT_NE(said[i].find(L" " + lines[i].operand), std::wstring::npos) << U(said[i]);
  }
  ExpectRefusalsListWhatIsTaken(map, lines, said);
}

TEST_P(BoundaryOperands, LadderCellsShowWhatTheyRefuseNamingTheOperand) {
  Project& project = CurrentProject();
  const MemoryAreaManager& map = project.MemoryAreas;
  PageViewState page;
  OnlineCacheSnapshot offline;

  // Typed into a ladder cell: the element is placed with what the editor says of its operands,
  // which names the operand it shows in red, or says nothing and shows none in red.
  const std::vector<Probe> cells = Part(LadderProbes(project.Instructions, map));
  std::vector<std::wstring> explanations;
  for (const Probe& probe : cells) {
    SCOPED_TRACE(U(probe.line));
    EXPECT_EQ(U(ExplainRefusedElementText(probe.line, page)), "");
    LadElement element;
    ASSERT_TRUE(ParseLadElementText(probe.line, element, page));
    ASSERT_NE(LadElement::FindDefinition(element), nullptr);
    const std::wstring& explained = explanations.emplace_back(ExplainRefusedOperands(element, page));
    ElementDisplay display;
    BuildElementDisplay(element, page, offline, display);
    if (explained.empty()) {
      EXPECT_FALSE(Marked(display));
    } else {
      EXPECT_NE(explained.find(L" " + probe.operand), std::wstring::npos) << U(explained);
      EXPECT_TRUE(Marked(display)) << U(explained);
    }
  }
  ExpectRefusalsListWhatIsTaken(map, cells, explanations);
}

// ---------------------------------------------------------------- names and written forms

constexpr char kFx[] = "CPU-Feldrin-FX";
constexpr char kCm3[] = "CPU-Feldrin-CM3";

// One instruction typed in the statement list and in a ladder cell of the first subroutine, with
// the refusal Compile All gives for it (of the statement list and of the same networks in ladder)
// and the one placing the cell gives, where the instruction's names differ; null: it compiles.
struct WrittenCase {
  const char* type;
  int language;
  const wchar_t* line;
  const wchar_t* cell;
  const wchar_t* said;
  const wchar_t* cellSaid = nullptr;  // null: as `said`
};

const std::vector<WrittenCase>& WrittenCases() {
  constexpr int kEn = kLanguageEnglish;
  constexpr int kZh = kLanguageChinese;
  static const std::vector<WrittenCase> cases = {
      // An index register written with its digit is named as written, and why it is refused.
      {kFx, kEn, L"OUT  Y377Z0", L"OUT Y377Z0", L"OUT D Y377Z0 (Y000 ~ Y377): write Y377 (no index register here)"},
      {kFx, kEn, L"RST  C199Z0", L"RST C199Z0", L"RST D C199Z0 (C0 ~ C255): write C199 (no index register here)"},
      {kFx, kEn, L"LD  K1M8000Z0", L"LD K1M8000Z0",
       L"LD S K1M8000Z0 (M0 ~ M3071, M8000 ~ M8255): write M8000 (no digit groups, no index register here)"},
      {kFx, kEn, L"MOV  D0Z0, D10", L"MOV D0Z0, D10", nullptr},
      // Digit groups that end at the area's end: the word is read whole from the first bit.
      {kFx, kEn, L"MOV  D0, K1Y374", L"MOV D0, K1Y374",
       L"MOV D K1Y374 (K4Y000 ~ K4Y360): as a 16-bit operand, K1Y374 reaches Y400, past the end of Y000 ~ Y377"},
      {kFx, kEn, L"MOV  D0, K3S1012", L"MOV D0, K3S1012",
       L"MOV D K3S1012 (K4S0 ~ K4S1008): as a 16-bit operand, K3S1012 reaches S1024, past the end of S0 ~ S1023"},
      {kFx, kEn, L"DMOV  K4X360, D0", L"DMOV K4X360, D0",
       L"DMOV S K4X360 (K8X000 ~ K8X340): as a 32-bit operand, K4X360 reaches X400, past the end of X000 ~ X377"},
      {kFx, kZh, L"MOV  D0, K2M8248", L"MOV D0, K2M8248",
       L"MOV D K2M8248 (K4M0 ~ K4M3056, K4M8030 ~ K4M8044, K4M8070 ~ K4M8240)：作为 16 位操作数，K2M8248 延伸到 M8256，"
       L"超出 M8000 ~ M8255"},
      // Names: what a symbol stands for, or that a name stands for nothing.
      {kFx, kEn, L"LD  Sensor", L"LD Sensor",
       L"LD S Sensor (Sensor stands for X400, which is refused here; the operand takes X000 ~ X377)"},
      {kFx, kEn, L"LD  Door", L"LD Door", L"LD S Door (Door is no address of this PLC and no symbol)"},
      {kFx, kEn, L"MOV  K1, Valve", L"MOV K1, Valve", L"MOV D Valve (Valve is no address of this PLC and no symbol)"},
      {kFx, kEn, L"MOV  K1, #V", L"MOV K1, #V", L"MOV D #V (SBR_0 has no variable V)"},
      {kFx, kEn, L"LD  Start", L"LD Start", nullptr},
      {kFx, kZh, L"LD  Sensor", L"LD Sensor", L"LD S Sensor (Sensor 代表 X400，此处不接受；此操作数接受 X000 ~ X377)"},
      {kFx, kZh, L"MOV  K1, Valve", L"MOV K1, Valve", L"MOV D Valve (Valve 既不是此 PLC 的地址，也不是符号)"},
      {kFx, kZh, L"MOV  K1, #V", L"MOV K1, #V", L"MOV D #V (SBR_0 没有变量 V)"},
      // The IPv4 operand takes every constant its type takes, hexadecimal too.
      {kCm3, kEn, L"EXIO  16#FFFFFFFE, VB10", L"EXIO 16#FFFFFFFE, VB10", nullptr},
      {kCm3, kEn, L"EXIO  16#00000000, VB10", L"EXIO 16#00000000, VB10", nullptr},
      {kCm3, kEn, L"EXIO  16#FFFFFFFF, VB10", L"EXIO 16#FFFFFFFF, VB10", nullptr},
      {kCm3, kEn, L"EXIO  16#100000000, VB10", L"EXIO 16#100000000, VB10",
       L"EXIO IP 16#100000000 (16#00000000 ~ 16#FFFFFFFF)"},
      // An interrupt routine is written as its number; its name says so.
      {kCm3, kEn, L"ATCH  INT_1, 10", L"ATCH INT_1, 10",
       L"ATCH INT INT_1 (an interrupt routine is written as its number here: write 1)"},
      {kCm3, kEn, L"ATCH  int_1, 10", L"ATCH int_1, 10",
       L"ATCH INT int_1 (an interrupt routine is written as its number here: write 1)"},
      {kCm3, kEn, L"ATCH  INT_5, 10", L"ATCH INT_5, 10",
       L"ATCH INT INT_5 (the project has no interrupt routine INT_5)"},
      {kCm3, kZh, L"ATCH  INT_1, 10", L"ATCH INT_1, 10", L"ATCH INT INT_1 (此处中断程序以编号表示：应写作 1)"},
      {kCm3, kEn, L"ATCH  1, 10", L"ATCH 1, 10", nullptr},
      {kCm3, kEn, L"LD  #V", L"LD #V", L"LD bit #V (SBR_0 has no variable V)"},
      {kCm3, kEn, L"LD  #Zzz", L"LD #Zzz", L"LD bit #Zzz (SBR_0 has no variable Zzz)"},
      {kCm3, kEn, L"MOVW  1, inf", L"MOV_W 1, inf", L"MOVW OUT inf (inf is no address of this PLC and no symbol)",
       L"MOV_W OUT inf (inf is no address of this PLC and no symbol)"},
      // A word of the values no real holds, in a real slot: what it reads as.
      {kCm3, kEn, L"MOVR  inf, VD0", L"MOV_R inf, VD0",
       L"MOVR IN inf (-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN does not take",
       L"MOV_R IN inf (-3.4028235e+38 ~ 3.4028235e+38): inf reads as the real constant infinity, which IN does not "
       L"take"},
      {kCm3, kZh, L"MOVR  -inf, VD0", L"MOV_R -inf, VD0",
       L"MOVR IN -inf (-3.4028235e+38 ~ 3.4028235e+38)：-inf 读作实数常数负无穷大，IN 不接受它",
       L"MOV_R IN -inf (-3.4028235e+38 ~ 3.4028235e+38)：-inf 读作实数常数负无穷大，IN 不接受它"},
      // An address-of operand where the slot takes none: what it is, and what the slot takes as the
      // instruction uses it (written, read, or a timer of its own).
      {kCm3, kEn, L"MOVW  VW10, &VB0", L"MOV_W VW10, &VB0",
       L"MOVW OUT &VB0: &VB0 is the address of VB0; OUT takes a word to write to",
       L"MOV_W OUT &VB0: &VB0 is the address of VB0; OUT takes a word to write to"},
      {kCm3, kEn, L"INCB  VB1, &VB0", L"INC_B VB1, &VB0",
       L"INCB OUT &VB0: &VB0 is the address of VB0; OUT takes a byte to write to",
       L"INC_B OUT &VB0: &VB0 is the address of VB0; OUT takes a byte to write to"},
      {kCm3, kEn, L"INCB  &VB0, VB1", L"INC_B &VB0, VB1",
       L"INCB IN &VB0 (0 ~ 255): &VB0 is the address of VB0; IN takes a byte value, not an address",
       L"INC_B IN &VB0 (0 ~ 255): &VB0 is the address of VB0; IN takes a byte value, not an address"},
      {kCm3, kEn, L"TODR  &VB0", L"READ_RTC &VB0", L"TODR T &VB0: &VB0 is the address of VB0; T takes a byte to write to",
       L"READ_RTC T &VB0: &VB0 is the address of VB0; T takes a byte to write to"},
      {kCm3, kEn, L"TODW  &VB0", L"SET_RTC &VB0",
       L"TODW T &VB0: &VB0 is the address of VB0; T takes a byte value, not an address",
       L"SET_RTC T &VB0: &VB0 is the address of VB0; T takes a byte value, not an address"},
      {kCm3, kEn, L"TON  &VB0, 100", L"TON &VB0, 100", L"TON T &VB0: &VB0 is the address of VB0; T takes T32 ~ T63, T96 ~ T255"},
      {kCm3, kEn, L"MOVD  &VB0, VD4", L"MOV_DW &VB0, VD4", nullptr},
      {kCm3, kZh, L"INCB  VB1, &VB0", L"INC_B VB1, &VB0", L"INCB OUT &VB0：&VB0 是 VB0 的地址；OUT 接受要写入的字节",
       L"INC_B OUT &VB0：&VB0 是 VB0 的地址；OUT 接受要写入的字节"},
      {kCm3, kZh, L"MOVW  &VB0, VW10", L"MOV_W &VB0, VW10",
       L"MOVW IN &VB0 (16#0000 ~ 16#FFFF)：&VB0 是 VB0 的地址；IN 接受字数值，不接受地址",
       L"MOV_W IN &VB0 (16#0000 ~ 16#FFFF)：&VB0 是 VB0 的地址；IN 接受字数值，不接受地址"},
      {kCm3, kEn, L"MOVW  #Speed, VW0", L"MOV_W #Speed, VW0", L"MOVW IN #Speed (#Speed is a DINT; MOVW takes a word here)",
       L"MOV_W IN #Speed (#Speed is a DINT; MOV_W takes a word here)"},
      {kCm3, kEn, L"LD  #Flag", L"LD #Flag", nullptr},
      {kCm3, kEn, L"LD  #Speed", L"LD #Speed", L"LD bit #Speed (#Speed is a DINT; LD takes a bit here)"},
      {kCm3, kEn, L"LDW>=  VW0, Door", L"LDW>= VW0, Door", L"LDW>= IN2 Door (Door is no address of this PLC and no symbol)"},
      {kCm3, kEn, L"LD  Pump2", L"LD Pump2", L"LD bit Pump2 (Pump2 stands for Q0.0, which another symbol has as well)"},
      {kCm3, kEn, L"LD  Word1", L"LD Word1",
       L"LD bit Word1 (Word1 stands for I0.0, which the symbol table does not take for a WORD)"},
      {kCm3, kEn, L"MOVB  Level, VB0", L"MOV_B Level, VB0",
       L"MOVB IN Level (Level stands for VW0, which is refused here; the operand takes VB0 ~ VB10239)",
       L"MOV_B IN Level (Level stands for VW0, which is refused here; the operand takes VB0 ~ VB10239)"},
      {kCm3, kZh, L"LD  #Zzz", L"LD #Zzz", L"LD bit #Zzz (SBR_0 没有变量 Zzz)"},
      {kCm3, kZh, L"MOVW  #Speed, VW0", L"MOV_W #Speed, VW0", L"MOVW IN #Speed (#Speed 是 DINT 类型；MOVW 此处接受字)",
       L"MOV_W IN #Speed (#Speed 是 DINT 类型；MOV_W 此处接受字)"},
      {kCm3, kZh, L"LD  Pump2", L"LD Pump2", L"LD bit Pump2 (Pump2 代表 Q0.0，另一个符号也使用此地址)"},
      {kCm3, kZh, L"LD  Word1", L"LD Word1", L"LD bit Word1 (Word1 代表 I0.0，符号表不接受它作为 WORD 的地址)"},
  };
  return cases;
}

// The symbols and local variables the cases name: FX Sensor at X400, which no FX bit is, and Start
// at X000; CM3 Pump and Pump2 both at Q0.0, Word1 a WORD at the bit I0.0, Level at VW0, and the
// first subroutine's variables Speed (DINT) and Flag (BOOL).
void AddNamedOperands(Project& project, int subroutine) {
  struct Symbol {
    const wchar_t* name;
    const wchar_t* address;
    int type;
  };
  const bool fx = project.MemoryAreas.FxMode != 0;
  const std::vector<Symbol> symbols =
      fx ? std::vector<Symbol>{{L"Sensor", L"X400", kDataTypeBit}, {L"Start", L"X000", kDataTypeBit}}
         : std::vector<Symbol>{{L"Pump", L"Q0.0", kDataTypeBit},
                               {L"Pump2", L"Q0.0", kDataTypeBit},
                               {L"Word1", L"I0.0", kDataTypeWord},
                               {L"Level", L"VW0", kDataTypeInt}};
  FillDefaultSymbolTables(project.Symbols);
  const int page = project.Symbols.Working.begin()->first;
  for (std::size_t row = 0; row < symbols.size(); ++row) {
    const int at = static_cast<int>(row);
    ASSERT_TRUE(SetSymbolEntryName(project.Symbols, page, at, symbols[row].name));
    ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, page, at, symbols[row].address));
    SetSymbolEntryType(project.Symbols, page, at, symbols[row].type);
  }
  if (fx) return;
  VarEntry speed = MakeAreaVarEntry(kVarAreaIn);
  speed.Name = L"Speed";
  speed.Type = kDataTypeDint;
  VarEntry flag = MakeAreaVarEntry(kVarAreaIn);
  flag.Name = L"Flag";
  project.Program.GetProgramPage(subroutine).LocalVars = {speed, flag};
  NormalizeLocalVarTable(project.Program, subroutine, project.Symbols);
}

// The line as a rung that converts to ladder: a contact followed by a coil, anything else fed by
// the contact that is always closed.
std::wstring RungOf(const std::wstring& line, bool fx) {
  if (line.rfind(L"LD ", 0) == 0) return line + (fx ? L"\r\nOUT  Y001\r\n" : L"\r\n=  Q0.1\r\n");
  return (fx ? L"LD  M8000\r\n" : L"LD  SM0.0\r\n") + line + L"\r\n";
}

// The refusal of each network of the page in Compile All's error lines, without its heading.
std::map<int, std::wstring> PageRefusals(const std::vector<std::wstring>& lines, const std::wstring& page) {
  std::map<int, std::wstring> refusals;
  for (const auto& [network, error] : NetworkErrors(lines)) {
    const std::size_t detail = error.rfind(L"\r\n  ");
    if (error.find(page + L" (") != std::wstring::npos && detail != std::wstring::npos) {
      refusals[network] = error.substr(detail + 4);
    }
  }
  return refusals;
}

TEST(WrittenOperands, AgreeAndSayWhyOnEveryPath) {
  std::vector<WrittenCase> cases = WrittenCases();
  std::stable_sort(cases.begin(), cases.end(), [](const WrittenCase& a, const WrittenCase& b) {
    return std::pair(std::string(a.type), a.language) < std::pair(std::string(b.type), b.language);
  });
  for (auto first = cases.begin(); first != cases.end();) {
    const auto last = std::find_if(first, cases.end(), [&](const WrittenCase& c) {
      return std::string(c.type) != first->type || c.language != first->language;
    });
    SCOPED_TRACE(std::string(first->type) + (first->language == kLanguageChinese ? " Chinese" : " English"));
    testsupport::ShippedEnvironment shipped(first->type, first->language);
    Project& project = CurrentProject();
    project.Program.FillDefaultProgramBlocks();
    project.Program.AddInterrupt();  // INT_1; INT_5 is none of the project's
    ASSERT_FALSE(project.Program.SubroutineTable.Working.empty());
    const int key = project.Program.SubroutineTable.Working.begin()->first;
    ASSERT_NO_FATAL_FAILURE(AddNamedOperands(project, key));
    ProgramPage& page = project.Program.GetProgramPage(key);
    const std::wstring pageName = project.Program.GetBlockName(key);
    page.ViewState.PageId = key;
    const PageViewState& state = page.ViewState;
    OnlineCacheSnapshot offline;

    // Typed: the line is red where the cell is, and placing the cell names each operand it shows in
    // red as the case says.
    std::wstring text;
    for (auto c = first; c != last; ++c) {
      SCOPED_TRACE(U(c->line));
      StlLine line;
      ASSERT_TRUE(ParseStlLine(c->line, line, state));
      StlLineView view;
      BuildStlLineView(line, state, offline, view);
      EXPECT_EQ(testsupport::MarksError(view.Runs), c->said != nullptr);
      text += L"NETWORK\r\n" + RungOf(c->line, project.MemoryAreas.FxMode != 0);
      LadElement element;
      ASSERT_TRUE(ParseLadElementText(c->cell, element, state));
      ElementDisplay display;
      BuildElementDisplay(element, state, offline, display);
      EXPECT_EQ(Marked(display), c->said != nullptr);
      const std::wstring said = ExplainRefusedOperands(element, state);
      const std::size_t named = said.find(L"\n    ");
      EXPECT_EQ(U(named == std::wstring::npos ? said : said.substr(named + 5)),
                c->said == nullptr ? "" : U(c->cellSaid != nullptr ? c->cellSaid : c->said));
    }

    // Compiled: the statement list, then the same networks as ladder where they convert.
    project.Program.ViewMode = kViewModeStl;
    page.ViewState.ViewMode = kViewModeStl;
    page.LoadFromText(L"\r\n", text);
    const std::size_t count = static_cast<std::size_t>(last - first);
    ASSERT_EQ(page.Networks().size(), count);
    for (const bool ladder : {false, true}) {
      SCOPED_TRACE(ladder ? "ladder" : "statement list");
      std::vector<bool> converted(count, !ladder);
      if (ladder) {
        for (std::size_t i = 0; i < count; ++i) {
          try {
            ConvertToLad(page.UndoLog.Networks[i]);
            converted[i] = true;
          } catch (const ExceptionError&) {
            // checked in the statement list
          }
        }
        EXPECT_GT(std::count(converted.begin(), converted.end(), true), 0);
        project.Program.ViewMode = kViewModeLad;
        page.ViewState.ViewMode = kViewModeLad;
      }
      OutputLines output;
      InstallInformationOutput(&output);
      CompileAllBlocks();
      InstallInformationOutput(nullptr);
      const std::map<int, std::wstring> refusals = PageRefusals(output.lines, pageName);
      for (std::size_t i = 0; i < count; ++i) {
        const WrittenCase& c = first[static_cast<std::ptrdiff_t>(i)];
        if (!converted[i]) continue;
        SCOPED_TRACE(U(c.line));
        const auto refused = refusals.find(static_cast<int>(i));
        EXPECT_EQ(refused == refusals.end() ? "" : U(refused->second), c.said == nullptr ? "" : U(c.said));
      }
    }
    first = last;
  }
}

// The IPv4 operand in hexadecimal compiles to the words of its decimal and dotted forms; the
// operand editor of the ladder box takes each form as well.
TEST(WrittenOperands, AnIpv4AddressCompilesAlikeInEveryForm) {
  testsupport::ShippedEnvironment shipped(kCm3, kLanguageEnglish);
  Project& project = CurrentProject();
  project.Program.FillDefaultProgramBlocks();
  std::vector<std::vector<uint32_t>> images;
  for (const wchar_t* address : {L"192.168.1.5", L"3232235781", L"16#C0A80105"}) {
    SCOPED_TRACE(U(address));
    LadderGrid grid;
    PageViewState state;
    ASSERT_TRUE(ParseLadElementText(L"EXIO 10.0.0.1, VB10", grid.Elements.emplace_back(), state));
    state.OperandEditor.Column = grid.Elements[0].Column;
    state.OperandEditor.Row = grid.Elements[0].Row;
    state.OperandEditor.InIndex = 0;
    EXPECT_TRUE(ApplyLadderOperandEdit(grid, state, address));
    const std::wstring& edited = grid.Elements[0].OperandIn[0].Text;
    EXPECT_EQ(U(edited), address[2] == L'#' ? U(address) : "192.168.1.5");
    EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"16#1C0A80105"));
    ProgramPage& main = project.Program.GetProgramPage(0);
    project.Program.ViewMode = kViewModeStl;
    main.ViewState.ViewMode = kViewModeStl;
    std::wstring text = L"NETWORK\r\nEXIO  " + std::wstring(address) + L", VB10\r\n";
    main.LoadFromText(L"\r\n", text);
    BinaryImage image;
    CompileReport report(false);
    EncodeProgramBlocks(report, image);
    EXPECT_EQ(report.ErrorCount, 0);
    EXPECT_EQ(image.ProgramConsts, std::vector<uint32_t>{0xC0A80105u});
    images.push_back(image.ProgramInstructions[0]);
  }
  EXPECT_EQ(images[1], images[0]);
  EXPECT_EQ(images[2], images[0]);
}

INSTANTIATE_TEST_SUITE_P(Catalog, BoundaryOperands,
                         ::testing::Combine(::testing::ValuesIn(testsupport::ShippedTypeNames()),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese),
                                            ::testing::Range(0, kProbeParts)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, int, int>>& info) {
                           const ::testing::TestParamInfo<std::string> type(std::get<0>(info.param), info.index);
                           return testsupport::ShippedTypeTestName(type) +
                                  (std::get<1>(info.param) == kLanguageChinese ? "_Chinese" : "_English") + "_Part" +
                                  std::to_string(std::get<2>(info.param));
                         });

}  // namespace
}  // namespace Brenno
