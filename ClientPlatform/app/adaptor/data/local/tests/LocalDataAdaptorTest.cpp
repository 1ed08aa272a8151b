/*
 * These tests run a CLocalDataAdaptor on a folder of its own and check both its answers and the
 * files it leaves. Configuration reads and writes only begin in the Start calls, and their results
 * reach an observer later, so a test waits on the observer before it looks at data or files.
 * Modes, addresses and directory servers are changed by direct calls instead, and a configuration
 * read loads them from their files. Persistence is shown by letting one adaptor go out of scope
 * and reading the same folder with a second one.
 */
#include "LocalDataTesting.h"

#include "core/data/DirectoryRecords.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace LocalDataTesting;

namespace {

// The ids come from a copy of the held modes, in list order, so callers can check which position a
// mode takes.
std::vector<std::wstring> ModeIds(CLocalDataAdaptor& adaptor)
{
    Utils::CArray<CUserMode> modes;
    adaptor.GetUserModes(modes);
    std::vector<std::wstring> ids;
    for (unsigned i = 0; i < modes.GetCount(); ++i)
        ids.push_back(modes.GetAt(static_cast<int>(i))->id.GetString());
    return ids;
}

// Runs one configuration read and returns the observer that saw it.
void ReadOnce(CLocalDataAdaptor& adaptor, Observer& observer)
{
    adaptor.SetConfigDataObserver(&observer);
    // The count is taken before the start because the read may finish before StartConfigDataRead
    // returns. Waiting for one more than the old count also lets an observer be used for several
    // reads.
    const int before = observer.reads;
    ASSERT_EQ(0, adaptor.StartConfigDataRead());
    ASSERT_TRUE(observer.WaitReads(before + 1));
}

TEST(LocalDataAdaptor, FirstStartInAnEmptyFolder)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    EXPECT_EQ(L"LocalData", std::wstring(adaptor.GetName().GetString()));
    EXPECT_TRUE(adaptor.IsReadAtStart() && adaptor.IsWritable() && adaptor.IsInitialized());
    EXPECT_EQ(9u, adaptor.GetSaveFilter().exclude.GetCount());

    // Losing the configuration is not fatal: the read that follows still reports 0 and delivers
    // version 1 with no parameters.
    EXPECT_FALSE(adaptor.ReadFile()) << "neither config.xml nor its backup: the configuration is lost";
    Observer observer;
    ReadOnce(adaptor, observer);
    EXPECT_EQ(0, observer.readStatus);
    EXPECT_EQ(L"1", std::wstring(observer.read.version.GetString()));
    EXPECT_EQ(0u, observer.read.parameters.GetCount());
    for (const char* name : {"config.xml", "userprofile.xml", "addresses.xml"})
        EXPECT_TRUE(std::filesystem::exists(root.File(name))) << name;
    // The four built-in modes are there without any file having supplied them.
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), ModeIds(adaptor));
}

TEST(LocalDataAdaptor, WrittenDataReadsBackInANewAdaptor)
{
    DataRoot root;
    {
        // This adaptor is gone before the second one opens the folder, so the comparison below can
        // rest only on the files.
        CLocalDataAdaptor adaptor(root.Folder());
        Observer observer;
        adaptor.SetConfigDataObserver(&observer);
        ASSERT_EQ(0, adaptor.StartConfigDataWrite(ConfigOf({{L"SysLogLevel", L"4"}, {L"Name", L"a&b<c"}})));
        // The write finishes on another thread, so its status may be read only after this wait.
        ASSERT_TRUE(observer.WaitWrites(1));
        EXPECT_EQ(0, observer.writeStatus);
    }
    CLocalDataAdaptor again(root.Folder());
    EXPECT_TRUE(again.ReadFile());
    Observer observer;
    ReadOnce(again, observer);
    EXPECT_EQ(ConfigOf({{L"SysLogLevel", L"4"}, {L"Name", L"a&b<c"}}), observer.read);
}

