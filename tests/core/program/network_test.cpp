/*
 * Tests network records, their frame geometry in the statement-list and ladder views, their
 * conversion to and from text, and the undo log that applies edit records to a list of networks.
 * StlNetwork builds a statement-list network from bare mnemonics and optional comments. View gives
 * a page state in a view mode with network 0 current; in the expectations, mode 1 shows statement
 * lists and mode 2 ladders. The undo tests go through ApplyNetworkEdit with records from
 * MakeNetworkEditRecord, then walk Undo and Redo over the log's Steps and Position.
 */
#include "core/program/network.h"

#include <gtest/gtest.h>

#include "core/env/exception_error.h"
#include "core/program/network_text.h"
#include "core/program/network_undo_log.h"
#include "program_test_support.h"

namespace {

using Brenno::Network;

Network StlNetwork(std::vector<std::wstring> mnemonics, std::vector<std::wstring> comments = {}) {
  Network net;
  net.Kind = Brenno::kNetworkStl;
  // Each line holds its mnemonic and nothing else: 0 and empty operand and comment lists.
  for (auto& m : mnemonics) net.Lines.push_back(Brenno::StlLine{m, 0, {}, {}, {}, {}, {}});
  net.Comments = std::move(comments);
  return net;
}

Brenno::PageViewState View(int mode) {
  Brenno::PageViewState page;
  page.ViewMode = mode;
  page.CurrentNetwork = 0;
  return page;
}

TEST(NetworkRecords, EqualityAndDefaults) {
  EXPECT_TRUE(Network::Equals(Network(), Network()));
  EXPECT_EQ(Network().Kind, Brenno::kNetworkLad);
  EXPECT_FALSE(Network::Equals(StlNetwork({L"NOT"}, {L"a"}), StlNetwork({L"NOT"}, {L"b"})));
  Network a;
  Network b;
  Brenno::LadElement line;
  line.Kind = Brenno::kLadKindLine;
  line.InCell = true;
  Brenno::LadElement other = line;
  other.Column = 1;
  a.Grid.Elements = {line, other};
  // The same two elements in the other order make an unequal network, so Equals compares element
  // lists position by position.
  b.Grid.Elements = {other, line};
  EXPECT_FALSE(Network::Equals(a, b));
}

TEST(NetworkGeometry, FrameSizesByKindAndView) {
  const Network emptyStl = StlNetwork({});
  const Brenno::PageViewState stlView = View(1);
  // Heights in the statement-list view are 4 + 13 per line, with 17 as the least. No comment line
  // gives 17 and two give 4 + 26 = 30; three statements give 4 + 39 = 43. An empty list has no
  // steps and a body 420 wide.
  EXPECT_EQ(Network::CommentHeight(stlView, emptyStl), 17);
  EXPECT_EQ(Network::BodyHeight(emptyStl, stlView), 17);
  EXPECT_EQ(Network::StepCount(emptyStl, stlView), 0);
  EXPECT_EQ(Network::BodyWidth(emptyStl, stlView), 420);
  EXPECT_EQ(Network::BodyHeight(StlNetwork({L"A", L"B", L"C"}, {L"1", L"2"}), stlView), 43);
  EXPECT_EQ(Network::CommentHeight(stlView, StlNetwork({}, {L"1", L"2"})), 30);

  // A network shown in the other view is "INVALID": 26 high, 420 or 748 wide, one step.
  const Brenno::PageViewState ladView = View(2);
  EXPECT_EQ(Network::BodyWidth(emptyStl, ladView), 748);
  EXPECT_EQ(Network::BodyHeight(emptyStl, ladView), 26);
  EXPECT_EQ(Network::BodyWidth(Network(), stlView), 420);
  EXPECT_EQ(Network::BodyHeight(Network(), stlView), 26);
  EXPECT_EQ(Network::StepCount(Network(), stlView), 1);

  // With 100 as the network's top, the body starts below the 17-pixel header and the 17-pixel
  // comment, at 134. It begins at the 32 margin and is 420 wide and 17 high.
  const Brenno::Rect body = Network::BodyRect(emptyStl, stlView, 0, 100);
  EXPECT_EQ(body, (Brenno::Rect{32, 134, 452, 151}));

  Network broken;
  // Kind 3 is neither kind and view -1 neither view; both throw instead of returning a size.
  broken.Kind = 3;
  EXPECT_THROW(Network::BodyWidth(broken, stlView), Brenno::ExceptionLogicError);
  EXPECT_THROW(Network::BodyWidth(emptyStl, View(-1)), Brenno::ExceptionLogicError);
}

TEST(NetworkGeometry, OpenCommentEditorDecidesTheCommentHeight) {
  Brenno::PageViewState page = View(1);
  page.SelectionFirst = page.SelectionLast = 0;
  page.CursorColumn = page.CursorRow = -1;
  page.CommentEditor.Open = true;
  page.CommentEditor.Lines = {L"a", L"b", L"c"};
  const Network net = StlNetwork({}, {L"only"});
  // While the comment editor is open on the current network, its three lines set the height, 4 +
  // 39 = 43, whatever the network's own comments. Once another network is current, the network's
  // single comment gives 17 again.
  EXPECT_EQ(Network::CommentHeight(page, net), 43);
  page.CurrentNetwork = 1;
  EXPECT_EQ(Network::CommentHeight(page, net), 17);
}

TEST(NetworkGeometry, MarginHitsHeaderAndStatementLines) {
  const Network net = StlNetwork({L"A", L"B"});
  const Brenno::PageViewState page = View(1);
  int line = -1;
  EXPECT_TRUE(Network::HitMarginLine(net, page, 3, 5, line));
  EXPECT_EQ(line, 0);
  EXPECT_TRUE(Network::HitMarginLine(net, page, 3, 17 + 19 + 14, line));  // C = 17
  EXPECT_EQ(line, 2);
  EXPECT_FALSE(Network::HitMarginLine(net, page, 3, 17 + 19 + 26, line));
  EXPECT_FALSE(Network::HitMarginLine(net, page, 20, 5, line));
  EXPECT_FALSE(Network::HitMarginLine(net, View(2), 3, 5, line));
}

class NetworkText : public programtest::ProjectFixture {};

TEST_F(NetworkText, WritesHeadersCommentsAndStatementLines) {
  Network net = StlNetwork({L"NOT"}, {L"first"});
  net.Lines.push_back(Brenno::StlLine{L"LD", 0, {L"I0.0"}, {L"why"}, {}, {}, {}});
  std::wstring text;
  Brenno::NetworksToText(text, View(1), L"\r\n", {net, Network()});
  // Operands follow the mnemonic after two spaces and the line comment follows after two more; the
  // empty ladder network writes only its header.
  EXPECT_EQ(text, L"NETWORK\r\n//first\r\nNOT\r\nLD  I0.0  //why\r\nNETWORK\r\n");
  // In the ladder view only headers and comment lines are written.
  Brenno::NetworksToText(text, View(2), L"\r\n", {net});
  EXPECT_EQ(text, L"NETWORK\r\n//first\r\n");
}

TEST_F(NetworkText, ReadsNetworksAtHeaderLines) {
  struct Case {
    std::wstring text;
    size_t networks;
  } cases[] = {
      {L"", 0},
      {L"LD I0.0\r\n= Q0.0", 1},
      {L"NETWORK 0\r\nLD I0.0\r\nnetwork\r\nNETWORK//x\r\n", 3},
      {L"NETWORK", 1},
      // A binding mark is nothing typed: the line is read without it, here as a header.
      {L"LD I0.0\r\nnet\x1Fwork\r\nLD I0.1", 2},
  };
  // Empty text gives no network, and statements without a header form one. The header is matched
  // in any case, with a number or a comment after it.
  for (const Case& c : cases) {
    std::vector<Network> networks;
    Brenno::ParseNetworksFromText(networks, View(1), c.text);
    EXPECT_EQ(networks.size(), c.networks) << c.networks;
    for (const Network& net : networks) EXPECT_EQ(net.Kind, Brenno::kNetworkStl);
  }
}

// A text's lines read alike whichever line ends it has: LF (a Linux text editor, the
// statement-list editor's own Copy), CR LF, CR, or a mix of them.
TEST_F(NetworkText, EveryLineEndEndsALine) {
  const std::vector<std::wstring> lines = {L"LD SM0.2", L"MOVW #Bb, VW30", L"= Q0.2", L"NETWORK", L"//why", L"", L"NOT"};
  // Joins the lines with the given line ends, taken in turn, and puts none after the last line.
  const auto joined = [&](const std::vector<std::wstring>& ends) {
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? ends[i % ends.size()] : L"");
    return text;
  };
  std::vector<Network> expected;
  Brenno::ParseNetworksFromText(expected, View(1), joined({L"\r\n"}));
  // The header splits the text in two: three statements before it, and after it the comment plus
  // two lines, the empty one and NOT.
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_EQ(expected[0].Lines.size(), 3u);
  EXPECT_EQ(expected[0].Lines[1].Mnemonic, L"MOVW");
  EXPECT_EQ(expected[0].Lines[1].Operands, (std::vector<std::wstring>{L"#Bb", L"VW30"}));
  EXPECT_EQ(expected[1].Comments, std::vector<std::wstring>{L"why"});
  EXPECT_EQ(expected[1].Lines.size(), 2u);
  const struct {
    const char* name;
    std::vector<std::wstring> ends;
  } cases[] = {{"LF", {L"\n"}}, {"CR", {L"\r"}}, {"mixed", {L"\n", L"\r\n", L"\r"}}};
  for (const auto& c : cases) {
    std::vector<Network> read;
    Brenno::ParseNetworksFromText(read, View(1), joined(c.ends));
    ASSERT_EQ(read.size(), expected.size()) << c.name;
    for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(Network::Equals(read[i], expected[i])) << c.name << " " << i;
  }
}

