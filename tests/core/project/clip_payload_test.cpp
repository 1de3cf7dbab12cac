// Where a copy on the clipboard was made, as a paste tells it: the project file's identifier,
// salted with the user's salt, and the run of the workbench that made it, told running or ended.
#include "core/project/clip_payload.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/project/project_file.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"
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

// A project without a file has an identifier of its own, which a copy made before the project's
// first save carries; that save gives it the file saved to. Opened again, the file's project takes
// the copy as one made before it was opened again (into another unit: from another unit). So does
// a copy made after the project opened from the file lost it (as a change of PLC type leaves it).
// Another project without a file, and a file the copy's project was never saved to nor opened
// from, are another project.
TEST_F(ClipPayloadTest, ACopyMadeWithoutAFileIsOfTheFileItsProjectWasSavedToOrOpenedFrom) {
  testsupport::TempDir dir;
  const std::wstring file = platform::FromUtf8Lossy(dir.File("first.lqw"));
  NewProject();
  ASSERT_TRUE(Shipped().Env().ProjectPath.empty());
  const ClipSource copied = ClipSourceHere(Current().Program, kMain);
  EXPECT_NE(copied.File, 0u);
  EXPECT_TRUE(RelateClipSource(copied, Current().Program, kMain).Home);

  // File > New: another project without a file, with an identifier of its own.
  NewProject();
  EXPECT_NE(ClipSourceHere(Current().Program, kMain).File, copied.File);
  EXPECT_EQ(RelateClipSource(copied, Current().Program, kMain).Origin, ForeignOrigin::AnotherProject);
  SaveProjectFile(file);
  Shipped().Env().ProjectPath = file;
  OpenProjectAsCurrent(file);
  EXPECT_EQ(RelateClipSource(copied, Current().Program, kMain).Origin, ForeignOrigin::AnotherProject);

  // The copy's project saved as that file (Save As of the project without a file).
  NewProject();
  const ClipSource before = ClipSourceHere(Current().Program, kMain);
  SaveProjectFile(file);
  Shipped().Env().ProjectPath = file;
  // In the same opening, the copy is of this opening still.
  EXPECT_TRUE(RelateClipSource(before, Current().Program, kMain).Home);
  OpenProjectAsCurrent(file);
  const ClipRelation home = RelateClipSource(before, Current().Program, kMain);
  EXPECT_FALSE(home.ThisOpening);
  EXPECT_TRUE(home.LocalsUnknown);
  EXPECT_EQ(home.Origin, ForeignOrigin::BeforeReopen);
  EXPECT_EQ(RelateClipSource(before, Current().Program, kSbr0).Origin, ForeignOrigin::AnotherUnit);

  // The same project under another file's name: the copy is of a file this one never was.
  Shipped().Env().ProjectPath = platform::FromUtf8Lossy(dir.File("other.lqw"));
  EXPECT_EQ(RelateClipSource(before, Current().Program, kMain).Origin, ForeignOrigin::AnotherProject);

  // Opened from the file, then without one: what it copies then is of that file still.
  Shipped().Env().ProjectPath = file;
  OpenProjectAsCurrent(file);
  const uint64_t ofTheFile = ClipSourceHere(Current().Program, kMain).File;
  Shipped().Env().ProjectPath.clear();
  const ClipSource fileless = ClipSourceHere(Current().Program, kMain);
  EXPECT_NE(fileless.File, ofTheFile);
  Shipped().Env().ProjectPath = file;
  OpenProjectAsCurrent(file);
  EXPECT_EQ(RelateClipSource(fileless, Current().Program, kMain).Origin, ForeignOrigin::BeforeReopen);
}

}  // namespace
}  // namespace Brenno
