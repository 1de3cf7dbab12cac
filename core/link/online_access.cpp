/*
 * Joins the current project's online cache, meaning the last project of the installed environment,
 * to the PLC link. Reads take a snapshot judged by the environment's state, the tick and the
 * configured age limits, with negative limits counted as 0. The request ticks the read leaves in
 * the snapshot are then written back to the cache. Writes are checked against the cache, packed
 * into an operand word through the project's memory map, and started as link job threads.
 * Break-point writes go to a writer that can be replaced. LinkOnlineServices bundles these behind
 * OnlineServices and is installed as one static object.
 */
#include "core/link/online_access.h"

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/memory_area_manager.h"
#include "core/link/app_environment.h"
#include "core/link/monitor_write_jobs.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

Project* CurrentProjectOrNull() {
  AppEnvironment* environment = InstalledAppEnvironment();
  if (environment == nullptr || environment->ProjectList.empty()) return nullptr;
  return &environment->ProjectList.back();
}

// For example, a configured limit of -5 becomes 0 rather than wrapping to a huge unsigned value.
uint32_t NonNegative(int value) { return value < 0 ? 0u : static_cast<uint32_t>(value); }

// Whether the cache holds what the PLC answered: the monitor's port is open and the PLC has
// answered the attach.
bool ShowsPlcValues(const AppEnvironment& environment) {
  // Both must hold. The port is open, and AwaitingPlc is cleared once the attach has been
  // answered.
  return IsOnlineCommState(environment.CommState.load()) && !environment.AwaitingPlc.load();
}

}  // namespace

// Without an environment or project the snapshot is a default one. Otherwise the online flag is
// passed as judged, so an offline snapshot still carries the memory map and FxMode.
static OnlineCacheSnapshot TakeLinkSnapshot() {
  AppEnvironment* environment = InstalledAppEnvironment();
  Project* project = CurrentProjectOrNull();
  if (environment == nullptr || project == nullptr) return OnlineCacheSnapshot();
  return project->Online.TakeSnapshot(ShowsPlcValues(*environment), OnlineTickCount(),
                                      NonNegative(environment->Config.LinkTimeUpdateError),
                                      NonNegative(environment->Config.LinkTimeUpdateMark), &project->MemoryAreas,
                                      project->Instructions.FxMode);
}

static void StampLinkRequests(const OnlineCacheSnapshot& snapshot) {
  if (Project* project = CurrentProjectOrNull()) project->Online.StampRequests(snapshot);
}

bool ReadCachedDebugRecord(const OnlineCache& cache, DebugRecord& record) {
  AppEnvironment* environment = InstalledAppEnvironment();
  if (environment == nullptr || !ShowsPlcValues(*environment)) return false;
  // Passes true because ShowsPlcValues was just checked. The snapshot has no memory map and an
  // FxMode of 0.
  OnlineCacheSnapshot snapshot = cache.TakeSnapshot(true, OnlineTickCount(),
                                                    NonNegative(environment->Config.LinkTimeUpdateError),
                                                    NonNegative(environment->Config.LinkTimeUpdateMark), nullptr, 0);
  return ReadCachedDebugRecord(snapshot, record);
}

namespace {

// Guards the writer. Callers copy it under the lock and call the copy outside it, so a writer that
// calls SetDebugBreakPointWriter does not deadlock.
std::mutex g_writerMutex;
std::function<void(const DebugRecord&)> g_breakPointWriter;

}  // namespace

void SetDebugBreakPointWriter(std::function<void(const DebugRecord&)> writer) {
  std::lock_guard<std::mutex> lock(g_writerMutex);
  g_breakPointWriter = std::move(writer);
}

// Does nothing unless the cache shows PLC values. An installed writer takes the record in place of
// the job.
static void WriteLinkDebugBreakPoint(const DebugRecord& record) {
  AppEnvironment* environment = InstalledAppEnvironment();
  if (environment == nullptr || !ShowsPlcValues(*environment)) return;
  std::function<void(const DebugRecord&)> writer;
  {
    std::lock_guard<std::mutex> lock(g_writerMutex);
    writer = g_breakPointWriter;
  }
  if (writer) {
    writer(record);
    return;
  }
  // The record is copied into the job. The environment is captured by pointer, so it must outlive
  // the job thread.
  StartLinkJobThread([environment, record] { WriteBreakPointThreadProc(*environment, record); });
}

namespace {

// A snapshot of a cache judged by the installed environment; offline without one.
OnlineCacheSnapshot TakeInstalledSnapshot(const OnlineCache& cache) {
  AppEnvironment* environment = InstalledAppEnvironment();
  // Unlike TakeLinkSnapshot, this returns a default snapshot whenever the cache does not show PLC
  // values.
  if (environment == nullptr || !ShowsPlcValues(*environment)) return OnlineCacheSnapshot();
  const Project* project = CurrentProjectOrNull();
  return cache.TakeSnapshot(true, OnlineTickCount(), NonNegative(environment->Config.LinkTimeUpdateError),
                            NonNegative(environment->Config.LinkTimeUpdateMark),
                            project != nullptr ? &project->MemoryAreas : nullptr,
                            project != nullptr ? project->Instructions.FxMode : 0);
}

}  // namespace

bool ReadCachedRunState(OnlineCache& cache, uint8_t& out) {
  OnlineCacheSnapshot snapshot = TakeInstalledSnapshot(cache);
  const bool fresh = ReadCachedRunState(snapshot, out);
  // Written back whatever the read returned, so the ask is recorded even when the cached value was
  // stale.
  cache.StampRequests(snapshot);
  return fresh;
}

