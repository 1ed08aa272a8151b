#include "endpoint/StartupInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupInfoTest, DefaultsLeaveEveryOptionUnset)
{
    CStartupInfo info;
    EXPECT_EQ(info.startupValue, -1);
    EXPECT_EQ(info.sipPortOverride, -1);
    EXPECT_EQ(info.overridingRtpPort, -1);
    EXPECT_EQ(info.signaling, 0);
    EXPECT_TRUE(info.logDirectoryFromSettings);
    EXPECT_EQ(info.configDataAdaptors.GetCount(), 0u);
    EXPECT_EQ(info.audioAdaptor, nullptr);
    EXPECT_EQ(info.resourceAdaptor, nullptr);
    EXPECT_EQ(info.featureConfiguration, nullptr);
    for (const Utils::CStringW& text : info.texts)
        EXPECT_TRUE(text.IsEmpty());
    for (bool on : {info.enableSharedControl, info.enableContacts, info.enableHistory, info.enableCalendar,
                    info.enableOneTouchDial, info.enableFavorites, info.enablePersonalizeLabels})
        EXPECT_TRUE(on);
}

TEST(StartupInfoTest, CopyHasItsOwnAdaptorListWithTheSamePointers)
{
    int first = 0;
    int second = 0;
    CStartupInfo info;
    info.configDataAdaptors = Utils::CArray<IConfigDataAdaptor*>(3, 7);
    info.configDataAdaptors.Add(reinterpret_cast<IConfigDataAdaptor*>(&first));
    info.configDataAdaptors.Add(reinterpret_cast<IConfigDataAdaptor*>(&second));
    info.signaling = 2;
    info.texts[CStartupInfo::TEXT_LOG_DIRECTORY] = L"/var/log/x";
    info.enableFavorites = false;

    CStartupInfo copy;
    copy = info;
    EXPECT_EQ(copy.signaling, 2);
    EXPECT_EQ(copy.logDirectory(), L"/var/log/x");
    EXPECT_FALSE(copy.enableFavorites);
    ASSERT_EQ(copy.configDataAdaptors.GetCount(), 2u);
    EXPECT_EQ(copy.configDataAdaptors.GetCapacity(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(*copy.configDataAdaptors.GetAt(i), *info.configDataAdaptors.GetAt(i));
        EXPECT_NE(copy.configDataAdaptors.GetAt(i), info.configDataAdaptors.GetAt(i));
    }

    CStartupInfo& self = copy;
    copy = self;
    ASSERT_EQ(copy.configDataAdaptors.GetCount(), 2u);
    EXPECT_EQ(*copy.configDataAdaptors.GetAt(1), reinterpret_cast<IConfigDataAdaptor*>(&second));
}

} // namespace