TEST(LocalDataAdaptor, StartsAreRefusedWhileBusy)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    // The observer holds the writer thread until the test has tried again.
    struct Holding : Observer {
        // The completion callback needs this mutex. While the test holds it, the callback cannot
        // return and the adaptor stays busy, which makes the refusals below certain and not a
        // matter of timing.
        std::mutex gate;
        void OnConfigDataWrite(CAdaptorInfo info, int32_t status) override
        {
            std::lock_guard<std::mutex> hold(gate);
            Observer::OnConfigDataWrite(info, status);
        }
    } observer;
    adaptor.SetConfigDataObserver(&observer);
    {
        // The gate is closed before the write starts. Otherwise the write could finish first and
        // the second start would be accepted.
        std::lock_guard<std::mutex> hold(observer.gate);
        ASSERT_EQ(0, adaptor.StartConfigDataWrite(ConfigOf({{L"A", L"first"}})));
        EXPECT_TRUE(adaptor.IsBusy());
        // A busy adaptor answers 2 to a write and to a read alike, and the refused data is not
        // queued.
        EXPECT_EQ(2, adaptor.StartConfigDataWrite(ConfigOf({{L"A", L"second"}})));
        EXPECT_EQ(2, adaptor.StartConfigDataRead());
    }
    // The wait stands outside the scope above because the callback counts the write only once the
    // gate is open. Waiting while holding the gate could not succeed.
    ASSERT_TRUE(observer.WaitWrites(1));
    EXPECT_NE(std::string::npos, TestFiles::ReadFileText(root.File("config.xml")).find("first"));
}

TEST(LocalDataAdaptor, DamagedListFileIsSetAsideNotEmptied)
{
    DataRoot root;
    // One list file is unreadable and the other is empty. Neither makes the configuration read
    // fail, and the unreadable text is kept under another name.
    TestFiles::WriteFileText(root.File("userprofile.xml"), "this is not xml");
    TestFiles::WriteFileText(root.File("addresses.xml"), "");
    CLocalDataAdaptor adaptor(root.Folder());
    Observer observer;
    ReadOnce(adaptor, observer);
    EXPECT_EQ(0, observer.readStatus);
    EXPECT_EQ(4u, ModeIds(adaptor).size()) << "the built-in modes survive";
    EXPECT_EQ(std::vector<std::string>{"this is not xml"}, SetAsideTexts(root, "userprofile.xml"));
}

TEST(LocalDataAdaptor, ModesFromTheFileOverwriteTheBuiltInOnesInPlace)
{
    DataRoot root;
    TestFiles::WriteFileText(root.File("userprofile.xml"),
                             "<UserModelist><UserMode><id>7</id><label>seven</label></UserMode>"
                             "<UserMode><id>8</id></UserMode></UserModelist>");
    CLocalDataAdaptor adaptor(root.Folder());
    Observer observer;
    ReadOnce(adaptor, observer);
    // Modes are replaced by position and not by id: the two from the file take the first two
    // places, and built-in modes 3 and 4 remain. Matching by id would have kept 1 and 2 as well.
    EXPECT_EQ((std::vector<std::wstring>{L"7", L"8", L"3", L"4"}), ModeIds(adaptor));
}

TEST(LocalUserProfile, AddressIds)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    // The ids are added in descending order, which puts the entry for sip:2 at index 0, where the
    // last check looks for it.
    for (const wchar_t* id : {L"2", L"1"}) {
        CUserAddress address;
        address.id = id;
        address.addressString = Utils::CStringW(L"sip:") + id;
        ASSERT_EQ(0, adaptor.AddUserAddress(address));
    }
    // No id is set, so AddUserAddress chooses one and writes it back. With 1 and 2 held it is 3,
    // and the next is 4.
    CUserAddress third;
    third.addressString = L"sip:3";
    ASSERT_EQ(0, adaptor.AddUserAddress(third));
    EXPECT_EQ(L"3", std::wstring(third.id.GetString()));
    CUserAddress fourth;
    fourth.addressString = L"sip:4";
    ASSERT_EQ(0, adaptor.AddUserAddress(fourth));
    EXPECT_EQ(L"4", std::wstring(fourth.id.GetString()));

    // The same address string replaces that entry, which takes the new id.
    CUserAddress again;
    again.addressString = L"sip:2";
    ASSERT_EQ(0, adaptor.AddUserAddress(again));
    Utils::CArray<CUserAddress> all;
    adaptor.GetAllUserAddresses(all);
    EXPECT_EQ(4u, all.GetCount());
    // The old id 2 still counts as held while the new one is chosen. Ids 1 to 4 are therefore
    // taken, and the replaced entry becomes 5 without moving from index 0.
    EXPECT_EQ(L"5", std::wstring(all.GetAt(0)->id.GetString()));
}

