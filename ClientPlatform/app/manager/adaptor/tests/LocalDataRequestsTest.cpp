// The configuration manager's user-data requests served by the real local
// data adaptor: the answer, the event and the file.
#include "manager/adaptor/AdaptorManager.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "manager/config/tests/LifecycleTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace LifecycleTesting;

TEST(LocalDataRequests, AddressAndDirectoryRequestsReachTheFiles)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    Probe probe;
    Requester requester;
    Control::CAdaptorManager adaptors;
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    manager.SetApplicationDataPath(L"");
    adaptors.SetConfigurationManager(&manager);
    ASSERT_TRUE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr,
                                    nullptr));
    ASSERT_TRUE(manager.Initialize(0, nullptr));

    Msg::CAddUserAddressRequest add;
    add.userAddress.addressString = L"sip:desk@example.test";
    auto added = requester.Ask<Msg::CAddUserAddressResponse>(manager, add);
    ASSERT_TRUE(added);
    EXPECT_EQ(0u, added->statusCode);
    EXPECT_TRUE(WaitUntil([&] { return probe.Count<Msg::CUserAddressAddedEvent>() == 1; }));
    EXPECT_NE(std::string::npos, TestFiles::ReadFileText(dir.Path() + "/addresses.xml").find("sip:desk@example.test"));

    Msg::CActivateUserModeRequest activate;
    activate.modeId = L"99";
    auto refused = requester.Ask<Msg::CActivateUserModeResponse>(manager, activate);
    ASSERT_TRUE(refused);
    EXPECT_EQ(1u, refused->statusCode);

    Msg::CAddSearchDirectoryRequest directory;
    directory.searchDir.name = L"corp";
    auto dirAdded = requester.Ask<Msg::CAddSearchDirectoryResponse>(manager, directory);
    ASSERT_TRUE(dirAdded);
    EXPECT_EQ(0u, dirAdded->statusCode);
    Msg::CGetSearchDirectoryListRequest list;
    auto listed = requester.Ask<Msg::CGetSearchDirectoryListResponse>(manager, list);
    ASSERT_TRUE(listed);
    ASSERT_EQ(1u, listed->searchDirList.searchDirectories.GetCount());
    EXPECT_EQ(L"corp", std::wstring(listed->searchDirList.searchDirectories.GetAt(0)->name.GetString()));
    manager.Shutdown();
}

} // namespace
