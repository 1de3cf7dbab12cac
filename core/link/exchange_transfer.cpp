/*
 * Moves a compiled image to and from the PLC through the exchange library of the current project's
 * PLC type, rather than through the workbench's own link commands. The library is a vector of
 * entry pointers indexed by the kEx slot constants. Each transfer checks the table, fills or
 * drains the library's pages one kind at a time, passes the port and timing settings, and then
 * calls the library's execute entry. An upload reads pages back using the keys that the reset
 * project names and decodes them into the current project. The ...ThroughLibrary functions show
 * error messages, and the upload one also handles command state, the project list and type
 * selection around the transfer.
 */
#include "core/link/exchange_transfer.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/compiler/binary_image.h"
#include "core/compiler/image_stamp_compiler.h"
#include "core/link/app_environment.h"
#include "core/link/comm_port.h"
#include "core/env/exception_error.h"
#include "core/env/plugin_library.h"
#include "core/link/comm_state.h"
#include "core/link/monitor_ui.h"
#include "core/link/upload_job.h"
#include "core/project/environment_loader.h"
#include "core/project/local_var_table.h"
#include "core/project/message_box.h"
#include "core/project/paged_table.h"
#include "core/project/project.h"
#include "core/project/project_list.h"
#include "core/project/project_reset.h"
#include "platform/plugin_abi.h"

