// The tags of a text editor's characters, one per UTF-16 unit, kept as runs of one tag (the
// characters of a token share theirs, the separators between have none) in pieces of a few hundred
// runs: an edit splices the tags where it changes the text and moves no more than one piece,
// whatever the length of the text, and a long text takes a fraction of a tag per character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Brenno {

class UnitTagBuffer {
 public:
  size_t size() const { return size_; }

  void Assign(const std::vector<uint64_t>& tags) {
    pieces_.clear();
    size_ = tags.size();
    Place(RunsOf(tags), pieces_.end());
  }

  // The tags from `start` to `end` (within size()).
  std::vector<uint64_t> Slice(size_t start, size_t end) const {
    std::vector<uint64_t> out;
    out.reserve(end - start);
    size_t at = 0;
    for (const Piece& piece : pieces_) {
      if (at + piece.units <= start) {
        at += piece.units;
        continue;
      }
      for (const Run& run : piece.runs) {
        if (at >= end) return out;
        const size_t next = at + run.count;
        if (next > start) out.insert(out.end(), std::min(end, next) - std::max(start, at), run.tag);
        at = next;
      }
    }
    return out;
  }
  std::vector<uint64_t> All() const { return Slice(0, size_); }
  // The tag at `at` (within size()).
  uint64_t At(size_t at) const {
    const auto [p, offset] = Locate(at);
    const auto [r, within] = LocateRun(pieces_[p], offset);
    return pieces_[p].runs[r].tag;
  }

  // `removed` tags taken out at `position` (returned), `added` put in there; within size().
  std::vector<uint64_t> Splice(size_t position, size_t removed, const std::vector<uint64_t>& added) {
    std::vector<uint64_t> taken = Slice(position, position + removed);
    Erase(position, removed);
    Insert(position, added);
    size_ = size_ - removed + added.size();
    return taken;
  }

 private:
  struct Run {
    uint64_t tag;
    uint32_t count;
  };
  struct Piece {
    std::vector<Run> runs;
    size_t units = 0;
  };
  // A piece holds up to this many runs; one that grows past it is cut into pieces of half as many.
  static constexpr size_t kMostRuns = 512;
  static std::ptrdiff_t Offset(size_t at) { return static_cast<std::ptrdiff_t>(at); }

  static std::vector<Run> RunsOf(const std::vector<uint64_t>& tags) {
    std::vector<Run> runs;
    for (const uint64_t tag : tags) {
      if (!runs.empty() && runs.back().tag == tag && runs.back().count < UINT32_MAX) {
        ++runs.back().count;
      } else {
        runs.push_back({tag, 1});
      }
    }
    return runs;
  }

  // `runs` as new pieces before `at`.
  void Place(const std::vector<Run>& runs, std::vector<Piece>::iterator at) {
    std::vector<Piece> placed;
    for (size_t first = 0; first < runs.size(); first += kMostRuns / 2) {
      Piece piece;
      piece.runs.assign(runs.begin() + Offset(first), runs.begin() + Offset(std::min(runs.size(), first + kMostRuns / 2)));
      for (const Run& run : piece.runs) piece.units += run.count;
      placed.push_back(std::move(piece));
    }
    pieces_.insert(at, std::make_move_iterator(placed.begin()), std::make_move_iterator(placed.end()));
  }

  // The piece holding the unit at `position` and the offset there; the end at the end of the text.
  std::pair<size_t, size_t> Locate(size_t position) const {
    size_t piece = 0;
    while (piece < pieces_.size() && position >= pieces_[piece].units) position -= pieces_[piece++].units;
    return {piece, position};
  }

  // The run of `piece` holding the unit at `offset` (within it) and the offset there.
  static std::pair<size_t, size_t> LocateRun(const Piece& piece, size_t offset) {
    size_t run = 0;
    while (run < piece.runs.size() && offset >= piece.runs[run].count) offset -= piece.runs[run++].count;
    return {run, offset};
  }

  // Runs `before` and the one after it joined where they have one tag.
  static void Join(Piece& piece, size_t before) {
    if (before + 1 >= piece.runs.size()) return;
    Run& left = piece.runs[before];
    const Run& right = piece.runs[before + 1];
    if (left.tag != right.tag || uint64_t{left.count} + right.count > UINT32_MAX) return;
    left.count += right.count;
    piece.runs.erase(piece.runs.begin() + Offset(before + 1));
  }

