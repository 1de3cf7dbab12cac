// The tags of a text editor's characters, one per UTF-16 unit, kept in pieces of about a
// thousand: an edit splices the tags where it changes the text and moves no more than one piece,
// whatever the length of the text.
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
    Append(tags.begin(), tags.end(), pieces_.end());
  }

  // The tags from `start` to `end` (within size()).
  std::vector<uint64_t> Slice(size_t start, size_t end) const {
    std::vector<uint64_t> out;
    out.reserve(end - start);
    size_t at = 0;
    for (const Piece& piece : pieces_) {
      if (at >= end) break;
      const size_t next = at + piece.size();
      if (next > start) {
        out.insert(out.end(), piece.begin() + Offset(std::max(start, at) - at), piece.begin() + Offset(std::min(end, next) - at));
      }
      at = next;
    }
    return out;
  }
  std::vector<uint64_t> All() const { return Slice(0, size_); }

  // `removed` tags taken out at `position` (returned), `added` put in there; within size().
  std::vector<uint64_t> Splice(size_t position, size_t removed, const std::vector<uint64_t>& added) {
    std::vector<uint64_t> taken;
    taken.reserve(removed);
    auto [piece, offset] = Locate(position);
    while (taken.size() < removed) {
      const size_t count = std::min(removed - taken.size(), piece->size() - offset);
      taken.insert(taken.end(), piece->begin() + Offset(offset), piece->begin() + Offset(offset + count));
      piece->erase(piece->begin() + Offset(offset), piece->begin() + Offset(offset + count));
      if (piece->empty()) {
        piece = pieces_.erase(piece);
      } else if (offset == piece->size()) {
        ++piece;
        offset = 0;
      }
    }
    size_ -= removed;
    if (!added.empty()) {
      if (piece == pieces_.end() && piece != pieces_.begin()) {
        --piece;
        offset = piece->size();
      }
      if (piece == pieces_.end() || piece->size() + added.size() > kLargest) {
        // Pieces of their own, the piece they go into cut in two where they go in.
        if (piece != pieces_.end() && offset > 0) {
          Piece tail(piece->begin() + Offset(offset), piece->end());
          piece->resize(offset);
          piece = tail.empty() ? piece + 1 : pieces_.insert(piece + 1, std::move(tail));
        }
        Append(added.begin(), added.end(), piece);
      } else {
        piece->insert(piece->begin() + Offset(offset), added.begin(), added.end());
      }
      size_ += added.size();
    }
    return taken;
  }

 private:
  using Piece = std::vector<uint64_t>;
  static constexpr size_t kPiece = 1024;
  static constexpr size_t kLargest = 2 * kPiece;
  static std::ptrdiff_t Offset(size_t at) { return static_cast<std::ptrdiff_t>(at); }

  // The piece holding the unit at `position` and its offset there; the end at the end of the text.
  std::pair<std::vector<Piece>::iterator, size_t> Locate(size_t position) {
    auto piece = pieces_.begin();
    while (piece != pieces_.end() && position >= piece->size()) {
      position -= piece->size();
      ++piece;
    }
    return {piece, position};
  }

  // The tags from `first` to `last` as new pieces before `at`.
  void Append(std::vector<uint64_t>::const_iterator first, std::vector<uint64_t>::const_iterator last,
              std::vector<Piece>::iterator at) {
    std::vector<Piece> added;
    for (; first != last;) {
      const auto next = first + std::min<std::ptrdiff_t>(Offset(kPiece), last - first);
      added.emplace_back(first, next);
      first = next;
    }
    pieces_.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  }

  std::vector<Piece> pieces_;
  size_t size_ = 0;
};

}  // namespace Brenno
