// The core tests' main: gtest's, with the tests shared out among CTest's shards by their cost.
#include <gtest/gtest.h>

#include "support/test_shards.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::ShareOutTestsByCost();
  return RUN_ALL_TESTS();
}
