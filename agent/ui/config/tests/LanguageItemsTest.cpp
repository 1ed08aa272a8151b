// The settings dialog's language list over an installation of the
// program's own: one item per "Agent_<tag>.qm" of the translations folder,
// the stored language chosen, else English.
#include "agent/settings/DataFolder.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/tests/dialog/ConfigDialogTesting.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

class LanguageItemsTest : public ConfigDialogTest {
protected:
    void TearDown() override
    {
        ConfigDialogTest::TearDown();
        QDir(WEQConfigurationModule::MessagesFolder()).removeRecursively();
    }

    static void Translations(const QStringList& files)
    {
        ASSERT_TRUE(QDir().mkpath(WEQConfigurationModule::MessagesFolder()));
        for (const QString& name : files) {
            QFile file(WEQConfigurationModule::MessagesFolder() + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The language items as text and data, and the data of the current one.
    std::pair<QStringList, QString> Offered(const QString& stored)
    {
        Store(769, stored);
        Open();
        auto* item = qobject_cast<ComboBoxFrame*>(Item("Language_Language"));
        auto* combo = item ? item->findChild<QComboBox*>() : nullptr;
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i) + "=" + combo->itemData(i).toString();
        return {items, item ? item->getValue().toString() : QString()};
    }
};

} // namespace

TEST_F(LanguageItemsTest, OneItemPerTranslationOfTheProgram)
{
    Translations({"Agent_de_DE.qm", "Agent_en_US.qm", "agent_fr_FR.qm", "Agent_de_DE.qm.bak", "Other_it_IT.qm"});
    const auto offered = Offered("de_DE");
    EXPECT_EQ(offered.first, (QStringList{"German - Germany=de_DE", "English - United States=en_US"}));
    EXPECT_EQ(offered.second, "de_DE");
    EXPECT_EQ(Offered("xx_YY").second, "en_US") << "a language not offered";
}

TEST_F(LanguageItemsTest, EnglishIsAddedWhenNoTranslationHasIt)
{
    Translations({"Agent_de_DE.qm"});
    const auto offered = Offered("fr_FR");
    EXPECT_EQ(offered.first, (QStringList{"German - Germany=de_DE", "English=en_US"}));
    EXPECT_EQ(offered.second, "en_US");
}
