#include "manager/h323/station/tests/StationFixture.h"

#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <string>

namespace {

using namespace H323Control;

using StationListingTest = StationFixture;

TEST_F(StationListingTest, TheStationListingFollowsTheDownloadListing)
{
    ASSERT_TRUE(m_station->SaveSwitchRelease("R016x.00.0.345.0"));
    SStationTypeInfo type;
    type.flags = SStationTypeInfo::kLanguagePresent;
    type.setType = 219;
    type.displayLanguage = 3;
    ASSERT_TRUE(m_station->SavePhoneType(&type));
    ASSERT_TRUE(SaveFeature(94, "*12"));
    ASSERT_TRUE(SaveFeature(27, "#27"));
    ASSERT_TRUE(Save(Button(1, 7, 6)));
    ASSERT_TRUE(Save(Button(1, 8, 73, "2000")));
    ASSERT_TRUE(Save(Button(2, 3, 1)));
    ASSERT_TRUE(Save(Button(5, 1, 39, "3001")));
    m_station->extension = L"1000";
    m_station->displayBuffer1 = L"a=Ola Berg 2000";
    m_station->UpdateLampState(7, LAMP_GREEN, LAMP_STATE_STEADY_ON);
    m_station->UpdateLampState(7, LAMP_RED, LAMP_STATE_STEADY_ON);

    m_station->DumpStationInfo();
    ASSERT_TRUE(m_station->FlushLog());
    const std::string listing = TestFiles::ReadFileText(m_logs.Path() + "/H323Station.txt");
    EXPECT_EQ(TestFiles::ReadFileText(
                  TestTree::SourcePath("ClientPlatform/app/manager/h323/station/tests/golden/H323Station.txt")),
              listing);
}

TEST_F(StationListingTest, TheLogIsOpenedOnlyFromTheNoticeLevelOn)
{
    EXPECT_TRUE(m_station->IsLogOpen());
    Utils::CLogger::GetInstance()->SetLocalLogLevel(Utils::LOG_WARNING);
    H323Control::CStationInfo quiet(m_config);
    EXPECT_FALSE(quiet.IsLogOpen());
    quiet.DumpStationInfo();
    Utils::CLogger::GetInstance()->SetLocalLogLevel(Utils::LOG_DEBUG);
}

TEST(StationLogSizeTest, AHundredMegabytesGiveTheUsualLimit)
{
    EXPECT_EQ(16769, CStationInfo::LogSizeFor(100));
    EXPECT_EQ(830, CStationInfo::LogSizeFor(5));
}

} // namespace
