// Checked screenshots, under a real display server, of the feature buttons
// (lit, off and empty lamps, an open masked attribute page) and of the
// statistics console (a queue over its threshold, one below, text rows).
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/FeatureView.h"
#include "agent/ui/callviews/StatsConsole.h"

#include "agent/ui/base/LockManager.h"
#include "agent/widgets/WidgetResources.h"
#include "core/data/AgentRecords.h"
#include "testing/TestConfiguration.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Shows a feature dialog and a statistics console with made-up data and checks how they look.
// Model wraps one feature in a model, with a required attribute if one is given, and the first
// test hands four of these to the dialog. It then works the dialog with real mouse and key events,
// so that an attribute page is open in the image. The second test calls the console's update
// methods directly and looks for the threshold colour among the image's pixels.
std::unique_ptr<FeatureModel> Model(const wchar_t* fnu, const wchar_t* state, const wchar_t* required = nullptr)
{
    CFeature feature;
    feature.fnu = fnu;
    feature.state = state;
    feature.location.Set(1);
    if (required)
        feature.requiredAttributeList.Add(Utils::CStringW(required));
    auto model = std::make_unique<FeatureModel>();
    model->setFeature(&feature, 0, false);
    return model;
}

TEST(CallViewsScreenshots, FeatureButtons)
{
    TestConfig::ScopedParameter sip(1, 2);
    // The vector owns the models and the list below holds bare pointers to them. Declared before
    // the dialog, the models are destroyed after it.
    std::vector<std::unique_ptr<FeatureModel>> models;
    models.push_back(Model(L"auto-in", L"on"));
    models.push_back(Model(L"after-call", L"off"));
    models.push_back(Model(L"agent-password-check", L"off", L"qelto-zq-password"));
    models.push_back(Model(L"release", L"off"));
    FeatureModelList list;
    for (const auto& model : models)
        list << model.get();
    CLockManager locks;
    FeatureButtonsDialog dialog(&locks, list);
    dialog.setStyleSheet(QeltoWidgets::StyleSheet());
    dialog.resize(640, 430);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // View 2 belongs to the third model, the only one with a required attribute, and the click
    // opens the line edit that is looked up next.
    QTest::mouseClick(dialog.view(2)->button(), Qt::LeftButton);
    auto* line = dialog.view(2)->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The typed letters must go after the text already in the line; "abc" then shows as three
    // asterisks behind "Password: ".
    line->setCursorPosition(line->text().size());
    QTest::keyClicks(line, "abc");
    const QImage shot = QeltoTest::TakeScreenshot(dialog, "feature-buttons");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(640, 430)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(dialog, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "auto-in"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "Password: ***"), nullptr);
}

TEST(CallViewsScreenshots, StatsConsole)
{
    StatsConsole console;
    console.setStyleSheet(QeltoWidgets::StyleSheet());
    for (const auto& queue : {std::make_tuple(12, 4, L"1:05", true), std::make_tuple(3, 1, L"0:20", false)}) {
        CAgentQStatsButtonInfo button;
        button.objectSkill = std::get<0>(queue);
        button.oldestQTime = std::get<2>(queue);
        button.thresholdQC = std::get<3>(queue);
        button.thresholdQT = std::get<3>(queue);
        // Four updates in a row for the same queue, the first queue with 4, 2, 6 and 3 calls. Both
        // queues end at 3, so the thresholds tell them apart, not the last count.
        for (int calls : {std::get<1>(queue), 2, 6, 3}) {
            button.queuedCalls = calls;
            console.updateQStatsRow(button);
        }
    }
    console.updateKivmetrRow(4, "kiv-display fmt: 5 id: 12", "Calls handled 17");
    console.updateKivmetrRow(5, "kiv-display fmt: 6", "");
    console.resize(619, 297);
    const QImage shot = QeltoTest::TakeScreenshot(console, "stats-console");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(619, 297)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(console, QeltoWidgets::StyleSheet()), "");
    // Eight queue updates make only two rows, one for each objectSkill, and the two text rows
    // bring the total to four, the one with the empty text included.
    EXPECT_EQ(console.rows().size(), 4);
    // The first queue's badges are red, somewhere in the image.
    bool red = false;
    // The search stops at the first pixel of exactly this colour, so the check doesn't depend on
    // where the badges are drawn.
    for (int y = 0; y < shot.height() && !red; ++y) {
        for (int x = 0; x < shot.width() && !red; ++x)
            red = shot.pixelColor(x, y) == QColor(225, 42, 0);
    }
    EXPECT_TRUE(red);
}

} // namespace
