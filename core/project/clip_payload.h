// What the workbench puts beside a copy on the clipboard and the X selection, so that a paste can
// tell where it came from: the run of the workbench, the program (ProgramBlock::Instance, one per
// opening of a project), the unit, and the project file as an identifier (never its path: any
// program on the display can read the clipboard). The statement-list editor's payload
// (stl_text_clip.h) and the network block's (clipboard_records.h) both begin with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/operand_binding.h"

namespace Brenno {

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

// Where a copy was made.
struct ClipSource {
  uint64_t Run = 0;      // this run of the workbench, here or on another machine
  uint64_t Program = 0;  // ProgramBlock::Instance
  uint64_t File = 0;     // the project file's identifier; 0 for a project without a file
  int Key = -1;          // the unit
};

// The source of a copy made now from the unit with the key.
ClipSource ClipSourceHere(const ProgramBlock& program, int key);
void WriteClipSource(PayloadWriter& out, const ClipSource& source);
ClipSource ReadClipSource(PayloadReader& in);

// How a paste into the unit with the key stands to where the copy was made.
struct ClipRelation {
  bool ThisOpening = false;  // the same run and program: the page that copied it is here
  bool Home = false;         // and the same unit
  // What an operand that could not be named where it was copied is, here.
  ForeignOrigin Origin = ForeignOrigin::AnotherUnit;
};
ClipRelation RelateClipSource(const ClipSource& source, const ProgramBlock& program, int key);

// A hash of bytes or of a text, the same in every run, that ties a payload to what it lies beside.
uint64_t ClipHash(std::span<const uint8_t> bytes);
uint64_t ClipHash(std::wstring_view text);

}  // namespace Brenno
