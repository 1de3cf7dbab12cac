// What the workbench puts beside a copy on the clipboard and the X selection, so that a paste can
// tell where it came from: the run of the workbench (and whether it still runs), the program
// (ProgramBlock::Instance, one per opening of a project), the unit, and the project file as an
// identifier (never its path: any program on the display can read the clipboard). The statement-list editor's payload (stl_text_clip.h) and the network block's
// (clipboard_records.h) both begin with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/operand_binding.h"

namespace Brenno {

struct MemoryAreaManager;
class ProgramBlock;

// Little-endian numbers, texts as their length and UTF-32 units.
class PayloadWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U32(uint32_t value);
  void U64(uint64_t value);
  void Text(std::wstring_view text);
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads what a PayloadWriter wrote; any read past the end or of a damaged count makes it not Ok,
// and reads zero from then on.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  uint8_t U8() { return static_cast<uint8_t>(Read(1)); }
  uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
  uint64_t U64() { return Read(8); }
  // A count of items of at least four bytes each.
  uint32_t Count();
  std::wstring Text();
  // Whether the next bytes are these; they are read.
  bool Expect(std::span<const uint8_t> bytes);

 private:
  uint64_t Read(size_t size);

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The salt of the identifiers a payload carries that could be tested against a guess (the project
// file's, the machine's): a random value kept with the user's settings, so that the workbenches of
// one user tell one file alike and no other program on the display can confirm a guessed path. The
// shell installs it at start-up; until then a salt of this run is used.
using ClipSalt = std::array<uint8_t, 16>;
void InstallClipSalt(const ClipSalt& salt);

// Where a copy was made.
struct ClipSource {
  uint64_t Run = 0;      // this run of the workbench, here or on another machine
  uint64_t Machine = 0;  // the machine the run is on (salted)
  uint32_t Process = 0;  // the run's process there
  uint64_t Started = 0;  // when that process started (ProcessStarted); 0: not known
  uint64_t Program = 0;  // ProgramBlock::Instance
  // The project file's identifier; for a project without a file, an identifier of its own, which
  // a copy made before the project's first save keeps: that save makes it the file's
  // (NoteProjectFile).
  uint64_t File = 0;
  int Key = -1;          // the unit
};

// When the process with the id started, told apart from every process of this machine before or
// after it with that id; 0 when no such process runs or it cannot be told.
uint64_t ProcessStarted(uint32_t process);

// The source of a copy made now from the unit with the key.
ClipSource ClipSourceHere(const ProgramBlock& program, int key);
// The program was opened from or saved to the file at the path: what was copied from it is of that
// file's project, whatever file the program had when the copy was made, or none (a copy made before
// its first save, or after a change of PLC type or a Save As under another name).
void NoteProjectFile(const ProgramBlock& program, std::wstring_view path);
void WriteClipSource(PayloadWriter& out, const ClipSource& source);
ClipSource ReadClipSource(PayloadReader& in);

// How a paste into the unit with the key stands to where the copy was made.
struct ClipRelation {
  bool ThisOpening = false;  // the same run and program: the page that copied it is here
  bool Home = false;         // and the same unit
  // Copied from this unit of the project's file in another opening of it (before the project was
  // opened again, or in another workbench): what a name or an address of the unit's own memory
  // named there is not known here (NamesLocalMemory). A variable is its row, which no file keeps
  // as such: a table that shows the same names may hold other variables under them.
  bool LocalsUnknown = false;
  // What an operand that could not be named where it was copied is, here. A copy from another run
  // on the project's file is from another workbench while that run's process still runs, and from
  // before the project was opened again once it has ended; where that cannot be told (a run on
  // another machine), from another workbench, which it was either way.
  ForeignOrigin Origin = ForeignOrigin::AnotherUnit;
};
ClipRelation RelateClipSource(const ClipSource& source, const ProgramBlock& program, int key);

// Whether the operand names the unit's own memory: a variable by its name ("#Speed", "&#Speed"),
// or an address of the local memory written whole ("LW2"; not "LW", nor "LD" which reads as LD0).
bool NamesLocalMemory(const MemoryAreaManager& manager, std::wstring_view operand);

// A hash of bytes or of a text, the same in every run, that ties a payload to what it lies beside.
uint64_t ClipHash(std::span<const uint8_t> bytes);
uint64_t ClipHash(std::wstring_view text);

}  // namespace Brenno
