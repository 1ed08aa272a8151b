#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "agent/ui/appmanagers/headset/HIDAdaptor.h"
#include "agent/ui/appmanagers/headset/HeadsetVendors.h"
#include "testing/AppLogFolder.h"
#include "testing/hidapi_fake/HidapiFake.h"

using namespace Headset;

namespace {

testing::Environment* const g_hidLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr int kEventMs = 3000;

HidapiFake::Report Bytes(const QString& text)
{
    const QByteArray bytes = ReportBytes(text, 17);
    return HidapiFake::Report(bytes.begin(), bytes.end());
}

HidapiFake::Report Input(std::initializer_list<std::uint8_t> bytes)
{
    return HidapiFake::Report(bytes);
}

class HIDAdaptorTest : public testing::Test {
protected:
    HIDAdaptorTest() { HidapiFake::Reset(); }
    ~HIDAdaptorTest() override { HidapiFake::Reset(); }

    // One supported model on the bus, opened by the adaptor.
    void Open(const QString& name, int vendorId, int interfaces = 1)
    {
        for (int i = 0; i < interfaces; ++i)
            HidapiFake::AddInterface(vendorId, 1, name.toStdWString(), Path(i));
        ASSERT_TRUE(adaptor->setDevice({vendorId, 1, name, QString::fromStdString(Path(0))}));
    }
    static std::string Path(int i) { return "/dev/hidraw" + std::to_string(i); }

    // Presses a button until the adaptor reacts (reports read during an
    // input guard are ignored).
    static bool PressUntil(QSignalSpy& spy, const std::vector<HidapiFake::Report>& reports, int path = 0)
    {
        const int before = spy.count();
        for (int round = 0; round < kEventMs / 50 && spy.count() == before; ++round) {
            if (!HidapiFake::ReportsPending(Path(path))) {
                for (const auto& report : reports)
                    HidapiFake::PushReport(Path(path), report);
            }
            spy.wait(50);
        }
        return spy.count() > before;
    }

