// The full-window manager's statistics routing over the real statistics
// console and the real agent feature manager: a phone display text becomes
// a report line of the awaited statistics display feature only in H.323.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/control/AgentFeatureManager.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "core/data/FeatureRecords.h"
#include "testing/TestConfiguration.h"

#include <optional>

namespace {

constexpr int32_t kSignalingProtocol = 1;
constexpr int kStatsLocation = 7;

class UIManagerStatisticsTest : public UIManagerTesting::UIManagerTest {
protected:
    void TearDown() override
    {
        SetFeatures({});
        UIManagerTest::TearDown();
    }
    // With the "release" feature an H.323 station counts as properly set up
    // (without it the feature manager reports the station with an error box).
    static void SetFeatures(const std::vector<CFeature>& features)
    {
        CFeatureList list;
        list.state = L"full";
        if (!features.empty()) {
            CFeature release;
            release.fnu = L"release";
            release.location.Set(kStatsLocation + 1);
            list.feature.Add(release);
        }
        for (const CFeature& feature : features)
            list.feature.Add(feature);
        bool changed = false;
        CAgentFeatureManager::Instance()->updateFeatureList(list, 0, 1, L"", true, changed);
    }
    // The statistics display feature: lit, at its location, with the
    // report line's name.
    static CFeature StatsDisplay()
    {
        CFeature feature;
        feature.fnu = L"kiv-display";
        feature.label = L"KIV Display";
        feature.secondaryLabel.Set(L"Agent statistics");
        feature.location.Set(kStatsLocation);
        feature.state = L"on";
        return feature;
    }
    static QString Data(const StatsConsole& console, const QString& name)
    {
        for (const MappedRecord& row : console.rows()) {
            if (row.value("name").toString() == name)
                return row.value("data").toString();
        }
        return QString();
    }
};

TEST_F(UIManagerStatisticsTest, APhoneDisplayTextIsAReportLineOfTheAwaitedFeatureOnlyInH323)
{
    std::optional<TestConfig::ScopedParameter> signaling;
    signaling.emplace(kSignalingProtocol, 1);
    Set(699, true); // StatsConsole
    Initialize();
    auto* console = Window()->findChild<StatsConsole*>();
    ASSERT_NE(console, nullptr);
    SetFeatures({StatsDisplay()});
    // The console asks the display feature for its statistics.
    console->pool().setInterval(10);
    console->onRefreshClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return console->currentH323Button() == kStatsLocation; }, 5000));

    manager->onShowPhoneDisplayMessage("Calls handled 17");
    EXPECT_EQ(Data(*console, "Display Message"), "Calls handled 17");
    EXPECT_EQ(Data(*console, "Agent statistics"), "Calls handled 17");

    // In SIP the console takes the text, and no report line follows.
    signaling.reset();
    signaling.emplace(kSignalingProtocol, 2);
    manager->onShowPhoneDisplayMessage("Calls handled 18");
    EXPECT_EQ(Data(*console, "Display Message"), "Calls handled 18");
    EXPECT_EQ(Data(*console, "Agent statistics"), "Calls handled 17");
}

TEST_F(UIManagerStatisticsTest, ScreenPopsPauseAndResumeTheConsoleOnlyInH323)
{
    for (const int signaling : {1, 2}) {
        SCOPED_TRACE(signaling);
        const TestConfig::ScopedParameter protocol(kSignalingProtocol, signaling);
        Set(699, true); // StatsConsole
        Initialize();
        auto* console = Window()->findChild<StatsConsole*>();
        ASSERT_NE(console, nullptr);
        SetFeatures({StatsDisplay()});
        console->pool().setInterval(60000);
        console->onRefreshClicked();
        ASSERT_TRUE(console->pool().isActive());
        manager->onProcessScreenPopParameterStart();
        // H.323 pauses the console; SIP keeps it refreshing.
        EXPECT_EQ(console->pool().isActive(), signaling == 2);
        if (signaling == 1) {
            manager->onProcessScreenPopParameterFinished();
            EXPECT_TRUE(console->pool().isActive());
        }
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
    }
}

} // namespace
