// The editor's tag buffer against a plain vector: random splices, small and across many pieces,
// at the ends and in between, of runs that meet their neighbours or not, give the same tags and
// take out the same ones. Tags matched again to a text whose changes are not known keep the tags
// of what stayed as it was and lose those of what changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ui/widgets/unit_tag_buffer.h"

namespace Brenno {
namespace {

TEST(UnitTagBuffer, SplicesAsAPlainVectorDoes) {
  std::mt19937 random(7);
  for (int sequence = 0; sequence < 12; ++sequence) {
    SCOPED_TRACE(sequence);
    std::vector<uint64_t> model(static_cast<size_t>(random() % 3000));
    for (uint64_t& tag : model) tag = random() % 4;
    UnitTagBuffer buffer;
    buffer.Assign(model);
    uint64_t next = 100;
    for (int step = 0; step < 150; ++step) {
      const size_t position = random() % (model.size() + 1);
      // Mostly a unit or two (keys), now and then thousands (a paste, a cut).
      const auto length = [&random](size_t most) {
        const size_t wanted = random() % 4 == 0 ? random() % 2000 : random() % 3;
        return wanted < most ? wanted : most;
      };
      const size_t removed = length(model.size() - position);
      std::vector<uint64_t> added(length(4000));
      // Runs of one tag, some the tags already there, so that runs meet and join.
      for (uint64_t& tag : added) {
        if (random() % 3 == 0) ++next;
        tag = random() % 5 == 0 ? random() % 4 : next;
      }
      const std::vector<uint64_t> expected(model.begin() + static_cast<std::ptrdiff_t>(position),
                                           model.begin() + static_cast<std::ptrdiff_t>(position + removed));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(position),
                  model.begin() + static_cast<std::ptrdiff_t>(position + removed));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(position), added.begin(), added.end());
      ASSERT_EQ(buffer.Splice(position, removed, added), expected) << step;
      ASSERT_EQ(buffer.size(), model.size()) << step;
      const size_t from = random() % (model.size() + 1);
      const size_t to = from + random() % (model.size() - from + 1);
      ASSERT_EQ(buffer.Slice(from, to), std::vector<uint64_t>(model.begin() + static_cast<std::ptrdiff_t>(from),
                                                               model.begin() + static_cast<std::ptrdiff_t>(to)))
          << step;
    }
    ASSERT_EQ(buffer.All(), model);
  }
}

TEST(UnitTagBuffer, TagsMatchedAgainLoseOnlyThoseOfWhatChanged) {
  constexpr uint64_t kLost = 99;
  struct Case {
    const char* name;
    std::u16string was;
    std::vector<uint64_t> tags;
    std::u16string now;
    std::vector<uint64_t> matched;
  } cases[] = {
      {"the same text", u"LD #Aa", {0, 0, 0, 1, 1, 1}, u"LD #Aa", {0, 0, 0, 1, 1, 1}},
      {"a tagged character changed", u"LD #Aa", {0, 0, 0, 1, 1, 1}, u"LD #Ab", {0, 0, 0, 1, 1, kLost}},
      {"untagged characters put in", u"LD #Aa", {0, 0, 0, 1, 1, 1}, u"LD  #Aa", {0, 0, 0, 0, 1, 1, 1}},
      {"a tagged token taken out and another put in", u"A,#Aa,B", {2, 0, 1, 1, 1, 0, 3}, u"A,xy,B",
       {2, 0, kLost, kLost, 0, 3}},
      {"everything taken out", u"#Aa", {1, 1, 1}, u"", {}},
      {"a repeated character put in", u"aa", {1, 2}, u"aaa", {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TagsMatchedToText(c.was, c.tags, c.now, kLost), c.matched);
  }
}

}  // namespace
}  // namespace Brenno
