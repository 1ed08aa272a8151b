#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "agent/ui/appmanagers/headset/HeadsetFactory.h"
#include "agent/ui/appmanagers/headset/HeadsetManager.h"
#include "agent/ui/appmanagers/headset/HeadsetVendors.h"
#include "jabrasdk/testing/JabraSdkTesting.h"
#include "spokes/testing/SpokesTesting.h"
#include "testing/hidapi_fake/HidapiFake.h"

using namespace Headset;

namespace {

constexpr int kScanMs = 3000;
const HidapiFake::Report kJabraAnswer{0x04, 0x01, 0x00, 0x00};

// HID handles close on their listeners' threads.
bool AllHandlesClosed()
{
    return QTest::qWaitFor([] { return HidapiFake::OpenHandles() == 0; }, kScanMs);
}

template <typename Calls>
bool Contains(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The manager over the program's adaptors: the scripted HID bus and the
// two vendor libraries' stand-ins (neither lists a device unless told).
class HeadsetManagerTest : public testing::Test {
protected:
    HeadsetManagerTest()
    {
        HidapiFake::Reset();
        JabraSdkTesting::Reset();
        SpokesTesting::Reset();
    }
    ~HeadsetManagerTest() override
    {
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(0, HidapiFake::OpenHandles());
        HidapiFake::Reset();
        JabraSdkTesting::Reset();
        SpokesTesting::Reset();
    }

    static void Plug(int vendorId, const char* name, int index, int productId = 1)
    {
        HidapiFake::AddInterface(vendorId, productId, QString::fromLatin1(name).toStdWString(), Path(index));
    }
    static std::string Path(int index) { return "/dev/hidraw" + std::to_string(index); }

    // A Jabra-named selection completes on the library's first scan.
    bool SelectJabra(const QString& name)
    {
        const int before = initDone.count();
        manager->setDevice(name);
        return initDone.count() > before || initDone.wait(kScanMs);
    }
    // Presses the Jabra HID answer button until the manager passes an
    // action on (input read during the adaptor's guard is dropped).
    bool PressAnswer(int index)
    {
        const int before = hook.count();
        for (int round = 0; round < kScanMs / 50 && hook.count() == before; ++round) {
            if (!HidapiFake::ReportsPending(Path(index)))
                HidapiFake::PushReport(Path(index), kJabraAnswer);
            hook.wait(50);
        }
        return hook.count() > before;
    }

    HeadsetFactory factory;
    std::unique_ptr<HeadsetManager> manager = std::make_unique<HeadsetManager>(factory);
    QSignalSpy initDone{manager.get(), &HeadsetManager::initDone};
    QSignalSpy hook{manager.get(), &HeadsetManager::changeHookState};
};

TEST_F(HeadsetManagerTest, EmptyNameTakesTheFirstHeadsetAndEndsOnHid)
{
    Plug(0x046D, "USB Receiver", 0);
    Plug(kJabraVendorId, "Jabra BIZ 2300", 1);
    Plug(kOwnVendorId, "Qelto HX42", 2);
    EXPECT_FALSE(manager->setDevice(QString()));
    ASSERT_TRUE(initDone.wait(kScanMs));
    // The library was installed for its first scan, then released: it
    // lists no device with an empty name.
    const auto calls = JabraSdkTesting::Calls();
    EXPECT_TRUE(Contains(calls, "Initialize"));
    EXPECT_TRUE(Contains(calls, "Uninitialize"));
    EXPECT_TRUE(manager->hasControlDevice());
    EXPECT_EQ("Jabra BIZ 2300", manager->getCurrentDeviceName());
    EXPECT_EQ(1, HidapiFake::OpenHandles());
    ASSERT_TRUE(PressAnswer(1));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(HeadsetManagerTest, OnlyKnownVendorsAreListedAndNoHeadsetFails)
{
    Plug(0x046D, "Qelto HX42", 0);
    EXPECT_TRUE(manager->getDeviceNameList().isEmpty());
    EXPECT_TRUE(manager->getDefaultDevice().name.isEmpty());
    EXPECT_FALSE(manager->setDevice(QString()));
    EXPECT_FALSE(manager->hasControlDevice());
    EXPECT_EQ(0, initDone.count());
}

TEST_F(HeadsetManagerTest, SameNameStaysSelectedAndAFailedSelectionStartsAfresh)
{
    Plug(kOwnVendorId, "Qelto HX42", 0);
    ASSERT_TRUE(manager->setDevice("Qelto HX42"));
    ASSERT_EQ(1, initDone.count());
    EXPECT_TRUE(manager->setDevice("Qelto HX42"));
    EXPECT_EQ(1, initDone.count());
    EXPECT_EQ(1, HidapiFake::OpenHandles());

    EXPECT_FALSE(manager->setDevice("Qelto HX99"));
    EXPECT_FALSE(manager->hasControlDevice());
    EXPECT_TRUE(AllHandlesClosed());
    EXPECT_TRUE(manager->setDevice("Qelto HX42"));
    EXPECT_EQ(2, initDone.count());
}

// Which adaptor a name goes to, seen by the vendor library it calls.
TEST_F(HeadsetManagerTest, NamesChooseTheAdaptorCaseSensitively)
{
    const struct {
        const char* name;
        int vendorId;
        bool plantronics;
        bool jabra;
    } cases[] = {
        {"Poly Blackwire 3220", kPlantronicsVendorId, true, false},
        {"Plantronics Blackwire C220 M", kPlantronicsVendorId, true, false},
        // "Plantronics" and "Poly" come before "Jabra".
        {"Poly Jabra Bridge", kPlantronicsVendorId, true, false},
        {"Jabra BIZ 2400 II CC", kJabraVendorId, false, true},
        {"JABRA BIZ 2400", kJabraVendorId, false, false},
        {"poly blackwire", kPlantronicsVendorId, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HidapiFake::Reset();
        JabraSdkTesting::Reset();
        SpokesTesting::Reset();
        Plug(c.vendorId, c.name, 0);
        if (c.jabra)
            ASSERT_TRUE(SelectJabra(c.name));
        else
            manager->setDevice(c.name);
        EXPECT_EQ(c.plantronics, !SpokesTesting::Calls().empty());
        EXPECT_EQ(c.jabra, Contains(JabraSdkTesting::Calls(), "Initialize"));
        manager->setControlDeviceAvailability(false);
    }
}

TEST_F(HeadsetManagerTest, SdkDeviceStaysOnTheVendorAdaptor)
{
    SpokesTesting::AttachDevice(kPlantronicsVendorId, 0xC054, Path(0), "Poly Blackwire 3220");
    Plug(kPlantronicsVendorId, "Poly Blackwire 3220", 0, 0xC054);
    ASSERT_TRUE(manager->setDevice("Poly Blackwire 3220"));
    EXPECT_TRUE(manager->isDeviceSupportedSDK("Poly Blackwire 3220"));
    // The HID adaptor holds nothing.
    EXPECT_EQ(0, HidapiFake::OpenHandles());
    EXPECT_TRUE(manager->setHookState(3, 2));
}

TEST_F(HeadsetManagerTest, DuplicateNamesListOnceAndTheLastIsChosen)
{
    Plug(kOwnVendorId, "Qelto HX42", 0, 10);
    Plug(kJabraVendorId, "Jabra BIZ 2300", 1);
    Plug(kOwnVendorId, "Qelto HX42", 2, 11);
    EXPECT_EQ(QStringList({"Qelto HX42", "Jabra BIZ 2300"}), manager->getDeviceNameList());
    EXPECT_EQ(11, manager->getDeviceByName("Qelto HX42").productId);
    EXPECT_EQ(QString::fromStdString(Path(2)), manager->getDeviceByName("Qelto HX42").path);
    EXPECT_EQ(10, manager->getDefaultDevice().productId);
    EXPECT_TRUE(manager->getDeviceByName("Qelto").name.isEmpty());
}

TEST_F(HeadsetManagerTest, ReselectionDeliversEachButtonOnce)
{
    Plug(kJabraVendorId, "Jabra BIZ 2300", 0);
    Plug(kOwnVendorId, "Qelto HX42", 1);
    ASSERT_TRUE(SelectJabra("Jabra BIZ 2300"));
    ASSERT_TRUE(manager->setDevice("Qelto HX42"));
    ASSERT_TRUE(SelectJabra("Jabra BIZ 2300"));
    ASSERT_TRUE(PressAnswer(0));
    EXPECT_EQ(1, hook.count());
}

TEST_F(HeadsetManagerTest, NothingIsForwardedWithoutDeviceButSoftphoneReadyReachesAnInstallingJabra)
{
    Plug(kJabraVendorId, "Jabra BIZ 2300", 0);
    EXPECT_FALSE(manager->setHookState(1, 4));
    EXPECT_FALSE(manager->setMute(true));
    EXPECT_TRUE(HidapiFake::Writes(Path(0)).empty());

    JabraSdkTesting::HoldFirstScan(true);
    EXPECT_FALSE(manager->setDevice("Jabra BIZ 2300"));
    manager->setSoftphoneReady(true);
    EXPECT_TRUE(Contains(JabraSdkTesting::Calls(), "SetSoftphoneReady(true)"));
    EXPECT_FALSE(manager->setHookState(1, 4));
    JabraSdkTesting::HoldFirstScan(false);
    ASSERT_TRUE(initDone.wait(kScanMs));
    EXPECT_TRUE(manager->hasControlDevice());
}

TEST_F(HeadsetManagerTest, IntegrationOffRefusesEverySelection)
{
    Plug(kOwnVendorId, "Qelto HX42", 0);
    ASSERT_TRUE(manager->setDevice("Qelto HX42"));
    manager->setEnableHeadsetIntegration(false);
    EXPECT_FALSE(manager->hasControlDevice());
    EXPECT_TRUE(AllHandlesClosed());
    EXPECT_FALSE(manager->setDevice("Qelto HX42"));
    EXPECT_FALSE(manager->setDevice(QString()));
    manager->setEnableHeadsetIntegration(true);
    EXPECT_FALSE(manager->hasControlDevice());
    EXPECT_TRUE(manager->getCurrentDeviceName().isEmpty());
    EXPECT_TRUE(manager->setDevice("Qelto HX42"));
}

} // namespace
