// Reported user-mode and address changes: stored, written and announced on
// the bus, and nothing announced when the file cannot be written.
#include "LocalDataTesting.h"

#include "testing/BusCapture.h"
#include "testing/WaitUntil.h"
#include "message/UserProfileMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace LocalDataTesting;

namespace {

CUserMode Mode(const wchar_t* type, bool builtin, const wchar_t* label)
{
    CUserMode mode;
    mode.modeType = type;
    mode.builtin = builtin;
    mode.label = label;
    return mode;
}

CUserAddress Address(const wchar_t* id, const wchar_t* text)
{
    CUserAddress address;
    address.id = id;
    address.addressString = text;
    return address;
}

std::vector<std::wstring> Labels(CLocalDataAdaptor& adaptor)
{
    Utils::CArray<CUserMode> modes;
    adaptor.GetUserModes(modes);
    std::vector<std::wstring> labels;
    for (unsigned i = 0; i < modes.GetCount(); ++i)
        labels.push_back(modes.GetAt(static_cast<int>(i))->label.GetString());
    return labels;
}

TEST(LocalUserModeEvents, ModeChangesAreStoredByTypeAndAnnounced)
{
    DataRoot root;
    TestBus::BusCapture bus;
    CLocalDataAdaptor adaptor(root.Folder());

    // Only the built-in office mode matches; a non-built-in "o" does not.
    adaptor.OnUserModeUpdatedEvent(Mode(L"o", false, L"other office"));
    CUserMode office = Mode(L"o", true, L"my office");
    office.id = L"2";
    office.active = true;
    adaptor.OnUserModeSettingsUpdatedEvent(office);
    EXPECT_EQ((std::vector<std::wstring>{L"home mode", L"my office", L"mobile mode", L"travel mode"}), Labels(adaptor));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserModeUpdatedEvent>().size() == 2; }));
    EXPECT_EQ(Utils::CStringW(L"other office"), bus.Of<Msg::CUserModeUpdatedEvent>()[0]->userMode.label)
        << "announced although nothing matched";

    Control::CUserModeSettings settings;
    settings.modeType = L"m";
    settings.primaryStationMode = 3;
    settings.primaryStationAddress = L"+1555";
    settings.ringPhones.Add(L"+1556");
    settings.block = 1;
    adaptor.OnUserModeSettingsActivatedEvent(settings);
    CUserMode mobile;
    ASSERT_EQ(0, adaptor.GetUserModeById(L"3", mobile));
    EXPECT_TRUE(mobile.active);
    EXPECT_EQ(3, mobile.primaryStationMode);
    EXPECT_EQ(1u, mobile.ringPhones.GetCount());
    ASSERT_EQ(0, adaptor.GetUserModeById(L"2", office));
    EXPECT_TRUE(office.active) << "the others keep their flags";
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserModeUpdatedEvent>().size() == 3; }));
    EXPECT_EQ(Utils::CStringW(L"3"), bus.Of<Msg::CUserModeUpdatedEvent>()[2]->userMode.id);

    Utils::CArray<CUserMode> list;
    list.Add(Mode(L"h", true, L"only"));
    adaptor.OnUserModeSettingsListEvent(list);
    EXPECT_EQ(std::vector<std::wstring>{L"only"}, Labels(adaptor));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserModeListEvent>().size() == 1; }));

    // A new adaptor reads what was written.
    CLocalDataAdaptor reader(root.Folder());
    Observer observer;
    reader.SetConfigDataObserver(&observer);
    ASSERT_EQ(0, reader.StartConfigDataRead());
    ASSERT_TRUE(observer.WaitReads(1));
    EXPECT_EQ(Utils::CStringW(L"only"), Labels(reader).at(0).c_str());
}

TEST(LocalUserModeEvents, AddressChangesAreStoredAndAnnounced)
{
    DataRoot root;
    TestBus::BusCapture bus;
    CLocalDataAdaptor adaptor(root.Folder());
    adaptor.OnUserAddressAddedEvent(Address(L"7", L"sip:a@example.org"));
    adaptor.OnUserAddressUpdatedEvent(Address(L"7", L"sip:b@example.org"));
    adaptor.OnUserAddressListEvent(Address(L"7", L"sip:c@example.org"));
    adaptor.OnUserAddressUpdatedEvent(Address(L"8", L"sip:unknown@example.org"));
    Utils::CArray<CUserAddress> held;
    adaptor.GetAllUserAddresses(held);
    ASSERT_EQ(1u, held.GetCount()) << "an update of an unknown id adds nothing";
    EXPECT_EQ(Utils::CStringW(L"sip:c@example.org"), held.GetAt(0)->addressString);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserAddressUpdatedEvent>().size() == 2; }));
    ASSERT_EQ(1u, bus.Of<Msg::CUserAddressAddedEvent>().size());
    ASSERT_EQ(1u, bus.Of<Msg::CUserAddressListEvent>().size());
    EXPECT_EQ(1u, bus.Of<Msg::CUserAddressListEvent>()[0]->userAddresses.GetCount());

    adaptor.OnUserAddressDeletedEvent(Address(L"7", L""));
    adaptor.GetAllUserAddresses(held);
    EXPECT_EQ(0u, held.GetCount());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserAddressDeletedEvent>().size() == 1; }));
    EXPECT_EQ(Utils::CStringW(L"7"), bus.Of<Msg::CUserAddressDeletedEvent>()[0]->userAddressId);
}

TEST(LocalUserModeEvents, NothingIsAnnouncedWhenTheFileCannotBeWritten)
{
    DataRoot root;
    TestBus::BusCapture bus;
    // The adaptor's folder does not exist, so no file can be written there.
    CLocalDataAdaptor adaptor(Utils::MultiByteToWideString((root.File("missing") + "/").c_str()));
    adaptor.OnUserAddressAddedEvent(Address(L"1", L"sip:a@example.org"));
    adaptor.OnUserModeUpdatedEvent(Mode(L"h", true, L"x"));
    // A later announcement that does go out shows the earlier ones were
    // handled.
    CLocalDataAdaptor writable(root.Folder());
    writable.OnUserAddressDeletedEvent(Address(L"1", L""));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CUserAddressDeletedEvent>().size() == 1; }));
    EXPECT_TRUE(bus.Of<Msg::CUserAddressAddedEvent>().empty());
    EXPECT_TRUE(bus.Of<Msg::CUserModeUpdatedEvent>().empty());
    EXPECT_FALSE(std::filesystem::exists(root.File("missing")));
}

} // namespace
