#include "core/program/network_undo_log.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/env/exception_error.h"
#include "core/program/ladder_edit.h"
#include "core/program/program_block.h"
#include "core/program/stl_line.h"

namespace Brenno {

namespace {

// A record whose index or counts do not fit the list would tear networks out of the wrong
// place; the commands never build one, so meeting one is a logic error.
void CheckRemovable(const std::vector<Network>& networks, int index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) > networks.size() ||
      count > networks.size() - static_cast<size_t>(index)) {
    throw ExceptionLogicError();
  }
}

void InsertCopies(std::vector<Network>& networks, int index, const std::vector<Network>& inserted) {
  networks.insert(networks.begin() + index, inserted.begin(), inserted.end());
}

// Moves the networks from index on out of the list into the slots, as many as there are slots,
// and closes the gap once (the networks after it move up once, not once per network taken).
void TakeNetworks(std::vector<Network>& networks, int index, std::vector<Network>& slots) {
  CheckRemovable(networks, index, slots.size());
  const auto first = networks.begin() + index;
  const auto last = first + static_cast<std::ptrdiff_t>(slots.size());
  std::move(first, last, slots.begin());
  networks.erase(first, last);
}

}  // namespace

KeptClipCopy::KeptClipCopy(const KeptClipCopy& other)
    : Networks(other.Networks), Elements(other.Elements), Id(other.Id), AsCopied(other.AsCopied) {
  for (const auto& rewrite : other.Deferred) rewrite(ToRewrite());
}

KeptClipCopy& KeptClipCopy::operator=(const KeptClipCopy& other) {
  if (this != &other) *this = KeptClipCopy(other);
  return *this;
}

std::vector<Network>& KeptClipCopy::ToRewrite() {
  if (AsCopied || Networks.empty()) return Networks;
  // Kept with the global symbols as their addresses, which edits of the symbol table do not change
  // (a symbol stands for its address): the paste shows them by the names they have then. The
  // unit's own operands stay as they showed (no unit's table is read).
  AsCopied = Networks;
  for (Network& network : *AsCopied) {
    try {
      if (network.Kind == kNetworkStl) StlLinesToAddresses(kNoProgramUnit, network.Lines);
      if (network.Kind == kNetworkLad) ConvertLadderNetworkToAddresses(kNoProgramUnit, network.Grid);
    } catch (const ExceptionError&) {
      // a network the rewrite refuses is kept as it is
    }
  }
  return Networks;
}

void KeptClipCopy::CatchUp() {
  if (Deferred.empty()) return;
  // Taken out first: a rewrite that itself walks the page's log finds nothing left to make.
  const std::vector<std::function<void(std::vector<Network>&)>> deferred = std::move(Deferred);
  Deferred.clear();
  std::vector<Network>& networks = ToRewrite();
  for (const auto& rewrite : deferred) rewrite(networks);
}

void NetworkUndoLog::ApplyRecord(NetworkEditRecord& record) {
  TakeNetworks(Networks, record.Index, record.Before);
  InsertCopies(Networks, record.Index, record.After);
}

void NetworkUndoLog::RevertRecord(NetworkEditRecord& record) {
  TakeNetworks(Networks, record.Index, record.After);
  InsertCopies(Networks, record.Index, record.Before);
}

bool NetworkUndoLog::PushStep(NetworkUndoStep step) {
  FixUpStepIndices(step);
  for (NetworkEditRecord& record : step) ApplyRecord(record);
  Steps.erase(Steps.begin() + Position, Steps.end());
  Steps.push_back(std::move(step));
  ++Position;
  return true;
}

bool NetworkUndoLog::Undo() {
  if (Position <= 0) return false;
  --Position;
  NetworkUndoStep& step = Steps[static_cast<size_t>(Position)];
  for (auto record = step.rbegin(); record != step.rend(); ++record) RevertRecord(*record);
  return true;
}

bool NetworkUndoLog::Redo() {
  if (static_cast<size_t>(Position) >= Steps.size()) return false;
  NetworkUndoStep& step = Steps[static_cast<size_t>(Position)];
  ++Position;
  for (NetworkEditRecord& record : step) ApplyRecord(record);
  return true;
}

void NetworkUndoLog::ClearHistory() {
  Steps.clear();
  Position = 0;
}

NetworkEditRecord MakeNetworkEditRecord(int index, std::vector<Network> before, std::vector<Network> after) {
  return NetworkEditRecord{index, std::move(before), std::move(after)};
}

std::vector<Network> MakeSingleNetworkVector(const Network& network) { return std::vector<Network>{network}; }

void ResizeNetworks(std::vector<Network>& networks, size_t n) { networks.resize(n); }

NetworkUndoStep MakeSingleRecordStep(NetworkEditRecord record) {
  NetworkUndoStep step;
  step.push_back(std::move(record));
  return step;
}

void FixUpStepIndices(NetworkUndoStep& step) {
  for (size_t s = 0; s < step.size(); ++s) {
    for (size_t r = s + 1; r < step.size(); ++r) {
      if (step[r].Index > step[s].Index) {
        step[r].Index += static_cast<int>(step[s].After.size()) - static_cast<int>(step[s].Before.size());
      }
    }
  }
}

bool ApplyNetworkEdit(NetworkUndoLog& log, NetworkEditRecord record) {
  return log.PushStep(MakeSingleRecordStep(std::move(record)));
}

}  // namespace Brenno