// A line that starts a network is read as the start alone: what it holds besides NETWORK and its
// number is named, with its place, as not read.
TEST_F(NetworkText, ANetworkStartHoldingMoreIsNamed) {
  struct Case {
    std::wstring text;
    size_t networks;
    std::vector<size_t> unread;  // the lines named
  } cases[] = {
      {L"NETWORK\r\nLD I0.0\r\n network 12 \r\n= Q0.0", 2, {}},
      {L"NETWORK 1 LD SM0.2\r\n= Q0.2", 1, {1}},
      {L"LD I0.0\r\nLD NetworkReady\r\n= Q0.0", 2, {2}},
      {L"NETWORK//x\nNETWORK 2x", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<Network> networks;
    std::vector<Brenno::NetworkStartLine> unread = {{9, L"stale"}};
    Brenno::ParseNetworksFromText(networks, View(1), c.text, &unread);
    EXPECT_EQ(networks.size(), c.networks) << testing::PrintToString(c.text);
    std::vector<size_t> lines;
    for (const Brenno::NetworkStartLine& line : unread) lines.push_back(line.Line);
    EXPECT_EQ(lines, c.unread) << testing::PrintToString(c.text);
  }
  // With seven entries, the message lists the first ones by line and text and sums up the last two
  // as "... and 2 more".
  const std::vector<Brenno::NetworkStartLine> many(7, {3, L"NETWORK 1 LD I0.0"});
  const std::wstring message = Brenno::UnreadNetworkStartsMessage(many);
  EXPECT_NE(message.find(L"line 3: \"NETWORK 1 LD I0.0\""), std::wstring::npos);
  EXPECT_NE(message.find(L"... and 2 more"), std::wstring::npos);
}

TEST_F(NetworkText, CommentLinesTrailingSeparatorAndRoundTrip) {
  std::vector<Network> networks;
  // The spaces before "//" are dropped and the text after it is kept as written, leading space
  // included. A statement's trailing comment goes to its line, not to the network.
  Brenno::ParseNetworksFromText(networks, View(1), L"NETWORK\r\n  // note\r\nLD I0.0 //c\r\n");
  ASSERT_EQ(networks.size(), 1u);
  EXPECT_EQ(networks[0].Comments, std::vector<std::wstring>{L" note"});
  ASSERT_EQ(networks[0].Lines.size(), 2u);  // the trailing separator gives one more, empty line
  EXPECT_EQ(networks[0].Lines[0].Mnemonic, L"LD");
  EXPECT_EQ(networks[0].Lines[0].Comments, std::vector<std::wstring>{L"c"});
  EXPECT_TRUE(networks[0].Lines[1].Mnemonic.empty());

  std::wstring text;
  Brenno::NetworksToText(text, View(1), L"\n", networks);
  std::vector<Network> again;
  Brenno::ParseNetworksFromText(again, View(1), text);
  // Written text ends with the separator, so the reread network has one more empty line.
  ASSERT_EQ(again.size(), 1u);
  again[0].Lines.pop_back();
  EXPECT_TRUE(Network::Equals(again[0], networks[0]));
}

TEST(NetworkHeaderLine, NetworkBeforeAnyComment) {
  EXPECT_TRUE(Brenno::IsNetworkHeaderLine(L"NETWORK"));
  EXPECT_TRUE(Brenno::IsNetworkHeaderLine(L"  Network 3 // NETWORK"));
  EXPECT_FALSE(Brenno::IsNetworkHeaderLine(L"// NETWORK"));
  EXPECT_FALSE(Brenno::IsNetworkHeaderLine(L"NET WORK"));
}

// ---------------------------------------------------------------- undo log

std::vector<Network> Numbered(int count) {
  std::vector<Network> networks;
  for (int i = 0; i < count; ++i) networks.push_back(StlNetwork({}, {std::to_wstring(i)}));
  return networks;
}

// The first record replaces one network with three, a growth of two. The record at 5 lies above
// index 2 and moves to 7, while the one at index 2 itself stays.
TEST(NetworkUndoLog, FixUpShiftsLaterRecordsAboveTheFirst) {
  Brenno::NetworkUndoStep step = {Brenno::MakeNetworkEditRecord(2, Numbered(1), Numbered(3)),
                                  Brenno::MakeNetworkEditRecord(5, {}, Numbered(1)),
                                  Brenno::MakeNetworkEditRecord(2, {}, {})};
  Brenno::FixUpStepIndices(step);
  EXPECT_EQ(step[1].Index, 7);
  EXPECT_EQ(step[2].Index, 2);
}

TEST(NetworkUndoLog, UndoRedoAndTheRedoTail) {
  Brenno::NetworkUndoLog log;
  EXPECT_FALSE(log.Undo());
  EXPECT_FALSE(log.Redo());
  Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(0, {}, Numbered(6)));
  std::vector<Network> placeholders;
  Brenno::ResizeNetworks(placeholders, 3);
  // Three placeholder networks at index 2 remove networks 2, 3 and 4, leaving 6 - 3 = 3.
  Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(2, placeholders, {}));
  ASSERT_EQ(log.Networks.size(), 3u);
  // The step keeps the networks actually removed, not the placeholders.
  EXPECT_EQ(log.Steps[1][0].Before[0].Comments[0], L"2");
  EXPECT_TRUE(log.Undo());
  EXPECT_EQ(log.Networks, Numbered(6));
  EXPECT_TRUE(log.Redo());
  EXPECT_EQ(log.Networks.size(), 3u);
  EXPECT_FALSE(log.Redo());
  EXPECT_TRUE(log.Undo());
  EXPECT_TRUE(log.Undo());
  EXPECT_TRUE(log.Networks.empty());
  // A new edit after undoing drops the steps that could have been redone: one step remains, the
  // position is 1, and there is nothing to redo.
  Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(0, {}, Numbered(1)));
  EXPECT_EQ(log.Position, 1);
  EXPECT_EQ(log.Steps.size(), 1u);
  EXPECT_FALSE(log.Redo());
}

TEST(NetworkUndoLog, RecordBeyondTheListIsRefused) {
  Brenno::NetworkUndoLog log;
  Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(0, {}, Numbered(2)));
  // Removing two networks from index 1 would reach past the two that are there; the call throws,
  // and the log keeps its networks and position.
  EXPECT_THROW(Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(1, Numbered(2), {})),
               Brenno::ExceptionLogicError);
  EXPECT_EQ(log.Networks, Numbered(2));
  EXPECT_EQ(log.Position, 1);
}

}  // namespace
