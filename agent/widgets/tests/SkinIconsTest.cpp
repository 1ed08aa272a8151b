// The skin's images: every one draws, and the shared icons render each size
// once.
#include "agent/widgets/SkinIcons.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"

#include <QDirIterator>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kMissed = ":/Icons/Resources/skins/default/icons/history/missed.svg";
const QString kTrayReady = ":/Icons/Resources/skins/default/icons/other/tray-ready.svg";

TEST(SkinIcons, EveryImageOfTheSkinDraws)
{
    // The ":/Icons" paths are read from the resources, so this comes first. Each test calls it for
    // itself and can run alone.
    QeltoWidgets::InitResources();
    QStringList images;
    for (QDirIterator it(":/Icons/Resources/skins/default/icons", {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        images << path;
        EXPECT_TRUE(QeltoTest::ImageDrawsSomething(path, QSize(16, 16))) << path.toStdString();
    }
    // The loop would also pass on an empty directory. These two look-ups make sure that images
    // from both sources were listed.
    EXPECT_TRUE(images.contains(kTrayReady)) << "the images drawn from the theme are there";
    EXPECT_TRUE(images.contains(kMissed)) << "and so are our own";
}

TEST(SkinIcons, OneIconPerPathRendersEachSizeOnce)
{
    QeltoWidgets::InitResources();
    for (const QString& path : {kMissed, kTrayReady}) {
        const QIcon& icon = QeltoWidgets::SkinIcon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        // Equal cache keys mean shared icon data, not merely the same look.
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).cacheKey(), icon.cacheKey()) << path.toStdString();
        const QPixmap small = icon.pixmap(16, 16);
        const QPixmap large = icon.pixmap(32, 32);
        ASSERT_FALSE(small.isNull());
        EXPECT_EQ(large.size(), QSize(32, 32));
        // Asked for again after the larger size was rendered: the sizes are kept side by side, and
        // one does not push out the other.
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).pixmap(16, 16).cacheKey(), small.cacheKey())
            << "the second pixmap of a size is the first, not a new rendering";
        EXPECT_EQ(QeltoWidgets::SkinIcon(path).pixmap(32, 32).cacheKey(), large.cacheKey());
        // The counter-check: a separate icon from the same path gets another key, so the equal
        // keys above come from sharing the icon.
        EXPECT_NE(QIcon(path).pixmap(16, 16).cacheKey(), small.cacheKey())
            << "an icon of its own renders the image afresh";
    }
    // A path without an image gives a null pixmap, which callers can test for.
    EXPECT_TRUE(QeltoWidgets::SkinIcon(":/Icons/none.svg").pixmap(16, 16).isNull());
}

} // namespace
