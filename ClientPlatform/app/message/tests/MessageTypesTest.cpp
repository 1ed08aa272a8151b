/*
 * Checks the table that ties message ids to names, in both directions, and the lookup from a
 * request's id to the id of its response. One test walks the ids 1 to 834 and demands that each
 * name is unique, leads back to its id and is not found in lower case; 116 is left out as
 * reserved. The others pin results at the edges of the table, a sample of enumerators, and
 * response pairs, many of which are not neighbouring ids.
 */
#include "message/MessageTypes.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>

using Msg::GetMessageTypeId;
using Msg::GetMessageTypeName;
using Utils::CStringW;

namespace {

CStringW Lowered(const CStringW& text)
{
    std::wstring lowered(text.GetString());
    for (wchar_t& c : lowered)
        c = static_cast<wchar_t>(std::towlower(c));
    return CStringW(lowered.c_str());
}

} // namespace

TEST(MessageTypes, EveryIdMapsToItsNameAndBack)
{
    std::set<std::wstring> names;
    for (unsigned id = 1; id <= 834; ++id) {
        if (id == 116)
            continue;
        const CStringW name = GetMessageTypeName(id);
        ASSERT_FALSE(name.IsEmpty()) << id;
        EXPECT_TRUE(names.insert(name.GetString()).second) << "duplicate name at " << id;
        EXPECT_EQ(GetMessageTypeId(name), static_cast<int>(id));
        // Holds only while each name has a capital letter; a name already in lower case would be
        // found and give its id.
        EXPECT_EQ(GetMessageTypeId(Lowered(name)), 0) << id;
    }
    // 834 ids less the reserved one.
    EXPECT_EQ(names.size(), 833u);
    // The reserved id has a text of its own that no message uses.
    EXPECT_EQ(names.count(GetMessageTypeName(116).GetString()), 0u);
}

TEST(MessageTypes, EdgesOfTheTable)
{
    EXPECT_EQ(GetMessageTypeName(0), L"Undefined");
    EXPECT_EQ(GetMessageTypeName(1), L"RegisterApplicationRequest");
    EXPECT_EQ(GetMessageTypeName(834), L"CertsExpirationListEvent");
    EXPECT_EQ(GetMessageTypeName(835), L"");
    // The cast turns -1 into the largest unsigned value, so a negative id ends up past the end of
    // the table.
    EXPECT_EQ(GetMessageTypeName(static_cast<unsigned>(-1)), L"");

    EXPECT_EQ(GetMessageTypeId(L"ShutdownRequest"), 171);
    EXPECT_EQ(GetMessageTypeId(L"shutdownrequest"), 0);
    // The text of id 0 gives 0, the same result as a name that is not found.
    EXPECT_EQ(GetMessageTypeId(L"Undefined"), 0);
    EXPECT_EQ(GetMessageTypeId(L""), 0);
    EXPECT_EQ(GetMessageTypeId(L"TimerMessage"), 0);
}

TEST(MessageTypes, EnumeratorsNameTheirIds)
{
    EXPECT_EQ(Msg::eMSG_LOGIN_STATUS_EVENT, 18);
    EXPECT_EQ(Msg::eMSG_STARTUP_STATUS_EVENT, 30);
    EXPECT_EQ(Msg::eMSG_FEATURES_LIST_REQUEST, 128);
    EXPECT_EQ(Msg::eMSG_SHUTDOWN_REQUEST, 171);
    EXPECT_EQ(Msg::eMSG_NETWORK_STATUS_EVENT, 178);
    EXPECT_EQ(Msg::eMSG_NETWORK_PING_EVENT, 181);
    EXPECT_EQ(Msg::eMSG_DHCP_DISCOVERY_RESULT_EVENT, 275);
    EXPECT_EQ(Msg::eMSG_CONFIGURATION_UPDATED_EVENT, 338);
    EXPECT_EQ(Msg::eMSG_SET_SETTINGS_REQUEST, 361);
    EXPECT_EQ(Msg::eMSG_CONFERENCE_RESOURCES_AVAILABLE_EVENT, 673);
}

TEST(MessageTypes, ResponsesOfRequests)
{
    struct SPair {
        int request;
        int response;
    };
    // A response of 0 means there is none, which also covers ids that are no request or lie
    // outside the table.
    const SPair pairs[] = {
        {45, 46},    // create session
        {38, 39},    // set media state, answered by MediaStateResponse
        {101, 102},  // a request of category 8 answered in category 7
        {130, 137},  // feature invocation
        {324, 327},  // profile list
        {386, 389},  // outgoing call settings
        {562, 579},  // metric monitor
        {759, 760},  // voice-mail settings, answered in another category
        {829, 270},  // MLS string
        {60, 0},     // requests without a response class
        {500, 0},
        {705, 0},
        {46, 0},     // not a request
        {0, 0},
        {-1, 0},
        {835, 0},
    };
    for (const SPair& p : pairs)
        EXPECT_EQ(Msg::GetResponseTypeId(p.request), p.response) << p.request;
}