// The ids held are read as decimal or "0x" hexadecimal numbers; any other
// text is no number and never blocks a candidate.
TEST(LocalUserProfile, NewAddressIdSkipsTheIdsHeld)
{
    // In the last case "01" reads as 1, so 1 and 2 are both taken and 3 is next. In the third,
    // "0x" has no digits and counts for nothing, so only 1 is taken and 2 is next.
    const struct {
        std::vector<const wchar_t*> held;
        const wchar_t* next;
    } cases[] = {
        {{L"0", L"1"}, L"2"},  {{L"0x1", L"0X2"}, L"3"}, {{L"1", L"0x"}, L"2"}, {{L"x1", L"1y", L"-1", L""}, L"1"},
        {{L"2", L"01"}, L"3"},
    };
    for (const auto& c : cases) {
        DataRoot root;
        CLocalDataAdaptor adaptor(root.Folder());
        int n = 0;
        for (const wchar_t* id : c.held) {
            CUserAddress address;
            address.id = id;
            // The address strings all differ, because adding a string that is already held would
            // replace its entry instead of making a new one.
            address.addressString = Utils::CStringW(L"sip:held") + Utils::CStringW(std::to_wstring(++n).c_str());
            // Updating an address whose id is not held yet puts it in the list, which lets the
            // test plant ids exactly as written, odd ones included.
            ASSERT_EQ(0, adaptor.UpdateUserAddress(address));
        }
        CUserAddress added;
        added.addressString = L"sip:new";
        ASSERT_EQ(0, adaptor.AddUserAddress(added));
        EXPECT_EQ(std::wstring(c.next), std::wstring(added.id.GetString())) << std::wstring(c.held[0]);
    }
}

// The list operations give the same copies as GetUserModes and
// GetAllUserAddresses whatever window is asked; the reported mode list is
// only logged.
TEST(LocalUserProfile, ListOperationsGiveTheWholeLists)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    CUserAddress address;
    address.addressString = L"sip:desk@example.test";
    ASSERT_EQ(0, adaptor.AddUserAddress(address));
    ASSERT_EQ(0, adaptor.AddDeviceForUserMode(L"3", L"desk", L"Desk", L"d", L"on"));
    IUserProfileDataAdaptor& profile = adaptor;
    // If the window counted, {2, 1} would give a single mode and no address, and {-1, 9} starts
    // before the list. All three must give the whole lists.
    for (const auto& window : {std::pair<int, int>{0, 0}, {2, 1}, {-1, 9}}) {
        Utils::CArray<CUserMode> modes, expectedModes;
        ASSERT_EQ(0, profile.GetUserModeList(modes, window.first, window.second));
        adaptor.GetUserModes(expectedModes);
        ASSERT_EQ(4u, modes.GetCount());
        for (unsigned i = 0; i < modes.GetCount(); ++i)
            EXPECT_TRUE(*modes.GetAt(static_cast<int>(i)) == *expectedModes.GetAt(static_cast<int>(i)));
        Utils::CArray<CUserAddress> addresses;
        ASSERT_EQ(0, adaptor.GetUserAddressList(addresses, window.first, window.second));
        ASSERT_EQ(1u, addresses.GetCount());
        EXPECT_EQ(address.id, addresses.GetAt(0)->id);
    }

    // The capture has to exist before the report, since the log line is the only effect the report
    // has.
    LogCapture log;
    const Utils::CArray<CUserMode> reported;
    EXPECT_EQ(0, adaptor.ReportUserModeList(&reported));
    EXPECT_NE(std::string::npos, log.Text().find("DEBUG: LOCALDATA: UserModeListEvent"));
    EXPECT_EQ(4u, ModeIds(adaptor).size()) << "the report changes nothing";
}

