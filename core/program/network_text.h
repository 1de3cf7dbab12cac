// The text form of whole networks, carried by the plain-text clipboard and read by the program
// import. Each network is the line "NETWORK", one line "//" + comment per comment line and, on
// a statement-list page for a statement-list network, one line per statement in its text
// form; every line is followed by the separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/program/network.h"
#include "core/program/page_view_state.h"

namespace Brenno {

// The upper-cased line contains "NETWORK" and has no "//" or "NETWORK" before the first "//".
bool IsNetworkHeaderLine(std::wstring_view line);

// `lineStarts` (optional) gets where each statement-list line written begins in the text, in order.
void NetworksToText(std::wstring& text, const PageViewState& page, std::wstring_view separator,
                    const std::vector<Network>& networks, std::vector<size_t>* lineStarts = nullptr);

// A line of a text that starts a network and holds more than the header itself (NETWORK and its
// number): what it holds besides is not read.
struct NetworkStartLine {
  size_t Line = 0;  // 1 for the text's first line
  std::wstring Text;
};

// Splits the text into lines at every line end, CR LF, LF and CR alike (TextLineSpans; empty lines
// kept; an empty text gives no networks): whatever wrote the text, each of its lines is a line. A
// header on the first line is skipped; every further header starts a new network. Every network
// read is a statement-list network filled by Network::ParseTextLines (with `read`, when given, as
// its reader of each line, told where the line begins in the text). Binding marks are dropped
// first (offsets count without them). `unread`, when given, is set to the header lines that hold
// more than the header.
void ParseNetworksFromText(std::vector<Network>& networks, const PageViewState& page, std::wstring_view text,
                           std::vector<NetworkStartLine>* unread = nullptr,
                           const Network::LineReader* read = nullptr);

// What the user is told of such lines after a paste: each of the first few with its place, and
// how many more there are.
std::wstring UnreadNetworkStartsMessage(const std::vector<NetworkStartLine>& lines);

}  // namespace Brenno
