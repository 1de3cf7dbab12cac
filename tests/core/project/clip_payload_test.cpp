// Where a copy on the clipboard was made, as a paste tells it: the project file's identifier,
// salted with the user's salt, and the run of the workbench that made it, told running or ended.
#include "core/project/clip_payload.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;

class ClipPayloadTest : public UnitOperandsFixture {};

// With one salt the file's identifier is the same in every run, with another salt another: the
// workbenches of one user tell one file alike, and a copy made under another salt (another user's)
// is from another project.
TEST_F(ClipPayloadTest, TheFileIsToldAlikeUnderOneSaltAndOtherwiseUnderAnother) {
  NewProject();
  Shipped().Env().ProjectPath = L"/home/user/plant/line.lqw";
  ClipSalt one{};
  one.fill(0x5a);
  ClipSalt other = one;
  other.back() ^= 1;
  InstallClipSalt(one);
  // Copied in an earlier opening of the file.
  ClipSource copied = ClipSourceHere(Current().Program, kMain);
  copied.Program = ~copied.Program;
  ASSERT_NE(copied.File, 0u);
  InstallClipSalt(other);
  EXPECT_NE(ClipSourceHere(Current().Program, kMain).File, copied.File);
  EXPECT_EQ(RelateClipSource(copied, Current().Program, kMain).Origin, ForeignOrigin::AnotherProject);
  InstallClipSalt(one);
  EXPECT_EQ(ClipSourceHere(Current().Program, kMain).File, copied.File);
  EXPECT_EQ(RelateClipSource(copied, Current().Program, kMain).Origin, ForeignOrigin::BeforeReopen);
}

// A copy made by another run of the workbench on the project's file is from another workbench while
// that run's process runs, and once it has ended from before the project was opened again (into
// another unit: from another unit). A run on another machine is told another workbench either way.
TEST_F(ClipPayloadTest, AnotherRunIsAnotherWorkbenchWhileItRunsAndAnEarlierOpeningOnceItEnded) {
  NewProject();
  Shipped().Env().ProjectPath = L"/home/user/plant/line.lqw";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  ClipSource here = ClipSourceHere(Current().Program, kMain);
  here.Run = ~here.Run;
  here.Process = static_cast<uint32_t>(child);
  here.Started = ProcessStarted(here.Process);
  ClipSource elsewhere = here;
  elsewhere.Machine = ~elsewhere.Machine;
  const auto origin = [&](const ClipSource& source, int key) {
    return RelateClipSource(source, Current().Program, key).Origin;
  };
  EXPECT_NE(here.Started, 0u);
  EXPECT_EQ(origin(here, kMain), ForeignOrigin::AnotherWorkbench);
  EXPECT_EQ(origin(here, kSbr0), ForeignOrigin::AnotherWorkbench);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_EQ(origin(here, kMain), ForeignOrigin::BeforeReopen);
  EXPECT_EQ(origin(here, kSbr0), ForeignOrigin::AnotherUnit);
  EXPECT_EQ(origin(elsewhere, kMain), ForeignOrigin::AnotherWorkbench);
}

}  // namespace
}  // namespace Brenno