TEST(LocalUserProfile, ModesAndDevicesPersist)
{
    DataRoot root;
    {
        CLocalDataAdaptor adaptor(root.Folder());
        CUserAddress address;
        address.addressString = L"sip:desk@example.test";
        ASSERT_EQ(0, adaptor.AddUserAddress(address));
        ASSERT_EQ(0, adaptor.AddDeviceForUserMode(L"1", L"desk", L"Desk", L"d", L"on"));
        ASSERT_EQ(0, adaptor.AddDeviceForUserMode(L"1", L"cell", L"Cell", L"c", L"on"));
        // The device id is the adaptor's own: the second device of mode 1 has id 2. Adding the
        // same address twice is accepted and stores two copies, while the unknown device 9 gives
        // 1.
        EXPECT_EQ(0, adaptor.AddUserAddressToDevice(address.id, L"2"));
        EXPECT_EQ(0, adaptor.AddUserAddressToDevice(address.id, L"2"));
        EXPECT_EQ(1, adaptor.AddUserAddressToDevice(address.id, L"9"));
        EXPECT_EQ(0, adaptor.ActivateUserMode(L"1"));
        // This call names no mode. Its values are expected in mode 1, which the line before made
        // active.
        EXPECT_EQ(0, adaptor.SetOutgoingCallSettings(1, L"client", L"sip:out"));

        // An unknown mode: failed, every mode inactive in memory, the file
        // keeps the mode activated before.
        EXPECT_EQ(1, adaptor.ActivateUserMode(L"99"));
        CUserMode mode;
        ASSERT_EQ(0, adaptor.GetUserModeById(L"1", mode));
        EXPECT_FALSE(mode.active);
        EXPECT_NE(std::string::npos,
                  TestFiles::ReadFileText(root.File("userprofile.xml")).find("<active>true</active>"));
        // Mode 1 is activated again so that memory agrees with the file and later saves keep it
        // active, as the second adaptor checks.
        EXPECT_EQ(0, adaptor.ActivateUserMode(L"1"));

        // The telecommuter device: an address is required for state "t".
        EXPECT_EQ(1, adaptor.AddTelephonyDeviceAddressForUserMode(L"", L"2", L"t"));
        // The same empty address is accepted when the state is not "t".
        EXPECT_EQ(0, adaptor.AddTelephonyDeviceAddressForUserMode(L"", L"2", L"x"));
    }
    CLocalDataAdaptor again(root.Folder());
    Observer observer;
    ReadOnce(again, observer);
    CUserMode home;
    ASSERT_EQ(0, again.GetUserModeById(L"1", home));
    EXPECT_TRUE(home.active);
    EXPECT_EQ(1, home.primaryStationMode);
    EXPECT_EQ(L"sip:out", std::wstring(home.primaryStationAddress.GetString()));
    ASSERT_EQ(2u, home.devices.GetCount());
    EXPECT_EQ(L"2", std::wstring(home.devices.GetAt(1)->id.GetString()));
    EXPECT_EQ(2u, home.devices.GetAt(1)->addresses.GetCount());
    CUserDevice telecommuter;
    // Here "t" is the device type, whereas in the calls above it was a state. The device was
    // created in mode 2 by the accepted call, so its state is "x".
    ASSERT_EQ(0, again.GetDeviceByTypeForUserMode(L"t", L"2", telecommuter));
    EXPECT_EQ(L"x", std::wstring(telecommuter.state.GetString()));

    // Both copies a device holds go; the address list keeps the address.
    Utils::CArray<CUserAddress> all;
    again.GetAllUserAddresses(all);
    ASSERT_EQ(1u, all.GetCount());
    // One call has to remove both copies from the device. A single copy left behind would make the
    // device list below non-empty.
    EXPECT_EQ(0, again.RemoveUserAddressFromAllDevices(all.GetAt(0)->id));
    Utils::CArray<CUserDevice> devices;
    again.GetDevicesForUserAddress(all.GetAt(0)->id, devices);
    EXPECT_EQ(0u, devices.GetCount());
}

