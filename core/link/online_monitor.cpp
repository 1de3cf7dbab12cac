/*
 * Runs the online monitor's worker thread. It enters the online state and attaches the PLC. It
 * then compares the CRC16 stamps of the compiled data, system and program images with those stored
 * in the PLC, and polls whatever windows asked for, writing values and update ticks into the
 * current project's OnlineCache. After EnterOnline the worker holds env.PortLock. It lets go of
 * the lock around every user-interface call and at each yield, where it waits on the monitor event
 * for the pause or a stop signal and then takes the stop request. A second thread sends the
 * monitor tick to the main frame while online. OnlineMonitor allows one worker at a time and
 * serves that worker's waiting user-interface calls while joining it.
 */
#include "core/link/online_monitor.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <string>
#include <utility>

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_word.h"
#include "core/link/comm_state.h"
#include "core/link/link_commands.h"
#include "core/link/link_request.h"
#include "core/link/monitor_ui.h"
#include "core/program/online_cache.h"
#include "core/project/project.h"
#include "platform/crc16.h"

namespace Brenno {

namespace {

// Slot 7 holds the PLC's stamps and its diagnosis.
constexpr int kSystemSlot = 7;
// The PLC's stamps are read as the double words at bytes 20 and 24 of the system slot; six of
// their eight bytes are used.
constexpr int kStampByte = 20;
// Controller diagnosis: three double words at bytes 8 to 19.
constexpr int kControllerByte = 8;
// Module diagnosis: 12 bytes per module from here. Module 6 starts at 0x80 + 72 = 0xC8.
constexpr int kModuleByte = 0x80;
constexpr int kModuleCount = 7;
constexpr size_t kRequestedCount = OnlineCacheData::kRequestedVariableCount;

Project& MonitoredProject(AppEnvironment& env) {
  // A poll with no project is a logic error rather than a silent skip.
  if (env.ProjectList.empty()) throw ExceptionLogicError();
  return env.ProjectList.back();
}

uint32_t ClampedToUnsigned(int value) { return value < 0 ? 0u : static_cast<uint32_t>(value); }

// Whether a window asked for a value within LinkTimeUpdateMark; a request tick of 0 was never
// stamped.
bool Requested(uint32_t requestTick, uint32_t now, uint32_t mark) {
  // Unsigned subtraction survives the tick wrapping round. For example, a request at 0xFFFFFFF0
  // seen at now = 5 is 21 ticks old. A mark of 0 makes nothing requested.
  return requestTick != 0 && static_cast<uint32_t>(now - requestTick) < mark;
}

// A hidden task for one read.
struct ReadTask : LinkTask {
  // Hidden, so the progress bar and the output pane are left alone. Its range of 0 to 1 is never
  // shown.
  ReadTask(const wchar_t* english, const wchar_t* chinese) : LinkTask(false, PickText(english, chinese)) {
    StartPercent = 0;
    EndPercent = 1;
  }
};

// Runs a call of the user interface with the port lock released, and takes the lock again
// (after any job that took the port meanwhile has handed it back).
template <class Call>
void WithPortReleased(AppEnvironment& env, Call&& call) {
  // The caller must hold the lock. The destructor takes it back even when the call throws, so the
  // worker never leaves here without it.
  env.PortLock.unlock();
  struct Relock {
    AppEnvironment& env;
    ~Relock() { env.PortLock.lock(); }
  } relock{env};
  call();
}

// The operand word of the double word at a byte of a slot.
OperandWord DoubleWordAt(const MemoryAreaManager& map, int slot, int byte) {
  OperandFields fields;
  fields.kind = kKindValue;
  fields.slot = slot;
  fields.width = kWidthDword;
  fields.byte = byte;
  OperandWord word = 0;
  PackOperandWord(word, map, fields);
  return word;
}

std::vector<uint8_t> ReadDoubleWordBytes(AppEnvironment& env, const std::vector<int>& bytes) {
  // Every address is a double word of the system slot. The reply bytes come back in the order of
  // `bytes`, four per address.
  const MemoryAreaManager& map = MonitoredProject(env).MemoryAreas;
  std::vector<uint32_t> words;
  for (int byte : bytes) words.push_back(DoubleWordAt(map, kSystemSlot, byte));
  ReadTask task(L"Read Variable", L"读变量");
  CmdReadVariables(env, task, env.Link, words);
  return WordsToBytes(words);
}

// One operand word per 4 bytes of a frame, and at least one. For example, a frame of 64 bytes
// allows 16 words per read, and a frame of 3 bytes allows 1.
size_t RequestCapacity(const AppEnvironment& env) {
  return static_cast<size_t>(std::max(1, CurrentFrameSize(env) / 4));
}

// The compiler is copied out under this lock and run without it.
std::mutex g_compilerMutex;
ImageCompiler g_compiler;

// Written by the monitor thread, read by ReadDiagnosisData on any thread.
std::mutex g_diagnosisMutex;
DiagnosisData g_diagnosis;

}  // namespace

// ---------------------------------------------------------------- image stamps

void SetImageCompiler(ImageCompiler compiler) {
  std::lock_guard<std::mutex> lock(g_compilerMutex);
  g_compiler = std::move(compiler);
}

// Image 0 is the data pages. Image 1 is the system pages. Image 2 is the constants, then the
// argument pages, then the instruction pages. Pages are taken in the containers' iteration order,
// and the images are cleared first.
void FillImageBytes(const CompiledImagePages& pages, std::array<std::vector<uint8_t>, 3>& images) {
  for (std::vector<uint8_t>& image : images) image.clear();
  const auto appendWords = [](std::vector<uint8_t>& out, const std::vector<uint32_t>& words) {
    const std::vector<uint8_t> bytes = WordsToBytes(words);
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  for (const auto& [key, words] : pages.DataPages) appendWords(images[0], words);
  for (const auto& [key, bytes] : pages.SystemPages) images[1].insert(images[1].end(), bytes.begin(), bytes.end());
  appendWords(images[2], pages.Constants);
  for (const auto& [key, words] : pages.ArgumentPages) appendWords(images[2], words);
  for (const auto& [key, words] : pages.InstructionPages) appendWords(images[2], words);
}

// Two bytes per image, low byte first. For example, a CRC of 0x1234 gives 0x34, 0x12. Bytes 0 and
// 1 are data, 2 and 3 are system, 4 and 5 are program.
std::array<uint8_t, 6> ComputeStampBytes(const std::array<std::vector<uint8_t>, 3>& images) {
  std::array<uint8_t, 6> stamps{};
  for (size_t i = 0; i < images.size(); ++i) {
    const uint16_t crc = platform::Crc16Modbus(images[i].data(), images[i].size());
    stamps[2 * i] = static_cast<uint8_t>(crc & 0xFF);
    stamps[2 * i + 1] = static_cast<uint8_t>(crc >> 8);
  }
  return stamps;
}

bool ComputeImageStamps(AppEnvironment& env) {
  // Cleared first, so a failed compile leaves no images, while ImageStamps keeps its earlier
  // value.
  for (std::vector<uint8_t>& image : env.CompiledImages) image.clear();
  try {
    ImageCompiler compiler;
    {
      std::lock_guard<std::mutex> lock(g_compilerMutex);
      compiler = g_compiler;
    }
    // With no compiler installed, the failure is shown like a compile error and the connection
    // goes no further.
    if (!compiler) throw ExceptionLogicError();
    CompiledImagePages pages;
    compiler(env, pages);
    std::array<std::vector<uint8_t>, 3> images;
    FillImageBytes(pages, images);
    env.ImageStamps = ComputeStampBytes(images);
    env.CompiledImages = std::move(images);
    return true;
  } catch (const ExceptionError& error) {
    MonitorShowError(error.Message());
    return false;
  }
}

const wchar_t* ImageStampQuestion(bool data, bool system, bool program) {
  struct Question {
    const wchar_t* English;
    const wchar_t* Chinese;
  };
  // By the blocks that differ: the data block 4, the system block 2, the program block 1.
  static constexpr Question kQuestions[8] = {
      {L"", L""},
      {L"The program block in the PLC differs from that of the project. Continue connecting?",
       L"程序块上下版本不一致，是否继续连线？"},
      {L"The system block in the PLC differs from that of the project. Continue connecting?",
       L"系统块上下版本不一致，是否继续连线？"},
      {L"The system block and program block in the PLC differ from those of the project. Continue connecting?",
       L"系统块和程序块上下版本不一致，是否继续连线？"},
      {L"The data block in the PLC differs from that of the project. Continue connecting?",
       L"数据块上下版本不一致，是否继续连线？"},
      {L"The data block and program block in the PLC differ from those of the project. Continue connecting?",
       L"数据块和程序块上下版本不一致，是否继续连线？"},
      {L"The data block and system block in the PLC differ from those of the project. Continue connecting?",
       L"数据块、系统块上下版本不一致，是否继续连线？"},
      {L"The data block, system block and program block in the PLC all differ from those of the project. "
       L"Continue connecting?",
       L"数据块、系统块和程序块上下版本都不一致，是否继续连线？"},
  };
  // One bit per differing block: data 4, system 2, program 1. For example, system and program
  // differing give 0|2|1 = 3, the question naming those two. Entry 0 is never reached, because the
  // caller returns when all three match.
  const Question& question = kQuestions[(data ? 0 : 4) | (system ? 0 : 2) | (program ? 0 : 1)];
  return PickText(question.English, question.Chinese);
}

bool ConfirmImageStamps(AppEnvironment& env) {
  // Two single reads. Bytes 20 to 23 and the first two of 24 to 27 line up with the layout of
  // ComputeStampBytes.
  const std::vector<uint8_t> first = ReadDoubleWordBytes(env, {kStampByte});
  const std::vector<uint8_t> second = ReadDoubleWordBytes(env, {kStampByte + 4});
  const std::array<uint8_t, 6> plc = {first[0], first[1], first[2], first[3], second[0], second[1]};
  const std::array<uint8_t, 6>& own = env.ImageStamps;
  const bool data = plc[0] == own[0] && plc[1] == own[1];
  const bool system = plc[2] == own[2] && plc[3] == own[3];
  const bool program = plc[4] == own[4] && plc[5] == own[5];
  if (data && system && program) return true;
  const wchar_t* question = ImageStampQuestion(data, system, program);
  int answer = kAnswerNo;
  // The box is modal, so the port is released while it waits. Without services the answer stays No
  // and the connection ends.
  WithPortReleased(env, [&] { answer = MonitorMessageBoxYesNo(question, kIconQuestion); });
  return answer == kAnswerYes;
}

// ---------------------------------------------------------------- reads

void MonitorAttach(AppEnvironment& env) {
  LinkTask task(false, PickText(L"Attach PLC", L"连线PLC"));
  task.StartPercent = 0;
  task.EndPercent = 100;
  CmdAttachPlc(env, task, env.Link);
}

void MonitorDetach(AppEnvironment& env) {
  LinkTask task(false, PickText(L"Detach PLC", L"离线PLC"));
  task.StartPercent = 0;
  task.EndPercent = 100;
  CmdDetachPlc(env, task, env.Link);
}

namespace {

// Reads a state byte when a window asked for it, storing it with its update tick.
template <class Read, class Store>
void PollState(AppEnvironment& env, uint32_t OnlineCacheData::*requestTick, Read read, Store store) {
  OnlineCache& cache = MonitoredProject(env).Online;
  const uint32_t mark = ClampedToUnsigned(env.Config.LinkTimeUpdateMark);
  bool wanted = false;
  cache.Update([&](OnlineCacheData& data) { wanted = Requested(data.*requestTick, OnlineTickCount(), mark); });
  if (!wanted) return;
  auto value = read();
  const uint32_t now = StoredTick(OnlineTickCount());
  cache.Update([&](OnlineCacheData& data) { store(data, value, now); });
}

// One call of a pass over the force or value images.
int PollImages(AppEnvironment& env, int position, bool force) {
  Project& project = MonitoredProject(env);
  OnlineCache& cache = project.Online;
  const uint32_t mark = ClampedToUnsigned(env.Config.LinkTimeUpdateMark);
  const size_t capacity = RequestCapacity(env);
  struct Group {
    int Slot;
    int Byte;
  };
  std::vector<uint32_t> words;
  std::vector<Group> groups;
  int next = -1;
  cache.Update([&](OnlineCacheData& data) {
    const std::vector<std::vector<ImageCell>>& images = force ? data.ForceImages : data.ValueImages;
    const uint32_t now = OnlineTickCount();
    int64_t base = 0;
    int64_t total = 0;
    for (const std::vector<ImageCell>& image : images) total += static_cast<int64_t>(image.size());
    for (size_t slot = 0; slot < images.size() && next == -1; ++slot) {
      const std::vector<ImageCell>& image = images[slot];
      const int64_t size = static_cast<int64_t>(image.size());
      const int64_t start = std::max<int64_t>(0, position - base);
      for (int64_t cell = start; cell < size; cell += 4) {
        bool wanted = false;
        // A group is read when any of its up to four cells was asked for.
        for (int64_t i = cell; i < std::min(cell + 4, size); ++i) {
          wanted = wanted || Requested(image[static_cast<size_t>(i)].RequestTick, now, mark);
        }
        if (!wanted) continue;
        OperandWord word = 0;
        try {
          word = DoubleWordAt(project.MemoryAreas, static_cast<int>(slot), static_cast<int>(cell));
        } catch (const ExceptionError&) {
          continue;  // a byte the operand word cannot name is never read
        }
        words.push_back(word);
        groups.push_back({static_cast<int>(slot), static_cast<int>(cell)});
        // When the capacity is reached on the very last group, `next` stays -1 and the pass ends.
        if (words.size() == capacity) {
          // The next call goes on after this group; nothing is read twice.
          if (base + cell + 4 < total) next = static_cast<int>(base + cell + 4);
          break;
        }
      }
      base += size;
    }
  });
  // Nothing asked for: no exchange, and the pass ends.
  if (words.empty()) return -1;
  if (force) {
    ReadTask task(L"Read Forced Variable", L"读强制变量");
    CmdReadForcedVariables(env, task, env.Link, words);
  } else {
    ReadTask task(L"Read Variable", L"读变量");
    CmdReadVariables(env, task, env.Link, words);
  }
  // The slot is checked again, because the images may have changed while the read ran. Byte i of a
  // word goes to cell Byte + i, low byte first. Cells past the image's end are dropped.
  const uint32_t now = StoredTick(OnlineTickCount());
  cache.Update([&](OnlineCacheData& data) {
    std::vector<std::vector<ImageCell>>& images = force ? data.ForceImages : data.ValueImages;
    for (size_t k = 0; k < groups.size() && k < words.size(); ++k) {
      if (static_cast<size_t>(groups[k].Slot) >= images.size()) continue;
      std::vector<ImageCell>& image = images[static_cast<size_t>(groups[k].Slot)];
      for (size_t i = 0; i < 4; ++i) {
        const size_t cell = static_cast<size_t>(groups[k].Byte) + i;
        if (cell >= image.size()) break;
        image[cell].Value = static_cast<uint8_t>(words[k] >> (8 * i));
        image[cell].UpdateTick = now;
      }
    }
  });
  return next;
}

}  // namespace

void PollRunState(AppEnvironment& env) {
  PollState(
      env, &OnlineCacheData::RunRequestTick,
      [&] {
        ReadTask task(L"Read Status", L"读状态");
        return CmdReadStatus(env, task, env.Link);
      },
      [](OnlineCacheData& data, uint8_t value, uint32_t now) {
        data.RunState = value;
        data.RunUpdateTick = now;
      });
}

void PollDebugState(AppEnvironment& env) {
  PollState(
      env, &OnlineCacheData::DebugRequestTick,
      [&] {
        ReadTask task(L"Read Debug Status", L"读调试状态");
        return CmdReadDebugStatus(env, task, env.Link);
      },
      [](OnlineCacheData& data, uint8_t value, uint32_t now) {
        data.DebugState = value;
        data.DebugUpdateTick = now;
      });
}

// Copies all ten words of the record, then sets the update tick once for the whole record.
void PollBreakPoint(AppEnvironment& env) {
  OnlineCache& cache = MonitoredProject(env).Online;
  const uint32_t mark = ClampedToUnsigned(env.Config.LinkTimeUpdateMark);
  bool wanted = false;
  cache.Update([&](OnlineCacheData& data) { wanted = Requested(data.Debug.RequestTick(), OnlineTickCount(), mark); });
  if (!wanted) return;
  ReadTask task(L"Read Debug Break Point", L"读取调试信息");
  const DebugRecord record = CmdReadBreakPoint(env, task, env.Link);
  const uint32_t now = StoredTick(OnlineTickCount());
  cache.Update([&](OnlineCacheData& data) {
    for (size_t i = 0; i < 10; ++i) data.Debug.Words[i] = record.Words[i];
    data.Debug.SetUpdateTick(now);
  });
}

int PollForceImages(AppEnvironment& env, int position) { return PollImages(env, position, true); }

int PollValueImages(AppEnvironment& env, int position) { return PollImages(env, position, false); }

// Here `position` is an entry index, limited to kRequestedCount entries. Free entries and those
// not asked for within the mark are skipped. The next call starts after the last entry read.
int PollRequestedVariables(AppEnvironment& env, int position) {
  OnlineCache& cache = MonitoredProject(env).Online;
  const uint32_t mark = ClampedToUnsigned(env.Config.LinkTimeUpdateMark);
  const size_t capacity = RequestCapacity(env);
  std::vector<uint32_t> words;
  std::vector<size_t> entries;
  int next = -1;
  cache.Update([&](OnlineCacheData& data) {
    const uint32_t now = OnlineTickCount();
    const size_t count = std::min(data.RequestedVariables.size(), kRequestedCount);
    for (size_t i = static_cast<size_t>(std::max(position, 0)); i < count; ++i) {
      const RequestedVariable& entry = data.RequestedVariables[i];
      if (entry.Word == RequestedVariable::kFree || !Requested(entry.RequestTick, now, mark)) continue;
      words.push_back(entry.Word);
      entries.push_back(i);
      if (words.size() == capacity) {
        if (i + 1 < count) next = static_cast<int>(i + 1);
        break;
      }
    }
  });
  if (words.empty()) return -1;
  // Kept because the read replaces each word in `words` with its value, and the check below needs
  // the words that were sent.
  const std::vector<uint32_t> sent = words;
  ReadTask task(L"Read Variable", L"读变量");
  CmdReadVariables(env, task, env.Link, words);
  const uint32_t now = StoredTick(OnlineTickCount());
  cache.Update([&](OnlineCacheData& data) {
    for (size_t k = 0; k < entries.size() && k < words.size(); ++k) {
      if (entries[k] >= data.RequestedVariables.size()) continue;
      RequestedVariable& entry = data.RequestedVariables[entries[k]];
      // A window may have given the entry to another operand while the read ran: the value
      // belongs to the operand that was read.
      if (entry.Word != sent[k]) continue;
      entry.Value = static_cast<int32_t>(words[k]);
      entry.UpdateTick = now;
    }
  });
  return next;
}

// Of the 12 bytes read: bytes 0 and 1 are single bytes, 2–3 form a word, and 4–7 and 8–11 form
// double words, each assembled low byte first.
void ReadDiagnosisController(AppEnvironment& env) {
  const std::vector<uint8_t> b = ReadDoubleWordBytes(env, {kControllerByte, kControllerByte + 4, kControllerByte + 8});
  const auto u16 = [&](size_t i) { return static_cast<uint16_t>(b[i] | (b[i + 1] << 8)); };
  const auto u32 = [&](size_t i) { return static_cast<uint32_t>(u16(i)) | (static_cast<uint32_t>(u16(i + 2)) << 16); };
  std::lock_guard<std::mutex> lock(g_diagnosisMutex);
  g_diagnosis.ControllerByte0 = b[0];
  g_diagnosis.ControllerByte1 = b[1];
  g_diagnosis.ControllerWord = u16(2);
  g_diagnosis.ControllerDword0 = u32(4);
  g_diagnosis.ControllerDword1 = u32(8);
}

// Module 2, for example, reads 0x98, 0x9C and 0xA0, and its first 10 bytes are stored. The read
// happens before the lock, so the lock covers only the copy.
void ReadDiagnosisModule(AppEnvironment& env, int module) {
  if (module < 0 || module >= kModuleCount) throw ExceptionLogicError();
  const int first = kModuleByte + 12 * module;
  const std::vector<uint8_t> b = ReadDoubleWordBytes(env, {first, first + 4, first + 8});
  const size_t i = static_cast<size_t>(module);
  std::lock_guard<std::mutex> lock(g_diagnosisMutex);
  for (size_t k = 0; k < 6; ++k) g_diagnosis.ModuleBytes[k][i] = b[k];
  g_diagnosis.ModuleWords[0][i] = static_cast<uint16_t>(b[6] | (b[7] << 8));
  g_diagnosis.ModuleWords[1][i] = static_cast<uint16_t>(b[8] | (b[9] << 8));
}

// Returns a copy, so the caller never holds the lock.
DiagnosisData ReadDiagnosisData() {
  std::lock_guard<std::mutex> lock(g_diagnosisMutex);
  return g_diagnosis;
}

// ---------------------------------------------------------------- the loop

namespace {

// Lets go of the port for the pause (cut short by a stop request), takes it back and takes the
// stop request: true when the loop is to end.
bool YieldPort(AppEnvironment& env, const MonitorOptions& options) {
  env.PortLock.unlock();
  {
    std::unique_lock<std::mutex> lock(env.Monitor.Lock);
    env.Monitor.Changed.wait_for(lock, std::chrono::milliseconds(std::max(0, options.YieldPauseMs)),
                                 [&] { return env.Monitor.Signalled; });
    env.Monitor.Signalled = false;
  }
  env.PortLock.lock();
  return MonitoredProject(env).Online.TakeStopRequest();
}

}  // namespace

// Cycles are counted from 1. With StateEvery 3, the state reads run in cycles 3, 6, 9 and so on.
// Values below 1 count as 1, so every cycle.
void PollOnlineData(AppEnvironment& env, const MonitorOptions& options) {
  const uint64_t stateEvery = static_cast<uint64_t>(std::max(1, options.StateEvery));
  const uint64_t diagnosisEvery = static_cast<uint64_t>(std::max(1, options.DiagnosisEvery));
  for (uint64_t r = 1;; ++r) {
    bool yielded = false;
    const auto yield = [&] {
      yielded = true;
      return YieldPort(env, options);
    };
    // Passes of one poll function from position 0, a yield after every call.
    const auto pass = [&](int (*poll)(AppEnvironment&, int)) {
      int position = 0;
      do {
        position = poll(env, position);
        if (yield()) return true;
      } while (position != -1);
      return false;
    };
    // Checked anew each cycle, because the last project's PLC type decides what may be sent.
    const bool variables = IsPackCodeSupported(env, kCodeReadVariables);
    if (r % stateEvery == 0) {
      if (IsPackCodeSupported(env, kCodeReadStatus)) {
        PollRunState(env);
        if (yield()) return;
      }
      if (IsPackCodeSupported(env, kCodeReadDebugStatus)) {
        PollDebugState(env);
        if (yield()) return;
      }
      if (IsPackCodeSupported(env, kCodeReadBreakPoint)) {
        PollBreakPoint(env);
        if (yield()) return;
      }
      if (IsPackCodeSupported(env, kCodeReadForcedVariables) && pass(PollForceImages)) return;
    }
    if (variables) {
      if (pass(PollValueImages)) return;
      if (pass(PollRequestedVariables)) return;
    }
    // Eight reads, the controller and seven modules, with a single yield after all of them.
    if (r % diagnosisEvery == 0 && variables) {
      ReadDiagnosisController(env);
      for (int module = 0; module < kModuleCount; ++module) ReadDiagnosisModule(env, module);
      if (yield()) return;
    }
    // A cycle that read nothing the PLC type supports still pauses, hands the port to a
    // waiting job and sees the stop request.
    if (!yielded && yield()) return;
  }
}

// The pause is at least 10 ms. After going offline, one more pause and tick let the windows
// repaint without online values.
int MonitorTickThreadProc(AppEnvironment& env) {
  const auto pause = std::chrono::milliseconds(std::max(10, env.Config.LinkTimeUpdateUi));
  while (IsOnline(env)) {
    std::this_thread::sleep_for(pause);
    // No tick while a job holds the port: the windows keep what they show.
    if (env.CommState.load() == CommOnline) MonitorNotify(kNotifyMonitorTick, 0);
  }
  std::this_thread::sleep_for(pause);
  MonitorNotify(kNotifyMonitorTick, 0);
  return 0;
}

int MonitorThreadProc(AppEnvironment& env, const MonitorOptions& options) {
  {
    std::lock_guard<std::mutex> lock(env.Monitor.Lock);
    // Clears a signal left from before, so the first pause is not cut short.
    env.Monitor.Signalled = false;
  }
  // Until the PLC answers, the status bar keeps "Offline" and the windows show no value.
  env.AwaitingPlc.store(true);
  try {
    // On failure the tick thread has not started yet, so there is nothing to join.
    EnterOnline(env);
  } catch (const ExceptionSwitchError& error) {
    env.AwaitingPlc.store(false);
    MonitorMessageBoxOk(error.Message(), kIconStop);
    return 0;
  }
  // Captures env by reference. It is joined below, before this function returns.
  std::thread tick([&env] { MonitorTickThreadProc(env); });

  try {
    MonitorAttach(env);
    env.AwaitingPlc.store(false);
    WithPortReleased(env, [] { MonitorStatusText(TextStatusOnline(), kStatusTextOnline); });
    bool compiled = false;
    // The compile report goes to the output pane: the port is not held meanwhile.
    WithPortReleased(env, [&] { compiled = ComputeImageStamps(env); });
    // Polling runs only when the compile worked and the stamps match, or the user answered Yes.
    // Otherwise the PLC is detached at once.
    if (compiled && ConfirmImageStamps(env)) PollOnlineData(env, options);
    MonitorDetach(env);
  } catch (const ExceptionError& error) {
    // One failed read ends the connection; the PLC is not detached.
    const std::wstring message = error.Message();
    WithPortReleased(env, [&] { MonitorShowError(message); });
  } catch (const std::exception&) {
    // Nothing to show; the connection still ends below.
  }

  // When LeaveOnline fails, the status text stays as it was.
  bool left = true;
  try {
    LeaveOnline(env);
  } catch (const ExceptionSwitchError& error) {
    left = false;
    env.PortLock.unlock();  // this thread ends: it must not keep the lock
    MonitorMessageBoxOk(error.Message(), kIconStop);
  }
  // Cleared on every path out, so a later attach starts from a known state.
  env.AwaitingPlc.store(false);
  if (left) MonitorStatusText(TextStatusOffline(), kStatusTextOffline);
  tick.join();
  // A stop request that came too late for the loop must not end the next connection.
  if (!env.ProjectList.empty()) env.ProjectList.back().Online.SetStopRequest(false);
  return 0;
}

void RequestMonitorStop(AppEnvironment& env) {
  // The stop request is set before the event is signalled. YieldPort, once woken, then finds it
  // through TakeStopRequest.
  if (!env.ProjectList.empty()) env.ProjectList.back().Online.SetStopRequest(true);
  {
    std::lock_guard<std::mutex> lock(env.Monitor.Lock);
    env.Monitor.Signalled = true;
  }
  env.Monitor.Changed.notify_all();
}

// ---------------------------------------------------------------- the thread object

OnlineMonitor::~OnlineMonitor() { Join(); }

bool OnlineMonitor::Start(AppEnvironment& env, const MonitorOptions& options) {
  // Refuses while a worker runs or while the link is not offline. A finished earlier thread is
  // joined before a new one is started.
  if (running_.load() || env.CommState.load() != CommOffline) return false;
  if (thread_.joinable()) thread_.join();
  // Set before the thread starts, so a second Start in between is refused. The thread clears it
  // once MonitorThreadProc has returned.
  running_.store(true);
  // Options are copied into the thread, while env is held by reference and must outlive the
  // worker.
  thread_ = std::thread([this, &env, options] {
    MonitorThreadProc(env, options);
    running_.store(false);
  });
  return true;
}

void OnlineMonitor::Join() {
  // The thread may still be waiting for the user-interface thread (the last tick, the status
  // text) when that thread comes here, from closing the main window: its calls are served
  // until it has ended.
  while (running_.load()) {
    // Served in a loop until the worker has ended; the 2 ms sleep keeps the loop from spinning.
    MonitorServeWaitingCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (thread_.joinable()) thread_.join();
}

}  // namespace Brenno
