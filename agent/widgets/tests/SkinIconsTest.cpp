// The skin's shared icons: one icon per path, each size rendered once.
#include "agent/widgets/SkinIcons.h"
#include "agent/widgets/WidgetResources.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace {

const QString kMissed = ":/Icons/Resources/skins/default/icons/history/missed.svg";
const QString kTrayReady = ":/Icons/Resources/skins/default/icons/other/tray-ready.svg";

TEST(SkinIcons, OneIconPerPathRendersEachSizeOnce)
{
    QeltoWidgets::InitResources();
    for (const QString& path : {kMissed, kTrayReady}) {
        const QIcon& icon = QeltoWidgets::SkinIcon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).cacheKey(), icon.cacheKey()) << path.toStdString();
        const QPixmap small = icon.pixmap(16, 16);
        const QPixmap large = icon.pixmap(32, 32);
        ASSERT_FALSE(small.isNull());
        EXPECT_EQ(large.size(), QSize(32, 32));
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).pixmap(16, 16).cacheKey(), small.cacheKey())
            << "the second pixmap of a size is the first, not a new rendering";
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).pixmap(32, 32).cacheKey(), large.cacheKey());
        EXPECT_NE(QIcon(path).pixmap(16, 16).cacheKey(), small.cacheKey())
            << "an icon of its own renders the image afresh";
    }
    EXPECT_TRUE(QeltoWidgets::SkinIcon(":/Icons/none.svg").pixmap(16, 16).isNull());
}

} // namespace
