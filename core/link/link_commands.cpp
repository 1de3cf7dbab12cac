/*
 * Builds each PLC command on top of the request layer. A command hands its payload bytes, a 16-bit
 * code and a 16-bit parameter to RunLinkRequest and treats the same vector afterwards as the
 * reply. Every reply is checked for its expected shape: empty, a fixed size, or a two-step read
 * whose first reply announces the length. A reply of the wrong shape throws
 * ExceptionExchUnexpectedReceiveError with the task's description. Word pages travel little-endian
 * at four bytes per word, while lengths and breakpoint fields are big-endian. Program page keys
 * are folded into 16 bits for parameters and into one byte in lists and breakpoints.
 */
#include "core/link/link_commands.h"

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/utilities.h"
#include "core/link/link_request.h"
#include "core/link/link_ui.h"

namespace Brenno {

namespace {

[[noreturn]] void ThrowUnexpected(const LinkTask& task) { throw ExceptionExchUnexpectedReceiveError(task.Describe()); }

// For example, bytes 0x01 0x2C give 300. No bounds check is done, so callers check the reply size
// first.
uint16_t BigEndianU16At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Block and system page keys travel as the 16-bit parameter; a key that does not fit would
// address another block.
uint16_t KeyParameter(uint32_t key) {
  // For example, key 0x10000 would otherwise be sent as 0.
  if (key > 0xFFFF) throw ExceptionLogicError();
  return static_cast<uint16_t>(key);
}

// The payload is taken by value and handed to RunLinkRequest, and that same vector is returned as
// the reply.
std::vector<uint8_t> Request(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t code,
                             uint16_t parameter, std::vector<uint8_t> data = {}) {
  RunLinkRequest(env, task, data, settings, code, parameter);
  return data;
}

void RequestWithEmptyReply(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t code,
                           uint16_t parameter, std::vector<uint8_t> data = {}) {
  // Any reply byte at all counts as unexpected for commands that only acknowledge.
  if (!Request(env, task, settings, code, parameter, std::move(data)).empty()) ThrowUnexpected(task);
}

std::vector<uint8_t> RequestFixedSize(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t code,
                                      size_t size) {
  // Fixed-size reads send parameter 0 with no payload.
  std::vector<uint8_t> reply = Request(env, task, settings, code, 0);
  if (reply.size() != size) ThrowUnexpected(task);
  return reply;
}

// The second step of a two-step read: the announced length in frames of the type's size.
// False when the frames deliver another number of bytes.
bool ReadAnnounced(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t dataCode,
                   uint16_t parameter, uint16_t length, std::vector<uint8_t>& out) {
  const int64_t frameSize = CurrentFrameSize(env);
  // This rounds up to whole frames: a length of 300 with 128-byte frames gives (300 + 127) / 128 =
  // 3 frames.
  const int frames = static_cast<int>((length + frameSize - 1) / frameSize);
  std::vector<uint8_t> reply;
  RunLinkReadFrames(env, settings, reply, task, dataCode, frames, parameter);
  if (reply.size() != length) return false;
  out = std::move(reply);
  return true;
}

std::vector<uint8_t> TwoStepRead(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t lengthCode,
                                 uint16_t dataCode, uint16_t parameter) {
  // The first step must return exactly two bytes, which hold the big-endian length of the data. A
  // short length reply or a data read of the wrong size both throw.
  const std::vector<uint8_t> announced = Request(env, task, settings, lengthCode, parameter);
  if (announced.size() != 2) ThrowUnexpected(task);
  std::vector<uint8_t> bytes;
  if (!ReadAnnounced(env, task, settings, dataCode, parameter, BigEndianU16At(announced, 0), bytes)) ThrowUnexpected(task);
  return bytes;
}

// Each reply byte is one key, so a listed key can never be above 255.
std::vector<uint32_t> ByteKeys(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The status and scan commands send their one-byte value twice as a two-byte payload.
std::vector<uint8_t> ByteTwice(uint8_t value) { return {value, value}; }

}  // namespace

// The byte order runs from the second first to the year last. FromBytes reads it back in the same
// order.
std::array<uint8_t, 7> PlcClock::ToBytes() const { return {Second, Minute, Hour, Day, Weekday, Month, Year}; }

PlcClock PlcClock::FromBytes(const std::array<uint8_t, 7>& b) {
  return PlcClock{b[0], b[1], b[2], b[3], b[4], b[5], b[6]};
}

// The year is stored as year minus 2000 in one byte, so only 2000 through 2255 fit. Outside that
// range the function returns false and the clock is not touched. The month is moved from tm's
// 0-based value to 1-based, and the weekday keeps tm_wday's numbering.
bool MakePlcClock(const std::tm& time, PlcClock& clock) {
  const int year = time.tm_year + 1900;
  if (year < 2000 || year > 2255) return false;
  clock = PlcClock{static_cast<uint8_t>(time.tm_sec), static_cast<uint8_t>(time.tm_min),
                   static_cast<uint8_t>(time.tm_hour), static_cast<uint8_t>(time.tm_mday),
                   static_cast<uint8_t>(time.tm_wday), static_cast<uint8_t>(time.tm_mon + 1),
                   static_cast<uint8_t>(year - 2000)};
  return true;
}

// Keeps the low 7 bits and moves bits 16 and up down to bit 7 and up; bits 7 to 15 of the key are
// lost. For example, 0x10005 gives 0x05 | 0x80 = 0x85.
uint16_t FoldProgramPageKey(uint32_t key) { return static_cast<uint16_t>((key & 0x7F) | ((key >> 9) & 0xFF80)); }

// Only bit 7 of the byte carries the high part. For example, 0x85 gives (1 << 16) | 0x05 =
// 0x10005, so a round trip through a byte holds only when the high part is 0 or 1.
uint32_t UnfoldProgramPageKey(uint8_t folded) {
  return (static_cast<uint32_t>(folded >> 7) << 16) | (folded & 0x7Fu);
}

std::vector<uint8_t> WordsToBytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (uint32_t w : words) {
    // Little-endian: the word 0x11223344 becomes the bytes 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  }
  return bytes;
}

std::vector<uint32_t> BytesToWords(const std::vector<uint8_t>& bytes) {
  // Bytes past the last whole word are dropped, so a 6-byte reply gives a single word.
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<uint32_t>(bytes[4 * i]) | (static_cast<uint32_t>(bytes[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(bytes[4 * i + 2]) << 16) | (static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
  }
  return words;
}

void CmdClearPlc(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  RequestWithEmptyReply(env, task, settings, kCodeClearPlc, 0);
}

void CmdAttachPlc(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  try {
    // The first attach sends a password block made only of 0xFF bytes.
    RequestWithEmptyReply(env, task, settings, kCodeAttachPlc, 0, std::vector<uint8_t>(kPasswordBlockSize, 0xFF));
    return;
  } catch (const ExceptionExchPackReceiveCodeError&) {
    // The PLC is protected: it refused the empty password.
  }
  std::vector<uint8_t> block;
  LinkUiServices* ui = InstalledLinkUiServices();
  // The second attempt happens only if a UI is installed, the user enters a password, and the
  // block has exactly kPasswordBlockSize bytes. Otherwise it counts as a user cancel. Errors from
  // the second request are passed on unchanged.
  if (ui == nullptr || !ui->AskPlcPassword(block) || block.size() != kPasswordBlockSize) {
    throw ExceptionExchUserCancelError();
  }
  RequestWithEmptyReply(env, task, settings, kCodeAttachPlc, 0, std::move(block));
}

void CmdDetachPlc(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  RequestWithEmptyReply(env, task, settings, kCodeDetachPlc, 0);
}

std::wstring CmdGetPlcInformation(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  std::vector<uint8_t> reply = RequestFixedSize(env, task, settings, kCodeGetPlcInformation, 64);
  // The last byte is forced to zero, so the string_view built from the char pointer ends inside
  // the buffer. The text stops at its first zero byte.
  reply[63] = 0;
  std::wstring text;
  if (!MultiByteToWString(std::string_view(reinterpret_cast<const char*>(reply.data())), text)) ThrowUnexpected(task);
  return text;
}

std::vector<uint32_t> CmdListDataBlocks(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  return ByteKeys(Request(env, task, settings, kCodeListDataBlocks, 0));
}

std::vector<uint32_t> CmdReadDataBlock(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t blockKey) {
  // The block key is the parameter of both the length request and the data request.
  return BytesToWords(
      TwoStepRead(env, task, settings, kCodeReadDataBlockLength, kCodeReadDataBlockData, KeyParameter(blockKey)));
}

void CmdWriteDataBlock(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t blockKey,
                       const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteDataBlock, KeyParameter(blockKey), WordsToBytes(words));
}

std::vector<uint32_t> CmdListSystemPages(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  return ByteKeys(Request(env, task, settings, kCodeListSystemPages, 0));
}

std::vector<uint8_t> CmdReadSystemPage(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t pageKey) {
  return TwoStepRead(env, task, settings, kCodeReadSystemPageLength, kCodeReadSystemPageData, KeyParameter(pageKey));
}

void CmdWriteSystemPage(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t pageKey,
                        const std::vector<uint8_t>& bytes) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteSystemPage, KeyParameter(pageKey), bytes);
}

bool CmdReadPassword(AppEnvironment& env, LinkTask& task, LinkSettings& settings, std::vector<uint8_t>& bytes) {
  // Unlike TwoStepRead, a wrong shape here gives false instead of throwing. Errors raised by the
  // requests themselves are still passed on.
  const std::vector<uint8_t> announced = Request(env, task, settings, kCodeReadPasswordLength, 0);
  if (announced.size() != 2) return false;
  std::vector<uint8_t> table;
  if (!ReadAnnounced(env, task, settings, kCodeReadPasswordData, 0, BigEndianU16At(announced, 0), table)) return false;
  // The bytes are replaced before the size check, so on a false result caused by fewer than 128
  // bytes they still hold the shorter table.
  bytes = std::move(table);
  return bytes.size() >= 128;
}

bool CmdWritePassword(AppEnvironment& env, LinkTask& task, LinkSettings& settings, const std::vector<uint8_t>& bytes) {
  // A non-empty reply gives false rather than the unexpected-reply exception, so the download can
  // report the problem and carry on.
  return Request(env, task, settings, kCodeWritePassword, 0, bytes).empty();
}

std::vector<uint32_t> CmdListProgramPages(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  const std::vector<uint8_t> reply = Request(env, task, settings, kCodeListProgramPages, 0);
  std::vector<uint32_t> keys;
  keys.reserve(reply.size());
  // Each listed byte is a folded key and is unfolded back to a full page key.
  for (uint8_t b : reply) keys.push_back(UnfoldProgramPageKey(b));
  return keys;
}

std::vector<uint32_t> CmdReadProgramConstants(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  return BytesToWords(TwoStepRead(env, task, settings, kCodeReadConstantsLength, kCodeReadConstantsData, 0));
}

void CmdWriteProgramConstants(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                              const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteConstants, 0, WordsToBytes(words));
}