namespace Brenno {

namespace {

// The table needs at least kExchangeSlotCount entries, and every slot from kExSetCommPort up must
// be non-null; slots below kExSetCommPort are not checked. Either failure is reported as a PLC
// type error.
void CheckEntries(const std::vector<void*>& entries) {
  if (entries.size() < kExchangeSlotCount) throw ExceptionInitPlcTypeError();
  for (size_t slot = kExSetCommPort; slot < kExchangeSlotCount; ++slot) {
    if (entries[slot] == nullptr) throw ExceptionInitPlcTypeError();
  }
}

// No range check is done here, so callers run CheckEntries before reading any slot.
template <class Fn>
Fn EntryAt(const std::vector<void*>& entries, int slot) {
  return reinterpret_cast<Fn>(entries[static_cast<size_t>(slot)]);
}

// The library takes int lengths. Anything over 0x7FFFFFFF bytes would turn negative, so it is a
// logic error instead.
int ByteSize(size_t bytes) {
  if (bytes > 0x7FFFFFFF) throw ExceptionLogicError();
  return static_cast<int>(bytes);
}

template <class Map>
void SetWordPages(const std::vector<void*>& entries, int clearSlot, int setSlot, const Map& pages) {
  // The kind is cleared before it is filled, so only the pages given in this call are set
  // afterwards.
  EntryAt<ExchClearFn>(entries, clearSlot)();
  const auto set = EntryAt<ExchSetPageFn>(entries, setSlot);
  for (const auto& [key, words] : pages) {
    // Empty pages are not passed on. Lengths are counted in bytes, so a page of 3 words is set
    // with length 12.
    if (words.empty()) continue;
    set(key, words.data(), ByteSize(words.size() * sizeof(uint32_t)));
  }
}

void SetLinkSettings(AppEnvironment& env, const std::vector<void*>& entries) {
  const PlcConfig& c = env.Config;
  // The port the workbench's own link would use: the stored one, else the default one.
  const std::wstring name = LinkPortName(c, env.Port.PipeSocketPath);
  // The name is copied element by element, with each wchar_t narrowed to one char16_t.
  const std::u16string port(name.begin(), name.end());
  EntryAt<ExchSetCommPortFn>(entries, kExSetCommPort)(c.LinkStation, port.c_str(), c.LinkBaudrate, c.LinkParity);
  // The eleven timing values are passed in this fixed order, followed by their count.
  const int times[11] = {c.LinkTimeWaitSend,
                         c.LinkTimeWaitReceive,
                         c.LinkTimeUpdateUi,
                         c.LinkTimeUpdateSleep,
                         c.LinkTimeUpdateMark,
                         c.LinkTimeUpdateError,
                         c.LinkTimeReadIntervalTimeout,
                         c.LinkTimeReadTotalTimeoutMultiplier,
                         c.LinkTimeReadTotalTimeoutConstant,
                         c.LinkTimeWriteTotalTimeoutMultiplier,
                         c.LinkTimeWriteTotalTimeoutConstant};
  EntryAt<ExchSetCommPortAdvabcedFn>(entries, kExSetCommPortAdvabced)(times, 11);
}

// Asks the library for one page; false when it is absent (null pointer or a length of 0 or
// less). The bytes are copied at once: they stay the library's.
bool GetPage(const std::vector<void*>& entries, int slot, int key, std::vector<uint8_t>& bytes) {
  const void* data = nullptr;
  int size = 0;
  EntryAt<ExchGetPageFn>(entries, slot)(key, &data, &size);
  // A null pointer and a size of zero or less both count as an absent page.
  if (data == nullptr || size <= 0) return false;
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes.assign(begin, begin + size);
  return true;
}

// A word page: whole words only, the bytes of a partial last word are dropped.
bool GetWordPage(const std::vector<void*>& entries, int slot, int key, std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  if (!GetPage(entries, slot, key, bytes)) return false;
  words.assign(bytes.size() / 4, 0);
  // memcpy keeps the machine's byte order, unlike the explicit little-endian BytesToWords used on
  // the serial link.
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return true;
}

// A project with no PLC type fails with the same error as a bad entry table.
std::vector<void*> CurrentExchangeEntries() {
  const PlcType* type = CurrentProject().Type;
  if (type == nullptr) throw ExceptionInitPlcTypeError();
  return type->ExchangeLibrary.Entries();
}

}  // namespace

// Pages are set in this order: data, system, constants, arguments, instructions. The link settings
// come after them, and the library's download entry runs last. A false result from that entry
// becomes a download data error.
void DownloadImageThroughEntries(AppEnvironment& env, const std::vector<void*>& entries, const BinaryImage& image) {
  CheckEntries(entries);
  SetWordPages(entries, kExClearData, kExSetPageData, image.DataPages);
  EntryAt<ExchClearFn>(entries, kExClearSystem)();
  const auto setSystem = EntryAt<ExchSetPageFn>(entries, kExSetPageSystem);
  for (const auto& [key, bytes] : image.SystemPages) {
    if (!bytes.empty()) setSystem(key, bytes.data(), ByteSize(bytes.size()));
  }
  EntryAt<ExchClearFn>(entries, kExClearProgramConst)();
  // All constants go as one page under key 0. When there are no constants, the kind is only
  // cleared.
  if (!image.ProgramConsts.empty()) {
    EntryAt<ExchSetPageFn>(entries, kExSetPageProgramConst)(0, image.ProgramConsts.data(),
                                                             ByteSize(image.ProgramConsts.size() * 4));
  }
  SetWordPages(entries, kExClearProgramArgument, kExSetPageProgramArgument, image.ProgramArguments);
  SetWordPages(entries, kExClearProgramInstruction, kExSetPageProgramInstruction, image.ProgramInstructions);
  SetLinkSettings(env, entries);
  if (!EntryAt<ExchExcuteFn>(entries, kExExcuteUserDownload)()) throw ExceptionInitDownloadDataError();
}

// The library upload runs first. The pages are read back only after it succeeds, one key at a
// time.
void UploadThroughEntries(AppEnvironment& env, const std::vector<void*>& entries) {
  CheckEntries(entries);
  SetLinkSettings(env, entries);
  if (!EntryAt<ExchExcuteFn>(entries, kExExcuteUserUpload)()) throw ExceptionInitUploadDataError();

  BinaryImage image;
  Project& project = CurrentProject();
  // The reset makes the reference pages name the pages the type can have.
  ResetProjectForType(project);
  // Keys the library returns nothing for are left out of the image, not stored as empty pages.
  for (const int key : ListReferencePageKeys(project.DataBlocks)) {
    std::vector<uint32_t> words;
    if (GetWordPage(entries, kExGetPageData, key, words)) image.DataPages.emplace(key, std::move(words));
  }
  for (const int key : ListReferencePageKeys(project.SystemBlocks)) {
    std::vector<uint8_t> bytes;
    if (GetPage(entries, kExGetPageSystem, key, bytes)) image.SystemPages.emplace(key, std::move(bytes));
  }
  {
    std::vector<uint32_t> words;
    if (GetWordPage(entries, kExGetPageProgramConst, 0, words)) image.ProgramConsts = std::move(words);
  }
  // Each program unit key is asked for both an argument page and an instruction page. Either one
  // can be missing on its own.
  for (const int key : CollectProgramUnitKeys(project.Program)) {
    std::vector<uint32_t> words;
    if (GetWordPage(entries, kExGetPageProgramArgument, key, words)) {
      image.ProgramArguments.emplace(key, std::move(words));
    }
    // After a move, the vector is valid but its contents are unspecified. Clearing it gives the
    // second request a known empty vector.
    words.clear();
    if (GetWordPage(entries, kExGetPageProgramInstruction, key, words)) {
      image.ProgramInstructions.emplace(key, std::move(words));
    }
  }
  DecodeImageIntoCurrentProject(std::move(image), false);
}

// No command state is entered here. An ExceptionError with an empty message ends the download
// without a message box, and compile errors are handled the same way.
void DownloadThroughLibrary(AppEnvironment& env) {
  try {
    const BinaryImage image = CompileProjectImage(true);
    DownloadImageThroughEntries(env, CurrentExchangeEntries(), image);
  } catch (const ExceptionError& error) {
    if (!error.Message().empty()) MessageBoxOk(error.Message(), kMessageIconStop);
  }
}

void UploadThroughLibrary(AppEnvironment& env) {
  try {
    EnterCommandWithoutPort(env);
  } catch (const ExceptionSwitchError& error) {
    MessageBoxOk(error.Message(), kMessageIconStop);
    return;
  }
  MonitorNotify(kNotifyCommChanged, 0);
  // The count is taken before anything is pushed, so a failure drops only a project added by this
  // call. When the list is empty, the guard gets a null type.
  const size_t projectsBefore = env.ProjectList.size();
  TypeSelectionGuard settings(env, projectsBefore != 0 ? env.ProjectList.back().Type : nullptr);
  try {
    PushProjectOfSameType();
    UploadThroughEntries(env, CurrentExchangeEntries());
    CommitReplacedProject(env);
    settings.Commit();
  } catch (const ExceptionError& error) {
    // The newest project is dropped only if the list grew, so a failure inside
    // PushProjectOfSameType removes nothing it did not add.
    if (env.ProjectList.size() > projectsBefore) DropNewestProject();
    settings.Restore();
    if (!error.Message().empty()) MessageBoxOk(error.Message(), kMessageIconStop);
  }
  try {
    LeaveCommandWithoutPort(env);
  } catch (const ExceptionSwitchError& error) {
    MessageBoxOk(error.Message(), kMessageIconStop);
  }
  MonitorNotify(kNotifyCommChanged, 0);
}

}  // namespace Brenno
