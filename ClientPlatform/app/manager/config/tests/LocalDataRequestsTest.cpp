// The user-mode, user-address and directory-server requests on the real bus:
// each reaches the local data adaptor's store, is answered with its result
// and announces what changed.
#include "LifecycleTesting.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "manager/config/LocalDataStore.h"
#include "message/UserProfileMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace LifecycleTesting;

namespace {

constexpr int kFailure = 8;  // what a failing store operation returns

// The local data adaptor's store: each operation is recorded as its name and
// arguments and returns `result`.
class LocalStore : public FakeSource, public Config::IUserProfileStore, public Config::IDirServerSettingsStore {
public:
    LocalStore() : FakeSource(L"LocalData", Config::eCONFIG_XML, false, true) {}

    int GetUserModeById(const Utils::CStringW& modeId, CUserMode& mode) override
    {
        mode.id = modeId;
        return Call({L"GetUserModeById", TestText::Str(modeId)});
    }
    int GetUserModes(Utils::CArray<CUserMode>& modes) override
    {
        modes.Add(CUserMode());
        return Call({L"GetUserModes"});
    }
    int UpdateUserMode(const CUserMode& mode) override { return Call({L"UpdateUserMode", TestText::Str(mode.id)}); }
    int ActivateUserMode(const Utils::CStringW& modeId) override
    {
        return Call({L"ActivateUserMode", TestText::Str(modeId)});
    }
    int SetOutgoingCallSettings(int32_t stationMode, const Utils::CStringW& stationClient,
                                const Utils::CStringW& stationAddress) override
    {
        return Call({L"SetOutgoingCallSettings", std::to_wstring(stationMode), TestText::Str(stationClient),
                     TestText::Str(stationAddress)});
    }
    int GetAllUserAddresses(Utils::CArray<CUserAddress>& addresses) override
    {
        addresses.Add(CUserAddress());
        return Call({L"GetAllUserAddresses"});
    }
    int AddUserAddress(CUserAddress& address) override { return Call({L"AddUserAddress", TestText::Str(address.id)}); }
    int UpdateUserAddress(const CUserAddress& address) override
    {
        return Call({L"UpdateUserAddress", TestText::Str(address.id)});
    }
    int RemoveUserAddress(const Utils::CStringW& addressId) override
    {
        return Call({L"RemoveUserAddress", TestText::Str(addressId)});
    }
    int RemoveUserAddressFromAllDevices(const Utils::CStringW& addressId) override
    {
        return Call({L"RemoveUserAddressFromAllDevices", TestText::Str(addressId)});
    }
    int AddUserAddressToDevice(const Utils::CStringW& addressId, const Utils::CStringW& deviceId) override
    {
        return Call({L"AddUserAddressToDevice", TestText::Str(addressId), TestText::Str(deviceId)});
    }
    int AddDeviceForUserMode(const Utils::CStringW& modeId, const Utils::CStringW& description,
                             const Utils::CStringW& label, const Utils::CStringW& type,
                             const Utils::CStringW& state) override
    {
        return Call({L"AddDeviceForUserMode", TestText::Str(modeId), TestText::Str(description), TestText::Str(label),
                     TestText::Str(type), TestText::Str(state)});
    }
    int AddTelephonyDeviceAddressForUserMode(const Utils::CStringW& addressId, const Utils::CStringW& modeId,
                                             const Utils::CStringW& deviceState) override
    {
        return Call({L"AddTelephonyDeviceAddressForUserMode", TestText::Str(addressId), TestText::Str(modeId),
                     TestText::Str(deviceState)});
    }

    int GetDirServerSettings(CSearchDirectory& directory) override
    {
        directory.name = L"found";
        return Call({L"GetDirServerSettings", std::to_wstring(directory.id)});
    }
    int GetAllDirServerSettings(CSearchDirectorySettings& settings) override
    {
        settings.searchDirectories.Add(CSearchDirectory());
        return Call({L"GetAllDirServerSettings"});
    }
    int AddDirServerSettings(CSearchDirectory& directory) override
    {
        return Call({L"AddDirServerSettings", TestText::Str(directory.name)});
    }
    int ChangeDirServerSettings(CSearchDirectory& directory) override
    {
        return Call({L"ChangeDirServerSettings", std::to_wstring(directory.id)});
    }
    int DeleteDirServerSettings(int32_t id) override { return Call({L"DeleteDirServerSettings", std::to_wstring(id)}); }