std::vector<uint32_t> CmdReadProgramArguments(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                                              uint32_t pageKey) {
  // Arguments and instructions are addressed by the folded program page key, not by KeyParameter.
  return BytesToWords(TwoStepRead(env, task, settings, kCodeReadArgumentsLength, kCodeReadArgumentsData,
                                  FoldProgramPageKey(pageKey)));
}

void CmdWriteProgramArguments(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t pageKey,
                              const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteArguments, FoldProgramPageKey(pageKey), WordsToBytes(words));
}

std::vector<uint32_t> CmdReadProgramInstructions(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                                                 uint32_t pageKey) {
  return BytesToWords(TwoStepRead(env, task, settings, kCodeReadInstructionsLength, kCodeReadInstructionsData,
                                  FoldProgramPageKey(pageKey)));
}

void CmdWriteProgramInstructions(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t pageKey,
                                 const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteInstructions, FoldProgramPageKey(pageKey),
                        WordsToBytes(words));
}

uint8_t CmdReadStatus(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  // The reply must be two bytes long. Only the second byte is returned, and the first is ignored.
  return RequestFixedSize(env, task, settings, kCodeReadStatus, 2)[1];
}

void CmdWriteStatus(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint8_t status) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteStatus, 0, ByteTwice(status));
}

void CmdForceScan(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint8_t scans) {
  RequestWithEmptyReply(env, task, settings, kCodeForceScan, 0, ByteTwice(scans));
}

