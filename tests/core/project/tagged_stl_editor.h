// A statement-list editor as its owner sees the widget: a text whose characters each carry a tag
// that goes wherever the character goes, edited by keys (what is typed carries what the owner gives
// typed characters there, TypedStlCharTagInLine), the editor's own cut, copy and paste (the text
// with the payload the widget puts beside it), what the owner shows anew after each edit
// (StlTokensShownAnew, in the edit's step), its own Undo and Redo (each edit a step that gives back
// the text with its tags, as the widget's undo history does) and read back when the editor closes.
// The tests drive the core with it as the program editor's view does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/program/program_page.h"
#include "core/program/stl_text_tags.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/stl_text_clip.h"

namespace Brenno::unittest {

class TaggedStlEditor {
 public:
  // What a copy or cut puts on the clipboard.
  struct Clip {
    std::wstring text;
    std::vector<uint8_t> payload;
  };

  // The editor of the network of the unit opened (the page in statement-list view), as a click on
  // the network's program opens it.
  bool Open(int key, int network) {
    key_ = key;
    network_ = network;
    ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
    if (!page.SetSelection(network, network, 0, 0) || !page.OpenTextEditorForTyping()) return false;
    const TextEditorState& state = page.ViewState.StlEditor;
    text_.clear();
    tags_.clear();
    undo_.clear();
    redo_.clear();
    for (size_t i = 0; i < state.Lines.size(); ++i) {
      if (i != 0) {
        text_ += L'\n';
        tags_.push_back(kUntagged);
      }
      text_ += state.Lines[i];
      if (i < state.Tags.size()) {
        tags_.insert(tags_.end(), state.Tags[i].begin(), state.Tags[i].end());
      } else {
        tags_.insert(tags_.end(), state.Lines[i].size(), kUntagged);
      }
    }
    return tags_.size() == text_.size();
  }

  const std::wstring& Text() const { return text_; }
  const StlTextTags& Tags() const { return tags_; }
  std::vector<std::wstring> Lines() const {
    std::vector<std::wstring> lines(1);
    for (const wchar_t c : text_) {
      if (c == L'\n') {
        lines.emplace_back();
      } else {
        lines.back() += c;
      }
    }
    return lines;
  }

  // Where line `line` begins, and where it ends (before its line end).
  size_t LineStart(size_t line) const {
    size_t at = 0;
    for (size_t i = 0; i < line; ++i) {
      at = text_.find(L'\n', at);
      EXPECT_NE(at, std::wstring::npos) << "no line " << line;
      if (at == std::wstring::npos) return text_.size();
      ++at;
    }
    return at;
  }
  size_t LineEnd(size_t line) const { return std::min(text_.find(L'\n', LineStart(line)), text_.size()); }
  // Where `what` stands in line `line` (the `nth` time it does there).
  size_t In(size_t line, std::wstring_view what, int nth = 0) const {
    size_t at = LineStart(line) - 1;
    for (int i = 0; i <= nth; ++i) at = text_.find(what, at + 1);
    EXPECT_LT(at, LineEnd(line)) << "no " << std::string(what.begin(), what.end()) << " in line " << line;
    return at;
  }

  // Where token k of line `line` stands: [first, second) (k 0 the mnemonic, k + 1 operand k).
  std::pair<size_t, size_t> TokenAt(size_t line, size_t k) const {
    const size_t start = LineStart(line);
    const std::vector<StlTokenSpan> spans =
        StlTokenSpans(std::wstring_view(text_).substr(start, LineEnd(line) - start));
    EXPECT_LT(k, spans.size()) << "line " << line;
    if (k >= spans.size()) return {start, start};
    return {start + spans[k].Start, start + spans[k].End};
  }

  // The tags of [start, end) lost, as the widget leaves the characters whose tags it could not
  // match to its text.
  void LoseTags(size_t start, size_t end) {
    std::fill(tags_.begin() + static_cast<std::ptrdiff_t>(start), tags_.begin() + static_cast<std::ptrdiff_t>(end),
              kStlTagLost);
  }

  // Keys: the text typed over [start, end), a key at a time, the first over the range.
  // Each key goes in at the caret the one before left, after what the editor showed anew.
  void Type(size_t start, size_t end, std::wstring_view typed) {
    if (typed.empty()) return Erase(start, end);
    Step();
    size_t caret = Key(start, end, typed.front());
    for (size_t i = 1; i < typed.size(); ++i) caret = Key(caret, caret, typed[i]);
  }
  void Erase(size_t start, size_t end) {
    Step();
    Replace(start, end, {}, {});
    size_t caret = start;
    ShowAnew(start, start, caret);
  }

  Clip Copy(size_t start, size_t end) const {
    const std::wstring taken = text_.substr(start, end - start);
    const StlTextTags tags(tags_.begin() + static_cast<std::ptrdiff_t>(start),
                           tags_.begin() + static_cast<std::ptrdiff_t>(end));
    return Clip{taken, MakeStlTextPayload(CurrentProject().Program, key_, taken, tags)};
  }
  Clip Cut(size_t start, size_t end) {
    Clip clip = Copy(start, end);
    Erase(start, end);
    return clip;
  }
  // A paste over [start, end) (an empty range: at `start`); how many characters went in.
  size_t Paste(size_t start, size_t end, const Clip& clip) {
    std::wstring insert;
    StlTextTags tags;
    ReadStlTextPaste(CurrentProject(), key_, clip.text, clip.payload, insert, tags);
    EXPECT_EQ(insert.size(), tags.size());
    Step();
    Replace(start, end, insert, tags);
    size_t caret = start + insert.size();
    ShowAnew(start, caret, caret);
    return caret - start;
  }
  size_t Paste(size_t at, const Clip& clip) { return Paste(at, at, clip); }