    std::vector<std::wstring> calls;  // the manager's thread writes, the test reads after the answer
    int result = 0;

private:
    int Call(std::initializer_list<std::wstring> parts)
    {
        std::wstring call;
        for (const std::wstring& part : parts)
            call += (call.empty() ? L"" : L" ") + part;
        calls.push_back(call);
        return result;
    }
};

template <class T>
bool Is(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const T*>(&message) != nullptr;
}

template <class T>
const T& As(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const T&>(message);
}

template <class... Events>
int Announced(const Probe& probe)
{
    return (probe.Count<Events>() + ... + 0);
}

template <class Request>
std::function<std::unique_ptr<Msg::CBaseRequest>()> Make(std::function<void(Request&)> fill = nullptr)
{
    return [fill] {
        auto request = std::make_unique<Request>();
        if (fill)
            fill(*request);
        return std::unique_ptr<Msg::CBaseRequest>(std::move(request));
    };
}

struct RequestCase {
    const char* name;
    std::function<std::unique_ptr<Msg::CBaseRequest>()> request;
    bool (*isAnswer)(const Msg::CBaseMessage&);
    std::vector<std::wstring> calls;           // the store's operations when they succeed
    int (*announced)(const Probe&);            // events broadcast when they succeed
    int events;
    unsigned failed;                           // the answer when they fail
    unsigned missing;                          // the answer without the local data adaptor
    std::function<void(const Msg::CBaseMessage&)> answered = nullptr;  // the answer's data on success
};

const RequestCase kCases[] = {
    {"get all user modes", Make<Msg::CGetAllUserModesRequest>(), Is<Msg::CGetAllUserModesResponse>,
     {L"GetUserModes"}, Announced<Msg::CUserModeListEvent>, 1, 1, 1},
    {"update user mode", Make<Msg::CUpdateUserModeRequest>([](auto& r) { r.userMode.id = L"m1"; }),
     Is<Msg::CUpdateUserModeResponse>, {L"UpdateUserMode m1"}, Announced<Msg::CUserModeUpdatedEvent>, 1, 1, 1},
    {"activate user mode", Make<Msg::CActivateUserModeRequest>([](auto& r) { r.modeId = L"m1"; }),
     Is<Msg::CActivateUserModeResponse>, {L"ActivateUserMode m1", L"GetUserModeById m1", L"GetUserModes"},
     Announced<Msg::CUserModeListEvent>, 1, 1, 1},
    {"set outgoing call settings",
     Make<Msg::CSetOutgoingCallSettingsRequest>([](auto& r) {
         r.stationMode = static_cast<etSTATION_MODE>(1);
         r.stationClient = L"client";
         r.stationAddress = L"1234";
     }),
     Is<Msg::CSetOutgoingCallSettingsResponse>, {L"SetOutgoingCallSettings 1 client 1234"}, Announced<>, 0, 1, 1},
    {"get all user addresses", Make<Msg::CGetAllUserAddressesRequest>(), Is<Msg::CGetAllUserAddressesResponse>,
     {L"GetAllUserAddresses"}, Announced<Msg::CUserAddressListEvent>, 1, 1, 1},
    {"add user address", Make<Msg::CAddUserAddressRequest>([](auto& r) { r.userAddress.id = L"a1"; }),
     Is<Msg::CAddUserAddressResponse>, {L"AddUserAddress a1"}, Announced<Msg::CUserAddressAddedEvent>, 1, 1, 1},
    {"update user address", Make<Msg::CUpdateUserAddressRequest>([](auto& r) { r.userAddress.id = L"a1"; }),
     Is<Msg::CUpdateUserAddressResponse>, {L"UpdateUserAddress a1"}, Announced<Msg::CUserAddressUpdatedEvent>, 1, 1,
     1},
    {"remove user address", Make<Msg::CRemoveUserAddressRequest>([](auto& r) { r.userAddressId = L"a1"; }),
     Is<Msg::CRemoveUserAddressResponse>,
     {L"RemoveUserAddress a1", L"RemoveUserAddressFromAllDevices a1", L"GetUserModes"},
     Announced<Msg::CUserAddressDeletedEvent, Msg::CUserModeListEvent>, 2, 1, 1},
    {"add user address to device",
     Make<Msg::CAddUserAddressToDeviceRequest>([](auto& r) {
         r.addressId = L"a1";
         r.deviceId = L"d1";
     }),
     Is<Msg::CAddUserAddressToDeviceResponse>, {L"AddUserAddressToDevice a1 d1"}, Announced<>, 0, 1, 1},
    {"add device for user mode",
     Make<Msg::CAddDeviceForUserModeRequest>([](auto& r) {
         r.modeId = L"m1";
         r.modeRowVersion = L"v9";
         r.description = L"desk";
         r.label = L"Desk";
         r.type = L"phone";
         r.state = L"on";
     }),
     Is<Msg::CAddDeviceForUserModeResponse>, {L"AddDeviceForUserMode m1 desk Desk phone on"}, Announced<>, 0, 1, 1},
    {"configure device for user mode",
     Make<Msg::CConfigureDeviceForUserModeRequest>([](auto& r) {
         r.modeId = L"m1";
         r.addressId = L"a1";
         r.deviceState = L"on";
     }),
     Is<Msg::CConfigureDeviceForUserModeResponse>, {L"AddTelephonyDeviceAddressForUserMode a1 m1 on"}, Announced<>,
     0, 1, 1},
    {"get search directory list", Make<Msg::CGetSearchDirectoryListRequest>(),
     Is<Msg::CGetSearchDirectoryListResponse>, {L"GetAllDirServerSettings"}, Announced<>, 0, kFailure, 9,
     [](const Msg::CBaseMessage& answer) {
         EXPECT_EQ(1u, As<Msg::CGetSearchDirectoryListResponse>(answer).searchDirList.searchDirectories.GetCount());
     }},
    {"get search directory", Make<Msg::CGetSearchDirectoryRequest>([](auto& r) { r.id = 3; }),
     Is<Msg::CGetSearchDirectoryResponse>, {L"GetDirServerSettings 3"}, Announced<>, 0, kFailure, 9,
     [](const Msg::CBaseMessage& answer) {
         const CSearchDirectory& found = As<Msg::CGetSearchDirectoryResponse>(answer).searchDir;
         EXPECT_EQ(3, found.id);
         EXPECT_EQ(L"found", std::wstring(found.name.GetString()));
     }},
    {"add search directory", Make<Msg::CAddSearchDirectoryRequest>([](auto& r) { r.searchDir.name = L"corp"; }),
     Is<Msg::CAddSearchDirectoryResponse>, {L"AddDirServerSettings corp"}, Announced<>, 0, kFailure, 9},
    {"change search directory", Make<Msg::CChangeSearchDirectoryRequest>([](auto& r) { r.searchDir.id = 5; }),
     Is<Msg::CChangeSearchDirectoryResponse>, {L"ChangeDirServerSettings 5"}, Announced<>, 0, kFailure, 9,
     [](const Msg::CBaseMessage& answer) { EXPECT_EQ(5, As<Msg::CChangeSearchDirectoryResponse>(answer).id); }},
    {"delete search directory", Make<Msg::CDeleteSearchDirectoryRequest>([](auto& r) { r.id = 5; }),
     Is<Msg::CDeleteSearchDirectoryResponse>, {L"DeleteDirServerSettings 5"}, Announced<>, 0, kFailure, 9},
};

class LocalDataRequests : public ::testing::Test {
protected:
    // Sends the case's request and returns the answer, checked to be the
    // request's own response carrying the request's ids.
    std::shared_ptr<const Msg::CBaseResponse> Answer(LifeManager& to, const RequestCase& c)
    {
        probe.Clear();
        std::unique_ptr<Msg::CBaseRequest> request = c.request();
        auto answer = requester.Ask<Msg::CBaseResponse>(to, *request);
        if (!answer) {
            ADD_FAILURE() << "no answer";
            return nullptr;
        }
        EXPECT_TRUE(c.isAnswer(*answer)) << "answered with type " << answer->typeId;
        EXPECT_EQ(request->requestId, answer->requestId);
        EXPECT_EQ(7u, answer->clientId);
        return answer;
    }

    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    Probe probe;
    Requester requester;
    LocalStore store;
};

TEST_F(LocalDataRequests, EachRequestIsAnsweredWithTheStoresResult)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    manager.AddAdaptor(&store);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    for (const RequestCase& c : kCases) {
        SCOPED_TRACE(c.name);
        store.result = 0;
        store.calls.clear();
        auto answer = Answer(manager, c);
        if (!answer)
            continue;
        EXPECT_EQ(0u, answer->statusCode);
        EXPECT_EQ(c.calls, store.calls);
        EXPECT_EQ(c.events, c.announced(probe));
        if (c.answered)
            c.answered(*answer);

        store.result = kFailure;
        store.calls.clear();
        answer = Answer(manager, c);
        if (!answer)
            continue;
        EXPECT_EQ(c.failed, answer->statusCode);
        EXPECT_EQ(std::vector<std::wstring>{c.calls.front()}, store.calls) << "the first failure ends the request";
        EXPECT_EQ(0, c.announced(probe));
    }
}

TEST_F(LocalDataRequests, WithoutTheLocalDataAdaptor)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    for (const RequestCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (auto answer = Answer(manager, c)) {
            EXPECT_EQ(c.missing, answer->statusCode);
            EXPECT_EQ(0, c.announced(probe));
        }
    }
    EXPECT_TRUE(store.calls.empty());
}

} // namespace