void CmdForceReset(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  RequestWithEmptyReply(env, task, settings, kCodeForceReset, 0);
}

namespace {

// The words go out as the payload. They are replaced by the reply, which must have exactly the
// same byte length, so n words always come back as n words.
void ReadWords(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t code,
               std::vector<uint32_t>& words) {
  const std::vector<uint8_t> request = WordsToBytes(words);
  const std::vector<uint8_t> reply = Request(env, task, settings, code, 0, request);
  if (reply.size() != request.size()) ThrowUnexpected(task);
  words = BytesToWords(reply);
}

}  // namespace

void CmdReadVariables(AppEnvironment& env, LinkTask& task, LinkSettings& settings, std::vector<uint32_t>& words) {
  ReadWords(env, task, settings, kCodeReadVariables, words);
}

void CmdWriteVariables(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                       const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteVariables, 0, WordsToBytes(words));
}

void CmdReadForcedVariables(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                            std::vector<uint32_t>& words) {
  ReadWords(env, task, settings, kCodeReadForcedVariables, words);
}

void CmdWriteForcedVariables(AppEnvironment& env, LinkTask& task, LinkSettings& settings,
                             const std::vector<uint32_t>& words) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteForcedVariables, 0, WordsToBytes(words));
}

uint8_t CmdReadDebugStatus(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  return RequestFixedSize(env, task, settings, kCodeReadDebugStatus, 2)[1];
}

