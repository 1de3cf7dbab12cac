// Operands that a slot of an instruction definition takes, for tests that fill the operands of an
// instruction around the one they try: the first value address of the slot's format (the first of
// its address ranges where they limit that region), else its first pointer or address, else a
// constant of its range. Header only: the support library does not link the core.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/env/constant.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "platform/text_codec.h"

namespace testsupport {

inline std::wstring SampleSlotOperand(const Brenno::MemoryAreaManager& map, const Brenno::OperandDef& slot) {
  std::vector<Brenno::OperandCandidate> candidates;
  Brenno::CollectOperandCandidates(slot.Capacity, map, candidates);
  for (const auto& [flag, mark] : {std::pair{Brenno::kKindValue, L""}, std::pair{Brenno::kKindIndexed, L""},
                                   std::pair{Brenno::kKindPointer, L"*"}, std::pair{Brenno::kKindAddress, L"&"}}) {
    for (const Brenno::OperandCandidate& candidate : candidates) {
      if ((candidate.flags & flag) == 0) continue;
      std::wstring first, last;
      Brenno::DescribeAccessRange(*candidate.region, *candidate.access, first, last);
      Brenno::OperandWord word = 0;
      if (*mark != 0 || Brenno::ParseSlotAddress(first, map, slot, word)) return mark + first;
      const std::wstring admitted = Brenno::SlotAddressText(map, slot, first);
      if (!admitted.empty()) return admitted.substr(0, admitted.find_first_of(L" ,"));
    }
  }
  if ((Brenno::ParseOperandFormatFlags(slot.Capacity) & Brenno::kFormatConstant) != 0) {
    // A constant the slot takes, written as the type writes it (K1 where constants carry a
    // prefix).
    std::wstring text;
    Brenno::FormatConstantValue(slot.Const, map, slot.HasRange() ? static_cast<uint32_t>(slot.Ranges.front().Min) : 1u,
                                text);
    return text;
  }
  ADD_FAILURE() << "no operand fits the format " << platform::ToUtf8Lossy(slot.Capacity);
  return L"";
}

}  // namespace testsupport
