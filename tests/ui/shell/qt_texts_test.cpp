// Qt's own texts follow the workbench's language: the context menu Qt gives an edit field and the
// Open and Save As dialogs of the File menu are Chinese in the Chinese workbench, and English again
// in an English one started after it.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

#include "core/env/language.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/qt_message_facade.h"

namespace Brenno::e2e {
namespace {

struct QtTextsCase {
  const char* name;
  int language;
  const char* undo;  // the first command of an edit field's context menu, without its key
  // The caption and the accepting button of the Open dialog, then of the Save As dialog.
  const char* open[2];
  const char* save[2];
};

void PrintTo(const QtTextsCase& texts, std::ostream* out) { *out << texts.name; }
std::string QtTextsName(const testing::TestParamInfo<QtTextsCase>& info) { return info.param.name; }

class QtTexts : public E2eWorkbench, public testing::WithParamInterface<QtTextsCase> {};

TEST_P(QtTexts, FollowTheWorkbenchsLanguage) {
  const QtTextsCase& texts = GetParam();
  const QString translation = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
  if (texts.language == kLanguageChinese && !QFile::exists(translation)) {
    GTEST_SKIP() << "no " << translation.toStdString() << " (Debian package qt6-translations-l10n)";
  }
  UseLanguage(texts.language);
  Start();

  QLineEdit field(frame_);
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().front()->text().section(QLatin1Char('\t'), 0, 0).toStdString(), texts.undo);

  QtMessageFacade dialogs;
  dialogs.SetOwner(frame_);
  for (const auto& [kind, expected] : {std::pair{FileDialogKind::OpenProject, texts.open},
                                       std::pair{FileDialogKind::SaveProject, texts.save}}) {
    std::string caption;
    std::string accept;
    WhenModal([&, kind = kind](QDialog& dialog) {
      auto* buttons = dialog.findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr) << "not Qt's own file dialog";
      caption = dialog.windowTitle().toStdString();
      accept = buttons->button(kind == FileDialogKind::OpenProject ? QDialogButtonBox::Open : QDialogButtonBox::Save)
                   ->text()
                   .toStdString();
      dialog.reject();
    });
    std::wstring path = File("motor.lqw");
    EXPECT_FALSE(dialogs.AskFilePath(kind, path));
    EXPECT_EQ(caption, expected[0]);
    EXPECT_EQ(accept, expected[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, QtTexts,
    testing::Values(QtTextsCase{"Chinese", kLanguageChinese, "撤消(&U)", {"打开", "打开(&O)"}, {"另存为", "保存(&S)"}},
                    QtTextsCase{"English", kLanguageEnglish, "&Undo", {"Open", "&Open"}, {"Save As", "&Save"}}),
    QtTextsName);

}  // namespace
}  // namespace Brenno::e2e
