// The toolkit's own dialogs speak the program's language.
#include "client/widgets/Helpers.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Builds a new chooser on each call, so the texts come from the translation installed at that
// moment. A label that is not found is skipped and shortens the list, which the caller's checks
// notice.
QStringList chooserTexts()
{
    QFileDialog chooser(nullptr, QStringLiteral("t"));
    // A native dialog would not offer Qt child widgets to search for the labels.
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* label = chooser.findChild<QLabel*>(QLatin1String(name)))
            texts << label->text();
    if (auto* buttons = chooser.findChild<QDialogButtonBox*>())
        texts << buttons->button(QDialogButtonBox::Cancel)->text();
    return texts;
}

}  // namespace

TEST(ToolkitTranslationTest, JapaneseChoosersAndPrintDialogAndEnglishAgain)
{
    const QStringList english = chooserTexts();
    ASSERT_EQ(english, (QStringList{"Look in:", "File &name:", "Files of type:", "Cancel"}));
    ASSERT_TRUE(installToolkitTranslation(QStringLiteral("ja")));
    const QStringList japanese = chooserTexts();
    // The loop below indexes both lists by the English size, so unequal sizes have to stop the
    // test.
    ASSERT_EQ(japanese.size(), english.size());
    for (int i = 0; i < english.size(); ++i)
        EXPECT_NE(japanese.at(i), english.at(i)) << english.at(i).toStdString();
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    // False does not mean that nothing happened: the Japanese texts must be gone afterwards, as
    // the next check requires.
    EXPECT_FALSE(installToolkitTranslation(QStringLiteral("en")));
    EXPECT_EQ(chooserTexts(), english);
}