  // Line `from` cut and pasted as a line of its own where line `to` begins in the text as it is
  // after the cut (after the last line when `to` is the number of lines then).
  void MoveLine(size_t from, size_t to) {
    const size_t start = LineStart(from);
    const Clip line = Cut(start, LineEnd(from));
    // The line end that went with it.
    if (start < text_.size()) {
      Erase(start, start + 1);
    } else if (start > 0) {
      Erase(start - 1, start);
    }
    if (to >= Lines().size()) {
      Type(text_.size(), text_.size(), L"\n");
      Paste(text_.size(), line);
      return;
    }
    const size_t at = LineStart(to);
    const size_t length = Paste(at, line);
    Type(at + length, at + length, L"\n");
  }

  // Ctrl+Z and Ctrl+Y: the last edit taken back, or the last one taken back made again; false when
  // there is none. How many edits Ctrl+Z can take back.
  bool Undo() { return Swap(undo_, redo_); }
  bool Redo() { return Swap(redo_, undo_); }
  size_t UndoSteps() const { return undo_.size(); }

  // The editor closed by a click elsewhere: its text read back and applied. What the status bar
  // says of operands the edit leaves to be written again goes to `said`.
  bool Close() {
    ProgramPage& page = CurrentProject().Program.GetProgramPage(key_);
    const Network before = page.Networks()[static_cast<size_t>(network_)];
    const bool changed = page.ApplyStlEdit(ReadTaggedStlText(CurrentProject(), key_, text_, tags_));
    said = DescribeEditRefusedOperands(CurrentProject(), key_, before, page.Networks()[static_cast<size_t>(network_)],
                                       network_);
    page.CloseStlEditor();
    return changed;
  }

  // The editor closed with nothing read back, as Escape leaves an editor in which nothing was typed.
  void Leave() { CurrentProject().Program.GetProgramPage(key_).CloseStlEditor(); }

  std::wstring said;

 private:
  struct State {
    std::wstring text;
    StlTextTags tags;
  };
  // An edit begins: what it changes can be taken back, and nothing taken back can be made again.
  void Step() {
    undo_.push_back({text_, tags_});
    redo_.clear();
  }
  bool Swap(std::vector<State>& from, std::vector<State>& to) {
    if (from.empty()) return false;
    to.push_back({std::move(text_), std::move(tags_)});
    text_ = std::move(from.back().text);
    tags_ = std::move(from.back().tags);
    from.pop_back();
    return true;
  }

  // One key typed over [start, end); where the caret is after it.
  size_t Key(size_t start, size_t end, wchar_t typed) {
    EXPECT_LE(start, end);
    EXPECT_LE(end, text_.size());
    if (start > end || end > text_.size()) return start;
    const StlCharTag before = start > 0 && text_[start - 1] != L'\n' ? tags_[start - 1] : kUntagged;
    // The line (or lines) the key acts on, whole, as the widget hands them to its owner.
    const size_t from = start == 0 ? 0 : text_.rfind(L'\n', start - 1) + 1;
    const size_t to = std::min(text_.find(L'\n', end), text_.size());
    const StlCharTag tag =
        typed == L'\n' ? kUntagged
                       : TypedStlCharTagInLine(CurrentProject(), key_, std::wstring_view(text_).substr(from, to - from),
                                               StlTextTags(tags_.begin() + static_cast<std::ptrdiff_t>(from),
                                                           tags_.begin() + static_cast<std::ptrdiff_t>(to)),
                                               start - from, end - from, before);
    Replace(start, end, std::wstring(1, typed), {tag});
    size_t caret = start + 1;
    ShowAnew(start, caret, caret);
    return caret;
  }

  // What the editor shows anew after an edit of [start, end) (StlTokensShownAnew), in the same
  // step; the caret moves with the text.
  void ShowAnew(size_t start, size_t end, size_t& caret) {
    const std::vector<StlTextChange> changes = StlTokensShownAnew(CurrentProject(), key_, text_, tags_, start, end);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
      Replace(it->Start, it->End, it->Text, it->Tags);
      if (caret >= it->End) {
        caret = caret + it->Text.size() - (it->End - it->Start);
      } else if (caret > it->Start) {
        caret = it->Start + it->Text.size();
      }
    }
  }

  void Replace(size_t start, size_t end, std::wstring_view text, const StlTextTags& tags) {
    ASSERT_LE(start, end);
    ASSERT_LE(end, text_.size());
    text_.replace(start, end - start, text);
    tags_.erase(tags_.begin() + static_cast<std::ptrdiff_t>(start), tags_.begin() + static_cast<std::ptrdiff_t>(end));
    tags_.insert(tags_.begin() + static_cast<std::ptrdiff_t>(start), tags.begin(), tags.end());
  }

  int key_ = -1;
  int network_ = -1;
  std::wstring text_;
  StlTextTags tags_;
  std::vector<State> undo_;
  std::vector<State> redo_;
};

}  // namespace Brenno::unittest