    std::unique_ptr<HIDAdaptor> adaptor = std::make_unique<HIDAdaptor>();
    QSignalSpy hook{adaptor.get(), &HeadsetBase::changeHookState};
    QSignalSpy muted{adaptor.get(), &HeadsetBase::mute};
};

TEST_F(HIDAdaptorTest, JabraComparesTheFirstElevenCharactersAndEchoes)
{
    Open("Jabra BIZ 2300", kJabraVendorId);
    ASSERT_TRUE(PressUntil(hook, {Input({0x04, 0x01, 0x00, 0x00})}));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
    EXPECT_EQ(std::vector<HidapiFake::Report>{Bytes("0x4 0x1 0x0")}, HidapiFake::Writes(Path(0)));
}

TEST_F(HIDAdaptorTest, JabraSameReportForAnswerAndResumeAnswers)
{
    Open("Jabra BIZ 2400 II CC", kJabraVendorId);
    ASSERT_TRUE(PressUntil(hook, {Input({0x02, 0x01, 0x00})}));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
    // A mute press is two reports.
    ASSERT_TRUE(PressUntil(muted, {Input({0x02, 0x07, 0x00}), Input({0x02, 0x03, 0x00})}));
    EXPECT_TRUE(muted.last().at(0).toBool());
}

TEST_F(HIDAdaptorTest, PlantronicsMuteAndUnmuteOnHook)
{
    Open("Plantronics Blackwire C220 M", kPlantronicsVendorId);
    ASSERT_TRUE(PressUntil(muted, {Input({0x02, 0x10, 0x00})}));
    EXPECT_TRUE(muted.last().at(0).toBool());
    // While muted the on-hook report unmutes instead.
    ASSERT_TRUE(PressUntil(muted, {Input({0x02, 0x00, 0x00})}));
    EXPECT_FALSE(muted.last().at(0).toBool());
    EXPECT_EQ(0, hook.count());
    ASSERT_TRUE(PressUntil(hook, {Input({0x02, 0x20, 0x00})}));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(HIDAdaptorTest, OwnModelsJoinTwoParts)
{
    Open("Qelto HX42", kOwnVendorId);
    ASSERT_TRUE(PressUntil(hook, {Input({0x02, 0x00}), Input({0x02, 0x02})}));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
    ASSERT_TRUE(PressUntil(muted, {Input({0x02, 0x01}), Input({0x02, 0x00})}));
    EXPECT_TRUE(muted.last().at(0).toBool());
}

TEST_F(HIDAdaptorTest, OwnModelsDropALoneFirstPart)
{
    Open("Qelto HX42", kOwnVendorId);
    // A first part that no second part follows is forgotten after 500 ms:
    // the next two reports then make a signal of their own.
    HidapiFake::PushReport(Path(0), Input({0x02, 0x03}));
    EXPECT_FALSE(hook.wait(900));
    HidapiFake::PushReport(Path(0), Input({0x02, 0x00}));
    HidapiFake::PushReport(Path(0), Input({0x02, 0x02}));
    EXPECT_TRUE(hook.wait(kEventMs));
    EXPECT_EQ(1, hook.count());
}

TEST_F(HIDAdaptorTest, SupportedModelWithoutTablesOpensAndDoesNothing)
{
    Open("Plantronics Blackwire C510 M", kPlantronicsVendorId);
    EXPECT_EQ(1, HidapiFake::OpenHandles());
    HidapiFake::PushReport(Path(0), Input({0x08, 0x02}));
    EXPECT_TRUE(adaptor->setHookState(1, 4));
    EXPECT_TRUE(adaptor->setMute(true));
    EXPECT_TRUE(HidapiFake::Writes(Path(0)).empty());
    EXPECT_FALSE(hook.wait(300));
}

TEST_F(HIDAdaptorTest, OnlyExactSupportedNamesOpen)
{
    for (const char* name : {"Plantronics Blackwire C510 M USB", "Some Keyboard"}) {
        HidapiFake::AddInterface(kPlantronicsVendorId, 2, QString(name).toStdWString(), name);
        EXPECT_FALSE(adaptor->setDevice({kPlantronicsVendorId, 2, name, name})) << name;
    }
    EXPECT_FALSE(adaptor->setDevice({}));
    EXPECT_EQ(0, HidapiFake::OpenHandles());
}

TEST_F(HIDAdaptorTest, HookStateWritesByVendor)
{
    const struct {
        const char* model;
        int vendorId;
        int state;
        const char* written; // nullptr: nothing
    } cases[] = {
        {"Qelto HX42", kOwnVendorId, 11, nullptr},
        {"Qelto HX42", kOwnVendorId, 2, "0x3 0x2"},
        {"Qelto HX42", kOwnVendorId, 7, "0x3 0x0"},
        {"Jabra BIZ 2300", kJabraVendorId, 11, nullptr},
        {"Jabra BIZ 2300", kJabraVendorId, 2, nullptr},
        {"Jabra BIZ 2300", kJabraVendorId, 6, "0x4 0x9 0x0"},
        {"Plantronics DA80", kPlantronicsVendorId, 2, nullptr},
        {"Plantronics DA80", kPlantronicsVendorId, 6, nullptr},
        {"Plantronics DA80", kPlantronicsVendorId, 4, "0x17 0x1"},
    };
    for (const auto& c : cases) {
        HidapiFake::Reset();
        HidapiFake::AddInterface(c.vendorId, 1, QString(c.model).toStdWString(), Path(0));
        ASSERT_TRUE(adaptor->setDevice({c.vendorId, 1, c.model, ""}));
        EXPECT_TRUE(adaptor->setHookState(1, c.state));
        std::vector<HidapiFake::Report> expected;
        if (c.written)
            expected.push_back(Bytes(c.written));
        EXPECT_EQ(expected, HidapiFake::Writes(Path(0))) << c.model << " state " << c.state;
    }
}

TEST_F(HIDAdaptorTest, EveryInterfaceOfTheModelIsWrittenAndRead)
{
    Open("Plantronics Blackwire 510", kPlantronicsVendorId, 2);
    EXPECT_EQ(2, HidapiFake::OpenHandles());
    EXPECT_TRUE(adaptor->setMute(true));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::vector<HidapiFake::Report>{Bytes("0x9 0x1")}, HidapiFake::Writes(Path(i)));
    ASSERT_TRUE(PressUntil(hook, {Input({0x08, 0x00})}, 1));
    EXPECT_EQ(TA_ON_HOOK, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(HIDAdaptorTest, WithoutHidapiEverythingFails)
{
    adaptor.reset();
    HidapiFake::SetInitResult(-1);
    HidapiFake::AddInterface(kJabraVendorId, 1, L"Jabra BIZ 2300", Path(0));
    HIDAdaptor broken;
    const size_t logged = AppLogFolder::Text().size();
    EXPECT_TRUE(broken.getDeviceList().isEmpty());
    EXPECT_FALSE(broken.setDevice({kJabraVendorId, 1, "Jabra BIZ 2300", ""}));
    EXPECT_FALSE(broken.setHookState(1, 4));
    EXPECT_FALSE(broken.setMute(true));
    EXPECT_EQ(0, HidapiFake::OpenHandles());
    EXPECT_NE(std::string::npos, AppLogFolder::Text().find("Hidapi is not initialized", logged));
}

TEST_F(HIDAdaptorTest, DestroyedWhileListenersPoll)
{
    Open("Plantronics Blackwire 510", kPlantronicsVendorId, 2);
    ASSERT_TRUE(PressUntil(hook, {Input({0x08, 0x02})}));
    adaptor.reset();
    EXPECT_EQ(0, HidapiFake::OpenHandles());
    EXPECT_FALSE(HidapiFake::ExitedWhileBusy());
}

} // namespace
