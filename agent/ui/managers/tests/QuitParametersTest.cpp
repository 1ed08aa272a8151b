// What the managers store and pass on when they save their parameters and
// open links: the output volume within its range, and web links only.
#include "agent/ui/managers/ExternalLinks.h"
#include "agent/ui/managers/OutputVolume.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(QuitParametersTest, VolumeGoesToTheNearestBound)
{
    struct Row {
        int volume, minimum, maximum, stored;
    };
    const Row rows[] = {
        {300, 0, 255, 255}, {-5, 0, 255, 0}, {100, 0, 255, 100},   {10, 20, 200, 20},
        {250, 20, 200, 200}, // a range that cannot be read: the slider's
        {300, -1, -1, 255},  {300, 0, -1, 255}, {-1, -1, -1, 0}, {40, 9, 3, 40},
    };
    for (const Row& r : rows)
        EXPECT_EQ(OutputVolume::Clamp(r.volume, r.minimum, r.maximum), r.stored)
            << r.volume << " in " << r.minimum << ".." << r.maximum;
}

using QuitParametersStoreTest = UIManagerTesting::UIManagerTest;

// Setting 728 has no range of its own: the slider's 0 to 255 holds.
TEST_F(QuitParametersStoreTest, StoredVolumeIsClampedToTheSliderRange)
{
    const AdaptorTesting::LogSince log;
    OutputVolume::Store(300);
    int32_t stored = -1;
    ASSERT_EQ(WEQConfigurationModule::GetSetting(OutputVolume::kVolumeSetting, stored), 0);
    EXPECT_EQ(stored, 255);
    EXPECT_NE(log.Text().find("Audio Output Volume = 300, set it to 255"), std::string::npos);
    OutputVolume::Store(17);
    ASSERT_EQ(WEQConfigurationModule::GetSetting(OutputVolume::kVolumeSetting, stored), 0);
    EXPECT_EQ(stored, 17);
}

TEST(QuitParametersTest, OnlyWebLinksArePassedOn)
{
    for (const char* url : {"https://example.org/a?b=c", "http://host:8080/", "HTTPS://Example.org"})
        EXPECT_TRUE(IsWebLink(url)) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "", "https://",
                            "mailto:a@b.c", "qelto://dial/123", "/usr/bin/xterm", " https://x.org"})
        EXPECT_FALSE(IsWebLink(url)) << url;
}

} // namespace