void ReadCachedDebugState(OnlineCache& cache, uint8_t& out) {
  OnlineCacheSnapshot snapshot = TakeInstalledSnapshot(cache);
  ReadCachedDebugState(snapshot, out);
  cache.StampRequests(snapshot);
}

namespace {

// The installed environment when it is online and has a project, else null.
AppEnvironment* OnlineEnvironment() {
  AppEnvironment* environment = InstalledAppEnvironment();
  if (environment == nullptr || CurrentProjectOrNull() == nullptr) return nullptr;
  return ShowsPlcValues(*environment) ? environment : nullptr;
}

// An operand the memory map cannot encode ends as false instead of an exception.
bool PackWord(const OperandFields& operand, OperandWord& word) {
  const Project* project = CurrentProjectOrNull();
  if (project == nullptr) return false;
  try {
    PackOperandWord(word, project->MemoryAreas, operand);
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

bool ParseValue(const std::wstring& text, int dataType, ConstantOperand& value) {
  const Project* project = CurrentProjectOrNull();
  // Types outside kDataTypeBit to kDataTypeReal are refused before parsing. Parse errors also end
  // as false.
  if (project == nullptr || dataType < kDataTypeBit || dataType > kDataTypeReal) return false;
  try {
    return ParseConstantOperand(value, project->MemoryAreas, dataType, text);
  } catch (const ExceptionError&) {
    return false;
  }
}

// Hands the job the pair {operand word, value}. The environment is captured by reference and must
// outlive the job.
void StartVariableWrite(AppEnvironment& environment, OperandWord word, uint32_t value) {
  std::vector<uint32_t> words{word, value};
  StartLinkJobThread([&environment, words = std::move(words)] { WriteVariableThreadProc(environment, words); });
}

}  // namespace

// The forced value sent is 0 for state 2 and 1 for any other state.
static bool WriteLinkForcedVariable(OnlineCache& cache, const OperandFields& operand, uint8_t state) {
  AppEnvironment* environment = OnlineEnvironment();
  // Only what the force images of slots 0 to 3 show may be forced: a bit, or an aligned double word
  // of slots 2 and 3.
  if (environment == nullptr || !IsForceWritableOperand(cache, operand)) return false;
  OperandWord word = 0;
  if (!PackWord(operand, word)) return false;
  std::vector<uint32_t> words{word, state == 2 ? 0u : 1u};
  StartLinkJobThread(
      [environment, words = std::move(words)] { WriteForcedVariableThreadProc(*environment, words); });
  return true;
}

static bool WriteLinkVariable(OnlineCache& cache, const OperandFields& operand, const std::wstring& text, int dataType) {
  AppEnvironment* environment = OnlineEnvironment();
  if (environment == nullptr) return false;
  // Operands that are not plain values skip the image checks and go through WriteOperandValue.
  if (operand.kind != kKindValue) return WriteOperandValue(operand, text, dataType);
  if (operand.byte < 0 || operand.width < kWidthBit || operand.width > kWidthDword) return false;
  const size_t cells = cache.ValueImageSize(operand.slot);
  // A bit occupies one byte of the image. For example, a double word at byte 6 needs an image of
  // at least 10 cells.
  const size_t bytes = operand.width == kWidthBit ? 1 : static_cast<size_t>(WidthBytes(operand.width));
  // The whole value must lie in the image the monitor shows.
  if (cells == 0 || static_cast<size_t>(operand.byte) + bytes > cells) return false;
  ConstantOperand value;
  // A constant with an index register (index not -1) is refused here, while WriteOperandValue
  // writes its value without the index.
  if (!ParseValue(text, dataType, value) || value.index != -1) return false;
  OperandWord word = 0;
  if (!PackWord(operand, word)) return false;
  StartVariableWrite(*environment, word, value.value);
  return true;
}

// Writes without checking the link state or the cache image; only an environment is required.
bool WriteOperandValue(const OperandFields& operand, const std::wstring& text, int dataType) {
  AppEnvironment* environment = InstalledAppEnvironment();
  if (environment == nullptr) return false;
  ConstantOperand value;
  if (!ParseValue(text, dataType, value)) return false;
  OperandWord word = 0;
  if (!PackWord(operand, word)) return false;
  StartVariableWrite(*environment, word, value.value);
  return true;
}

namespace {

// The services over the installed application environment and its current project.
class LinkOnlineServices final : public OnlineServices {
 public:
  OnlineCacheSnapshot TakeCurrentSnapshot() const override { return TakeLinkSnapshot(); }
  void StampCurrentRequests(const OnlineCacheSnapshot& snapshot) const override { StampLinkRequests(snapshot); }
  void WriteDebugBreakPoint(const DebugRecord& record) const override { WriteLinkDebugBreakPoint(record); }
  bool WriteForcedVariable(OnlineCache& cache, const OperandFields& operand, uint8_t state) const override {
    return WriteLinkForcedVariable(cache, operand, state);
  }
  bool WriteVariable(OnlineCache& cache, const OperandFields& operand, const std::wstring& text,
                     int dataType) const override {
    return WriteLinkVariable(cache, operand, text, dataType);
  }
};

}  // namespace

void InstallLinkOnlineServices() {
  // A function-local static, so the installed pointer stays valid for the program's life. Calling
  // again installs the same object.
  static const LinkOnlineServices services;
  InstallOnlineServices(&services);
}

}  // namespace Brenno
