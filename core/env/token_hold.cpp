#include "core/env/token_hold.h"

#include <algorithm>

#include "core/env/operand_binding.h"

namespace Brenno {

TokenHold DecideTokenHold(std::wstring_view token, const TokenEvidence& evidence, bool lineReads,
                          const std::function<bool()>& namesUsable) {
  if (evidence.Whole != nullptr) return TokenHold{TokenHold::Kept, *evidence.Whole};
  if (evidence.Untracked) return TokenHold{TokenHold::Marked, MarkForeignOperand(token, ForeignOrigin::Untracked)};
  const std::wstring* shownHere = nullptr;
  bool unsure = false;
  const auto inPlace = [&](const std::wstring* operand, bool onlySlot) {
    if (operand == nullptr || !ShowsOperandText(*operand, token)) return;
    // One whose origin was lost holds nothing to keep: written again, the token reads as written.
    if (const OperandBinding was = ReadOperandBinding(*operand);
        was.Kind == OperandBindingKind::Foreign && was.Origin == ForeignOrigin::Untracked) {
      return;
    }
    // Written anew where one refused until written again stood: what its refusal asks for.
    if (onlySlot && RefusedUntilWrittenAgain(*operand)) return;
    if (shownHere != nullptr && *shownHere != *operand) unsure = true;
    shownHere = operand;
  };
  for (const std::wstring* operand : evidence.InPlace) inPlace(operand, false);
  for (const std::wstring* operand : evidence.InSlot) {
    const bool ownCharacters =
        std::find(evidence.InPlace.begin(), evidence.InPlace.end(), operand) != evidence.InPlace.end();
    inPlace(operand, !ownCharacters);
  }
  if (unsure) return TokenHold{TokenHold::Marked, MarkUnsureOperand(token)};
  for (const auto& [operand, wasShown] : evidence.TakenFrom) {
    if (wasShown != token) continue;
    // Restored to what that operand showed: the operand, unless another one holds the token too.
    if ((shownHere != nullptr && *shownHere != *operand) || (shownHere == nullptr && evidence.TakenFrom.size() > 1)) {
      return TokenHold{TokenHold::Marked, MarkUnsureOperand(token)};
    }
    shownHere = operand;
  }
  if (shownHere != nullptr) return TokenHold{TokenHold::Kept, *shownHere};
  if (evidence.PieceOf != nullptr && !lineReads) {
    return TokenHold{TokenHold::Marked, MarkPieceOperand(token, evidence.PieceWasShown, *evidence.PieceOf)};
  }
  if (evidence.FromHeld != nullptr && !namesUsable()) {
    return TokenHold{TokenHold::Marked, MarkAlteredOperand(token, *evidence.FromHeld)};
  }
  return TokenHold{};
}

}  // namespace Brenno
