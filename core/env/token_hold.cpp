#include "core/env/token_hold.h"

#include "core/env/operand_binding.h"

namespace Brenno {

TokenHold DecideTokenHold(std::wstring_view token, const TokenEvidence& evidence, bool lineReads,
                          const std::function<bool()>& namesUsable) {
  if (evidence.Whole != nullptr) return TokenHold{TokenHold::Kept, *evidence.Whole};
  const std::wstring* shownHere = nullptr;
  for (const std::wstring* operand : evidence.InPlace) {
    if (operand == nullptr || !ShowsOperandText(*operand, token)) continue;
    if (shownHere != nullptr && *shownHere != *operand) {
      return TokenHold{TokenHold::Marked, MarkUnsureOperand(token)};
    }
    shownHere = operand;
  }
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