void CmdWriteDebugStatus(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint8_t status) {
  RequestWithEmptyReply(env, task, settings, kCodeWriteDebugStatus, 0, ByteTwice(status));
}

void CmdForceDebugScan(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint8_t step) {
  RequestWithEmptyReply(env, task, settings, kCodeForceDebugScan, 0, ByteTwice(step));
}

void CmdForceDebugReset(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  RequestWithEmptyReply(env, task, settings, kCodeForceDebugReset, 0);
}

DebugRecord CmdReadBreakPoint(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  // Layout of the 16 bytes: byte 0 and byte 5 are folded page keys, and bytes 1–2, 3–4 and 6
  // through 13 hold big-endian 16-bit values. Bytes 14 and 15 are single values.
  const std::vector<uint8_t> r = RequestFixedSize(env, task, settings, kCodeReadBreakPoint, 16);
  DebugRecord record;
  record.Words[0] = static_cast<int32_t>(UnfoldProgramPageKey(r[0]));
  record.Words[1] = BigEndianU16At(r, 1);
  record.Words[2] = BigEndianU16At(r, 3);
  record.Words[3] = static_cast<int32_t>(UnfoldProgramPageKey(r[5]));
  record.Words[4] = BigEndianU16At(r, 6);
  record.Words[5] = BigEndianU16At(r, 8);
  record.Words[6] = BigEndianU16At(r, 10);
  record.Words[7] = BigEndianU16At(r, 12);
  record.Words[8] = r[14];
  record.Words[9] = r[15];
  return record;
}

void CmdWriteBreakPoint(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint32_t breakPageKey,
                        uint32_t network, uint32_t step) {
  std::vector<uint8_t> request(16, 0);
  // Only the low byte of the folded key is sent, the same one-byte form that CmdReadBreakPoint
  // unfolds at byte 0. Network and step go big-endian, keeping only their low 16 bits, and bytes 5
  // to 15 stay zero.
  request[0] = static_cast<uint8_t>(FoldProgramPageKey(breakPageKey) & 0xFF);
  request[1] = static_cast<uint8_t>(network >> 8);
  request[2] = static_cast<uint8_t>(network);
  request[3] = static_cast<uint8_t>(step >> 8);
  request[4] = static_cast<uint8_t>(step);
  RequestWithEmptyReply(env, task, settings, kCodeWriteBreakPoint, 0, std::move(request));
}

PlcClock CmdReadClock(AppEnvironment& env, LinkTask& task, LinkSettings& settings) {
  const std::vector<uint8_t> r = RequestFixedSize(env, task, settings, kCodeReadClock, 7);
  // The clock bytes are read in the same order ToBytes writes them, with the second first and the
  // year last.
  return PlcClock{r[0], r[1], r[2], r[3], r[4], r[5], r[6]};
}

void CmdWriteClock(AppEnvironment& env, LinkTask& task, LinkSettings& settings, const PlcClock& clock) {
  const std::array<uint8_t, 7> bytes = clock.ToBytes();
  RequestWithEmptyReply(env, task, settings, kCodeWriteClock, 0, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace Brenno
