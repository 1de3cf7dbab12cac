// The salt of what goes beside a copy, kept in the user's profile: the same for every run of the
// user, made anew where the value kept is missing or damaged.
#include "ui/shell/qt_clipboard_service.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace Brenno {
namespace {

// The user's profile as a run of the workbench reads it.
QSettings Profile() { return QSettings(QStringLiteral("BrennoSoftware"), QStringLiteral("BrennoLad")); }

TEST(KeptClipSalt, IsTheSameInEveryRunAndMadeAnewWhenItIsDamaged) {
  ClipSalt kept{};
  {
    QSettings first = Profile();
    kept = KeptClipSalt(first);
  }
  EXPECT_NE(kept, ClipSalt{});
  QSettings next = Profile();
  EXPECT_EQ(KeptClipSalt(next), kept);
  for (const QVariant& damaged : {QVariant(QStringLiteral("not a salt")), QVariant(QString(32, u'0')),
                                  QVariant(QString(31, u'a')), QVariant(QString(32, u'g')), QVariant(42)}) {
    SCOPED_TRACE(damaged.toString().toStdString());
    {
      QSettings damage = Profile();
      damage.setValue(QStringLiteral("Clipboard/Salt"), damaged);
    }
    QSettings read = Profile();
    const ClipSalt made = KeptClipSalt(read);
    EXPECT_NE(made, ClipSalt{});
    EXPECT_NE(made, kept);
    QSettings again = Profile();
    EXPECT_EQ(KeptClipSalt(again), made);
    kept = made;
  }
}

}  // namespace
}  // namespace Brenno
