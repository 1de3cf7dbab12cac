// The networks of a program page with their history. An editing command never changes a
// network in place: it describes a replacement (at index i, these networks go, those come) and
// hands it to ApplyNetworkEdit; the log applies it and keeps it as one undo step. Undo and redo
// replay the steps backwards and forwards. The log moves whole networks and knows nothing of
// their content.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "core/program/network.h"
#include "core/program/stl_text_tags.h"

namespace Brenno {

// One replacement of a run of networks. Applied forward, as many networks as `Before` holds
// are taken out at Index (into the Before slots, which then hold exactly the networks removed)
// and copies of `After` are inserted there.
struct NetworkEditRecord {
  int Index = 0;
  std::vector<Network> Before;
  std::vector<Network> After;
};

// Applied in order; every step built by the editing commands holds exactly one record.
using NetworkUndoStep = std::vector<NetworkEditRecord>;

// What a page last put on the clipboard as a block of networks or ladder elements, as the page
// holds it. The block carries only what its operands show; the payload beside it names this copy
// (Id), and a paste whose payload names it takes these networks instead, so that each operand goes
// on naming what it named (operand_binding.h, clipboard_records.h).
struct KeptClipCopy {
  // The networks copied, or the ladder elements copied (their cells relative to the cursor), held
  // in one ladder network; as the page holds them once CatchUp has run.
  std::vector<Network> Networks;
  bool Elements = false;
  // Names this copy in the payload beside the block (0: none).
  uint64_t Id = 0;
  // The networks as they were copied, kept once the page's edits are about to rewrite them: a
  // paste into another unit takes every operand as the clipboard showed it. Absent while the
  // networks are still as copied.
  std::optional<std::vector<Network>> AsCopied;
  // The edits of the unit's variables made since the networks were last brought up to date, each
  // as the rewrite it makes of them, oldest first: an edit of the table leaves them here instead
  // of walking networks that may never be pasted.
  std::vector<std::function<void(std::vector<Network>&)>> Deferred;

  KeptClipCopy() = default;
  // A copy is made with the deferred rewrites made: they read the project it is kept in, which the
  // copy may outlive (a change of the PLC type copies the pages into a new project).
  KeptClipCopy(const KeptClipCopy& other);
  KeptClipCopy& operator=(const KeptClipCopy& other);
  KeptClipCopy(KeptClipCopy&&) = default;
  KeptClipCopy& operator=(KeptClipCopy&&) = default;
  ~KeptClipCopy() = default;

  bool Empty() const { return Networks.empty(); }
  // The networks as copied.
  const std::vector<Network>& Copied() const { return AsCopied ? *AsCopied : Networks; }
  // The networks, to be rewritten: they are kept as copied first.
  std::vector<Network>& ToRewrite();
  // Makes the deferred rewrites, oldest first.
  void CatchUp();
};

class NetworkUndoLog {
 public:
  // The page's current networks, in display order.
  std::vector<Network> Networks;
  // The history, oldest first.
  std::vector<NetworkUndoStep> Steps;
  // Steps currently applied; those at and after Position are the redo tail.
  int Position = 0;
  // Kept beside the history, so that every edit that rewrites the page's operands rewrites these
  // as well; not part of the page's content (neither stored nor compared).
  KeptClipCopy Clipped;
  // The lines the characters of the page's statement-list editors were shown for.
  StlTextOrigins TextOrigins;

  // Applies the step (its indices fixed up first), drops the redo tail and appends it. True.
  bool PushStep(NetworkUndoStep step);
  // Reverts the newest applied step; false when none is applied.
  bool Undo();
  // Applies the next step again; false when none is left.
  bool Redo();
  // Empties the history (position 0); the networks stay.
  void ClearHistory();

  void ApplyRecord(NetworkEditRecord& record);
  void RevertRecord(NetworkEditRecord& record);
};

// The record of a replacement (networks given as temporaries are moved in, not copied).
NetworkEditRecord MakeNetworkEditRecord(int index, std::vector<Network> before, std::vector<Network> after);
std::vector<Network> MakeSingleNetworkVector(const Network& network);
// Truncates or extends the vector to n; new networks are default networks (ladder, empty).
void ResizeNetworks(std::vector<Network>& networks, size_t n);
NetworkUndoStep MakeSingleRecordStep(NetworkEditRecord record);
// For each record s and each later record r with r.Index > s.Index:
// r.Index += s.After.size() - s.Before.size().
void FixUpStepIndices(NetworkUndoStep& step);
// One editing command: the record becomes one undo step. True.
bool ApplyNetworkEdit(NetworkUndoLog& log, NetworkEditRecord record);

// The networks of the page: the current ones, then those kept by every step of the history, each
// record's networks before and after it (a const log gives const networks).
template <class Log, class Visit>
void ForEachPageNetwork(Log& log, Visit visit) {
  for (auto& network : log.Networks) visit(network);
  for (auto& step : log.Steps) {
    for (auto& record : step) {
      for (auto& network : record.Before) visit(network);
      for (auto& network : record.After) visit(network);
    }
  }
}

// Every network the log holds, as the page's operands: those of the page, then those last put on
// the clipboard (brought up to date first, and kept as copied, where they may be rewritten) and the
// lines the characters of its statement-list editors were shown for.
template <class Log, class Visit>
void ForEachLoggedNetwork(Log& log, Visit visit) {
  ForEachPageNetwork(log, visit);
  if constexpr (std::is_const_v<Log>) {
    for (auto& network : log.Clipped.Networks) visit(network);
  } else {
    log.Clipped.CatchUp();
    for (auto& network : log.Clipped.ToRewrite()) visit(network);
  }
  visit(log.TextOrigins.Lines);
}

// Every network the log holds, and what the page put on the clipboard both as the page holds it
// and as copied, each as it is: for a rewrite that means the same in every unit and leaves the
// operands of the page's own variables alone (the pins of a call box name the variables of the
// subroutine it calls).
template <class Visit>
void ForEachNetworkOfAnyUnit(NetworkUndoLog& log, Visit visit) {
  ForEachPageNetwork(log, visit);
  for (Network& network : log.Clipped.Networks) visit(network);
  if (log.Clipped.AsCopied) {
    for (Network& network : *log.Clipped.AsCopied) visit(network);
  }
  visit(log.TextOrigins.Lines);
}

}  // namespace Brenno