TEST(LocalDirServer, IdsCurrentIndexAndSealedPasswords)
{
    DataRoot root;
    {
        CLocalDataAdaptor adaptor(root.Folder());
        for (int i = 0; i < 3; ++i) {
            CSearchDirectory directory;
            directory.name = L"ldap";
            directory.userPassword.Set(L"s3cret-pass");
            ASSERT_EQ(0, adaptor.AddDirServerSettings(directory));
            // Directory server ids start at 0, unlike contact ids, which start at 1.
            EXPECT_EQ(i, directory.id);
        }
        EXPECT_EQ(0, adaptor.DeleteDirServerSettings(0));
        // The id is gone after the first delete, so the second gives 8. So does -1, although
        // GetDirServerSettings takes -1 to mean the current server.
        EXPECT_EQ(8, adaptor.DeleteDirServerSettings(0));
        EXPECT_EQ(8, adaptor.DeleteDirServerSettings(-1));
        CSearchDirectory added;
        ASSERT_EQ(0, adaptor.AddDirServerSettings(added));
        // Servers 1 and 2 are left at this point. The new one gets 3, and the freed id 0 is not
        // used again.
        EXPECT_EQ(3, added.id);
        CSearchDirectory changed;  // id -1: added as a new server
        ASSERT_EQ(0, adaptor.ChangeDirServerSettings(changed));
        EXPECT_EQ(4, changed.id);
    }
    EXPECT_EQ(std::string::npos, TestFiles::ReadFileText(root.File("dirserver.xml")).find("s3cret-pass"))
        << "a directory password reached the file in clear";

    CLocalDataAdaptor again(root.Folder());
    Observer observer;
    ReadOnce(again, observer);
    CSearchDirectorySettings settings;
    ASSERT_EQ(0, again.GetAllDirServerSettings(settings));
    // Three servers were added, one was deleted and two more came in, which leaves ids 1 to 4.
    ASSERT_EQ(4u, settings.searchDirectories.GetCount());
    // The password is missing from the file's text, yet a new adaptor recovers it, so what is
    // stored can be turned back into the original.
    EXPECT_EQ(L"s3cret-pass", std::wstring(settings.searchDirectories.GetAt(0)->userPassword.Get().GetString()));
    CSearchDirectory current;  // id -1: the current one
    ASSERT_EQ(0, again.GetDirServerSettings(current));
    // The server added last is the current one, and that choice survives the restart.
    EXPECT_EQ(4, current.id);
}

} // namespace

namespace {

// The lists are changed on the caller's thread while the writer thread
// writes them: neither may see the other's half-done change.
TEST(LocalDataAdaptor, ListChangesDuringWrites)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    Observer observer;
    adaptor.SetConfigDataObserver(&observer);
    int started = 0;
    for (int i = 0; i < 200; ++i) {
        CUserAddress address;
        // Each round uses a different string, since a repeated one would replace an entry and the
        // final count would fall short of 200.
        address.addressString = Utils::CStringW(std::to_wstring(i).c_str());
        ASSERT_EQ(0, adaptor.AddUserAddress(address));
        ASSERT_EQ(0, adaptor.AddDeviceForUserMode(L"2", L"d", L"l", L"t", L"s"));
        // A start that meets a running write is refused and simply skipped. Only accepted starts
        // are counted, because only those reach the observer.
        if (adaptor.StartConfigDataWrite(ConfigOf({{L"A", L"1"}})) == 0)
            ++started;
    }
    // Waiting for every accepted write lets the writer finish before the list is counted and the
    // adaptor goes away.
    ASSERT_TRUE(observer.WaitWrites(started));
    Utils::CArray<CUserAddress> addresses;
    adaptor.GetAllUserAddresses(addresses);
    EXPECT_EQ(200u, addresses.GetCount());
}

} // namespace
