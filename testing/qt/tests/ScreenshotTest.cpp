/*
 * Takes pictures of small Qt windows and checks the helpers that save, judge and search them.
 * Tests that take a shot point QELTO_SCREENSHOT_DIR at a temporary folder first and unset it at
 * the end, because the environment belongs to the whole process. CheckScreenshot answers with the
 * reason for refusing a picture, and an empty string means it passed.
 */
#include "testing/qt/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Screenshot, SavesTheWindowAndFindsItsText)
{
    QTemporaryDir dir;
    qputenv("QELTO_SCREENSHOT_DIR", dir.path().toUtf8());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Agent state"));
    layout->addWidget(new QPushButton("Sign in"));
    window.setFixedSize(240, 120);

    const QImage image = QeltoTest::TakeScreenshot(window, "window");
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, QSize(240, 120)), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath("window.png")));
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Sign in"), nullptr);
    EXPECT_EQ(QeltoTest::FindWidgetWithText(window, "Sign out"), nullptr);
    qunsetenv("QELTO_SCREENSHOT_DIR");
}

TEST(Screenshot, ASecondShotShowsWhatChangedSinceTheFirst)
{
    QTemporaryDir dir;
    qputenv("QELTO_SCREENSHOT_DIR", dir.path().toUtf8());
    QWidget window;
    window.setFixedSize(160, 80);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Ready");
    label->setAutoFillBackground(true);
    label->setStyleSheet("background: white;");
    layout->addWidget(label);
    QeltoTest::TakeScreenshot(window, "before");
    label->setStyleSheet("background: black;");
    const QImage after = QeltoTest::TakeScreenshot(window, "after");
    // geometry() is relative to the parent, here the window itself, so its centre can index the
    // window's picture directly.
    const QPoint middle = label->geometry().center();
    EXPECT_EQ(after.pixelColor(middle), QColor(Qt::black));
    qunsetenv("QELTO_SCREENSHOT_DIR");
}

TEST(Screenshot, RefusesABlankOrMissizedImage)
{
    QImage blank(100, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(QeltoTest::CheckScreenshot(blank, QSize(100, 50)), QString("a single colour"));
    EXPECT_EQ(QeltoTest::CheckScreenshot(QImage(), QSize(1, 1)), QString("no image"));
    // One black pixel is enough to end "a single colour".
    blank.setPixel(3, 4, qRgb(0, 0, 0));
    EXPECT_EQ(QeltoTest::CheckScreenshot(blank, QSize(100, 50)), QString());
    // With the last argument true a picture may be larger than asked: 100x50 passes for 90x40 but
    // is too narrow for 120x50.
    EXPECT_EQ(QeltoTest::CheckScreenshot(blank, QSize(90, 40), true), QString());
    EXPECT_FALSE(QeltoTest::CheckScreenshot(blank, QSize(120, 50), true).isEmpty());
}

} // namespace