  // `count` units of `piece` taken out from `offset` (within it).
  static void EraseIn(Piece& piece, size_t offset, size_t count) {
    auto [r, within] = LocateRun(piece, offset);
    piece.units -= count;
    if (within + count < piece.runs[r].count) {
      piece.runs[r].count -= static_cast<uint32_t>(count);
      return;
    }
    if (within > 0) {
      count -= piece.runs[r].count - within;
      piece.runs[r++].count = static_cast<uint32_t>(within);
    }
    // The runs taken out whole, then the front of the next.
    size_t last = r;
    while (last < piece.runs.size() && count >= piece.runs[last].count) count -= piece.runs[last++].count;
    if (count > 0) piece.runs[last].count -= static_cast<uint32_t>(count);
    piece.runs.erase(piece.runs.begin() + Offset(r), piece.runs.begin() + Offset(last));
    if (r > 0) Join(piece, r - 1);
  }

  void Erase(size_t position, size_t count) {
    auto [p, offset] = Locate(position);
    while (count > 0) {
      Piece& piece = pieces_[p];
      const size_t here = std::min(count, piece.units - offset);
      EraseIn(piece, offset, here);
      count -= here;
      if (piece.units == 0) {
        pieces_.erase(pieces_.begin() + Offset(p));
      } else if (offset == piece.units) {
        ++p;
        offset = 0;
      }
    }
  }

  void Insert(size_t position, const std::vector<uint64_t>& added) {
    if (added.empty()) return;
    std::vector<Run> runs = RunsOf(added);
    auto [p, offset] = Locate(position);
    if (p == pieces_.size()) {
      if (p == 0) return Place(runs, pieces_.end());
      offset = pieces_[--p].units;
    }
    Piece& piece = pieces_[p];
    auto [r, within] = LocateRun(piece, offset);
    if (within > 0) {
      // The run cut in two where the tags go in.
      Run& cut = piece.runs[r];
      const Run tail{cut.tag, static_cast<uint32_t>(cut.count - within)};
      cut.count = static_cast<uint32_t>(within);
      piece.runs.insert(piece.runs.begin() + Offset(++r), tail);
    }
    piece.runs.insert(piece.runs.begin() + Offset(r), runs.begin(), runs.end());
    piece.units += added.size();
    Join(piece, r + runs.size() - 1);
    if (r > 0) Join(piece, r - 1);
    if (piece.runs.size() > kMostRuns) {
      std::vector<Run> all = std::move(piece.runs);
      pieces_.erase(pieces_.begin() + Offset(p));
      Place(all, pieces_.begin() + Offset(p));
    }
  }

  std::vector<Piece> pieces_;
  size_t size_ = 0;
};

// The tags of the text `now` from those of the text `was` (one per unit of it) when the changes
// that made the one of the other are not known: where `now` begins and ends as `was` does, the
// tags of those units; between, `lost` for each unit where a unit of `was` there had a tag, none
// where none had. `Text` is a string of UTF-16 units (QString, std::u16string).
template <class Text>
std::vector<uint64_t> TagsMatchedToText(const Text& was, const std::vector<uint64_t>& tags, const Text& now,
                                        uint64_t lost) {
  const size_t old = std::min(static_cast<size_t>(was.size()), tags.size());
  const size_t size = static_cast<size_t>(now.size());
  size_t front = 0;
  while (front < old && front < size && was[front] == now[front]) ++front;
  size_t back = 0;
  while (back < old - front && back < size - front && was[old - 1 - back] == now[size - 1 - back]) ++back;
  const bool held = std::any_of(tags.begin() + static_cast<std::ptrdiff_t>(front),
                                tags.begin() + static_cast<std::ptrdiff_t>(old - back), [](uint64_t tag) { return tag != 0; });
  std::vector<uint64_t> out(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(front));
  out.insert(out.end(), size - front - back, held ? lost : 0);
  out.insert(out.end(), tags.begin() + static_cast<std::ptrdiff_t>(old - back), tags.begin() + static_cast<std::ptrdiff_t>(old));
  return out;
}

}  // namespace Brenno
