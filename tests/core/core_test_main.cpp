// The core tests' main: gtest's, with the tests shared out among CTest's shards by their cost.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_paths.h"
#include "support/test_shards.h"

int main(int argc, char** argv) {
  // A configuration the user keeps of their own is looked for in a folder of this test process,
  // never in the user's own.
  const testsupport::TempDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::ShareOutTestsByCost();
  return RUN_ALL_TESTS();
}
