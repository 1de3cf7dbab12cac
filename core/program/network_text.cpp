#include "core/program/network_text.h"

#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"

namespace Brenno {

namespace {

std::wstring UpperAscii(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return out;
}

// Whether the header line is the header alone: NETWORK, with or without a number, and blanks.
bool IsBareNetworkHeader(std::wstring_view line) {
  const std::wstring upper = UpperAscii(line);
  size_t at = upper.find_first_not_of(L" \t");
  if (at == std::wstring::npos || upper.compare(at, 7, L"NETWORK") != 0) return false;
  at = upper.find_first_not_of(L" \t", at + 7);
  if (at != std::wstring::npos && upper[at] >= L'0' && upper[at] <= L'9') {
    at = upper.find_first_not_of(L"0123456789", at);
    if (at != std::wstring::npos) at = upper.find_first_not_of(L" \t", at);
  }
  return at == std::wstring::npos;
}

// The first lines named in a message of unread network starts; the others are counted.
constexpr size_t kListedStartLines = 5;

}  // namespace

bool IsNetworkHeaderLine(std::wstring_view line) {
  const std::wstring upper = UpperAscii(line);
  const size_t header = upper.find(L"NETWORK");
  if (header == std::wstring::npos) return false;
  const size_t comment = upper.find(L"//");
  return comment == std::wstring::npos || header < comment;
}

void NetworksToText(std::wstring& text, const PageViewState& page, std::wstring_view separator,
                    const std::vector<Network>& networks, std::vector<size_t>* lineStarts) {
  std::wstring out;
  for (const Network& net : networks) {
    out += L"NETWORK";
    out += separator;
    for (const std::wstring& comment : net.Comments) {
      out += L"//";
      out += comment;
      out += separator;
    }
    if (page.ViewMode == 1 && net.Kind == kNetworkStl) {
      for (const StlLine& line : net.Lines) {
        std::wstring lineText;
        FormatStlLine(line, lineText);
        if (lineStarts != nullptr) lineStarts->push_back(out.size());
        out += lineText;
        out += separator;
      }
    }
  }
  text = std::move(out);
}

void ParseNetworksFromText(std::vector<Network>& networks, const PageViewState& page, std::wstring_view text,
                           std::vector<NetworkStartLine>* unread, const Network::LineReader* reader) {
  // Nothing pasted in holds on to a row (operand_binding.h). The marks go before the text is cut
  // into networks: dropped only from the tokens, they could join two pieces of a line into the
  // word that starts a network the next time the text is read.
  if (unread != nullptr) unread->clear();
  const std::wstring clean = WithoutBindingMarks(text);
  std::vector<TextLineSpan> spans;
  std::vector<std::wstring> lines;
  if (!clean.empty()) spans = TextLineSpans(clean);
  for (const TextLineSpan& span : spans) lines.emplace_back(std::wstring_view(clean).substr(span.Start, span.End - span.Start));
  // The reader is told where each line begins in the text it was given.
  Network::LineReader byIndex;
  if (reader != nullptr) {
    byIndex = [&](size_t i, std::wstring_view line, StlLine& out) { (*reader)(spans[i].Start, line, out); };
  }
  std::vector<Network> read;
  // A header line that holds more than the header: the rest of it is not read.
  const auto header = [&](size_t i) {
    if (!IsNetworkHeaderLine(lines[i])) return false;
    if (unread != nullptr && !IsBareNetworkHeader(lines[i])) unread->push_back({i + 1, lines[i]});
    return true;
  };
  if (!lines.empty()) {
    size_t start = header(0) ? 1 : 0;
    for (size_t i = start;; ++i) {
      if (i == lines.size() || header(i)) {
        Network net;
        net.Kind = kNetworkStl;
        Network::ParseTextLines(page, net, lines, start, i, reader != nullptr ? &byIndex : nullptr);
        read.push_back(std::move(net));
        if (i == lines.size()) break;
        start = i + 1;
      }
    }
  }
  networks = std::move(read);
}

std::wstring UnreadNetworkStartsMessage(const std::vector<NetworkStartLine>& lines) {
  std::wstring message = PickText(L"These lines of the text start a network; what they hold besides NETWORK and its "
                                  L"number was not pasted:",
                                  L"文本中的以下行作为网络的开始；其中 NETWORK 及其编号以外的内容没有粘贴:");
  for (size_t i = 0; i < lines.size() && i < kListedStartLines; ++i) {
    message += PickText(L"\r\n  line ", L"\r\n  第 ") + std::to_wstring(lines[i].Line) + PickText(L": \"", L" 行: \"") +
               lines[i].Text + L"\"";
  }
  if (lines.size() > kListedStartLines) {
    message += PickText(L"\r\n  ... and ", L"\r\n  ……另有 ") + std::to_wstring(lines.size() - kListedStartLines) +
               PickText(L" more", L" 行");
  }
  return message;
}

}  // namespace Brenno
