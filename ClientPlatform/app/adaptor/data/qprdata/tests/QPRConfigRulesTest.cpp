// The rules that turn profile-manager answers into configuration values.
#include "adaptor/data/qprdata/QPRConfigRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Utils::CArray;
using Utils::CStringW;

// Sets nothing but the number of each record and keeps the given order, which the merge depends
// on: the first entry competes for the main number.
CArray<QPR::CQPREmergencyNumber> Numbers(std::vector<const wchar_t*> numbers)
{
    CArray<QPR::CQPREmergencyNumber> list;
    for (const wchar_t* number : numbers) {
        QPR::CQPREmergencyNumber entry;
        entry.number = number;
        list.Add(entry);
    }
    return list;
}

// Each pair is a transport name and its port, kept in the given order so that a row can test
// whether an earlier or a later entry wins.
CArray<QPR::CQPRTransportData> Transports(std::vector<std::pair<const wchar_t*, int32_t>> entries)
{
    CArray<QPR::CQPRTransportData> list;
    for (const auto& e : entries) {
        QPR::CQPRTransportData entry;
        entry.transportName = e.first;
        entry.transportPort = e.second;
        list.Add(entry);
    }
    return list;
}

CArray<QPR::CQPRIdentity> Identities(std::vector<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    CArray<QPR::CQPRIdentity> list;
    for (const auto& e : entries) {
        QPR::CQPRIdentity identity;
        identity.type = e.first;
        identity.address = e.second;
        list.Add(identity);
    }
    return list;
}

// Copies the parameters into standard types, so that one EXPECT_EQ compares names, values and
// order together and can print both sides.
std::vector<std::pair<std::wstring, std::wstring>> Pairs(const CArray<CStringParameter>& parameters)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (unsigned i = 0; i < parameters.GetCount(); ++i)
        pairs.emplace_back(parameters.GetAt(static_cast<int>(i))->name.GetString(),
                           parameters.GetAt(static_cast<int>(i))->value.GetString());
    return pairs;
}

// The first answer number becomes the main one, and a main number it displaces is kept in the
// further ones: 911 with answer 999, 112 gives 999 and "911,112". A further number that the answer
// repeats moves to the end, so "112,110" with 112 answered becomes "110,112". New ones are
// appended from the last to the first, so 1, 2 ends as "2,1". An empty answer changes nothing.
TEST(QPRConfigRules, EmergencyNumberMerge)
{
    struct Case {
        const char* name;
        const wchar_t* number;
        const wchar_t* more;
        std::vector<const wchar_t*> answer;
        const wchar_t* expectedNumber;
        const wchar_t* expectedMore;
    } cases[] = {
        {"new first number, second moved to the end", L"911", L"112", {L"999", L"112"}, L"999", L"911,112"},
        {"same first number", L"911", L"112,110", {L"911", L"112"}, L"911", L"110,112"},
        {"no answer numbers", L"911", L"112", {}, L"911", L"112"},
        {"numbers appended last first", L"911", L"", {L"911", L"1", L"2"}, L"911", L"2,1"},
    };
    for (const Case& c : cases) {
        const QPR::CEmergencyNumbers merged = QPR::MergeEmergencyNumbers(c.number, c.more, Numbers(c.answer));
        EXPECT_EQ(CStringW(c.expectedNumber), merged.number) << c.name;
        EXPECT_EQ(CStringW(c.expectedMore), merged.more) << c.name;
    }
}

TEST(QPRConfigRules, TransportRanking)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, int32_t>> entries;
        // Port 0 with transport -1 is used by the rows that have no configured controller.
        int32_t configuredPort, configuredTransport;
        // The expected choice. An empty list gives transport -1 and port 0, which no row with
        // entries yields.
        int32_t transport, port;
    } cases[] = {
        {"TLS 5061 wins over UDP and TCP", {{L"UDP", 5060}, {L"TCP", 5060}, {L"TLS", 5061}}, 0, -1, 2, 5061},
        {"the first TLS 5061 stays", {{L"tls", 5061}, {L"tls", 5062}}, 0, -1, 2, 5061},
        {"a later TLS 5061 replaces another port", {{L"tls", 5062}, {L"tls", 5061}}, 0, -1, 2, 5061},
        {"an unknown name ranks like TLS", {{L"sctp", 7000}}, 0, -1, 2, 7000},
        {"no entries", {}, 0, -1, -1, 0},
        {"configured controller port replaces", {{L"tcp", 5060}, {L"tls", 5071}}, 5071, 2, 2, 5071},
        {"configured port of another transport", {{L"udp", 5080}, {L"tls", 5061}}, 5080, 0, 2, 5061},
    };
    for (const Case& c : cases) {
        // Port 5061 is preferred wherever it stands: 5061 before 5062 stays, and 5062 before 5061
        // is replaced. A configured port counts only together with its transport: 5071 with
        // transport 2 picks the tls entry, while 5080 with transport 0 does not displace tls 5061.
        const QPR::CProxyTransportChoice choice =
            QPR::ChooseProxyTransport(Transports(c.entries), c.configuredPort, c.configuredTransport);
        EXPECT_EQ(c.transport, choice.transport) << c.name;
        EXPECT_EQ(c.port, choice.port) << c.name;
    }
}

TEST(QPRConfigRules, Identities)
{
    // With two usernames and no explicit short form, "1234" serves as the short form and "4711234"
    // as the long one, and nothing is left over.
    QPR::CUserIdentities two = QPR::SplitIdentities(Identities({{L"username", L"1234"}, {L"username", L"4711234"}}));
    EXPECT_EQ(CStringW(L"1234"), two.shortForm);
    EXPECT_EQ(CStringW(L"4711234"), two.longForm);
    EXPECT_TRUE(two.others.empty());

    // A single username fills both forms. A type the split does not know, here "fax", is not lost
    // but goes to others with its type.
    QPR::CUserIdentities one = QPR::SplitIdentities(Identities({{L"username", L"alice"}, {L"fax", L"99"}}));
    EXPECT_EQ(CStringW(L"alice"), one.shortForm);
    EXPECT_EQ(CStringW(L"alice"), one.longForm);
    ASSERT_EQ(1u, one.others.size());
    EXPECT_EQ(CStringW(L"fax"), one.others[0].first);

    // An explicit shortform record takes the short form away from the usernames. The first
    // username then gives the long form, and the second has no place left and ends in others.
    QPR::CUserIdentities shortForm = QPR::SplitIdentities(Identities({{L"username", L"alice"},
                                                                      {L"shortform", L"12"},
                                                                      {L"e164", L"+4930"},
                                                                      {L"jabber", L"a@im"},
                                                                      {L"username", L"b"}}));
    EXPECT_EQ(CStringW(L"12"), shortForm.shortForm);
    EXPECT_EQ(CStringW(L"alice"), shortForm.longForm) << "the first username gives the long form";
    EXPECT_EQ(CStringW(L"+4930"), shortForm.e164);
    EXPECT_EQ(CStringW(L"a@im"), shortForm.instantMessaging);
    ASSERT_EQ(1u, shortForm.others.size());
    EXPECT_EQ(CStringW(L"b"), shortForm.others[0].second);
}

TEST(QPRConfigRules, EndpointParameterMapping)
{
    QPR::CQPRAllConfigInfo answer;
    answer.mwExt = L"8000";
    // The two preferences show both outcomes: "y" is mapped to "0", and the empty text of the next
    // line to "1".
    answer.linePreference.callAppPreference = L"y";
    answer.linePreference.bridgeAppPreference = L"";
    answer.volumeSettings.ringerCadence = 3;
    answer.vmNumber = L"8001";
    // Three timer names have a parameter of their own, "inactivity" becoming VisitingUserTimer.
    // The fourth, "other", has none and leaves no trace in the expected list.
    for (auto t : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"registration", L"900"}, {L"line-reservation", L"30"}, {L"inactivity", L"60"}, {L"other", L"1"}}) {
        QPR::CQPRTimer timer;
        timer.name = t.first;
        timer.value = t.second;
        answer.timers.timers.Add(timer);
    }
    answer.zelk.rtcpServer = L"10.0.0.9";
    answer.zelk.port = 5005;
    QPR::CEndpointParameterContext context;
    context.serverVersion = L"5.0";
    context.userName = L"alice@example.com";
    context.ringPatternAllowed = true;
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"ProxyServiceVersion", L"5.0"},
        {L"MessageWaitingExtension", L"8000@example.com"},
        {L"SelectRingingCallAppearanceOnOffHook", L"0"},
        {L"SelectRingingBridgedAppearanceOnOffHook", L"1"},
        {L"PersonalRingTonePattern", L"3"},
        {L"MessagingAppPhoneNumber", L"8001"},
        {L"RegistrationTimer", L"900"},
        {L"LineReservationTimer", L"30"},
        {L"VisitingUserTimer", L"60"},
        {L"RtcpMonitoringIpAddress", L"10.0.0.9"},
        {L"RtcpMonitoringPortNumber", L"5005"},
        {L"UserEnableVideo", L"1"},
    };
    // The order of the parameters is part of the comparison. UserEnableVideo is expected although
    // this test sets nothing for it.
    EXPECT_EQ(expected, Pairs(QPR::MapEndpointParameters(answer, context)));

    // Without Initialize, or with the unknown cadence, no ring pattern.
    context.ringPatternAllowed = false;
    // Exactly one parameter disappears, the ring tone pattern, although the answer still holds
    // cadence 3.
    EXPECT_EQ(expected.size() - 1, QPR::MapEndpointParameters(answer, context).GetCount());
}

TEST(QPRConfigRules, FailbackPolicy)
{
    CArray<QPR::CQPRMaintenanceData> records;
    QPR::CQPRMaintenanceData record;
    record.name = L"FAILBACK_POLICY";
    record.value = L"Auto";
    records.Add(record);
    record.name = L"OTHER";
    record.value = L"Keep";
    records.Add(record);
    QPR::CEndpointParameterContext context;
    using Result = std::vector<std::pair<std::wstring, std::wstring>>;
    // Only the policy's value is put into lower case, "Auto" to "auto"; the other record keeps its
    // "Keep" as received.
    EXPECT_EQ((Result{{L"FAILBACK_POLICY", L"auto"}, {L"OTHER", L"Keep"}}),
              Pairs(QPR::MapMaintenanceParameters(records, true, context)));
    context.proxyServiceTypeKnown = true;
    context.branchProxy = true;
    // For a known proxy service type that is a branch proxy the policy reads "admin", whatever the
    // service sent. With false as second argument the same record passes through unchanged as
    // "Auto".
    EXPECT_EQ(L"admin", Pairs(QPR::MapMaintenanceParameters(records, true, context))[0].second);
    EXPECT_EQ(L"Auto", Pairs(QPR::MapMaintenanceParameters(records, false, context))[0].second);
}

// The answer is true only if the second version is the greater number. An empty text behaves like
// one below 0: "0" is newer than nothing, and nothing is never newer than "100". Equal versions
// are not newer.
TEST(QPRConfigRules, DeviceDataCacheAge)
{
    EXPECT_TRUE(QPR::IsConfigDataCacheNewer(L"", L"0")) << "version 0 against none";
    EXPECT_FALSE(QPR::IsConfigDataCacheNewer(L"100", L""));
    EXPECT_TRUE(QPR::IsConfigDataCacheNewer(L"100", L"101"));
    EXPECT_FALSE(QPR::IsConfigDataCacheNewer(L"101", L"100"));
    EXPECT_FALSE(QPR::IsConfigDataCacheNewer(L"101", L"101"));
    EXPECT_TRUE(QPR::IsConfigDataCacheNewer(L"abc", L"0")) << "a text that is no number reads as -1";
}

TEST(QPRConfigRules, UserCacheDirectoryRefusesUnsafeNames)
{
    CStringW directory;
    ASSERT_TRUE(QPR::UserCacheDirectory(L"/data/cache", L"alice@example.com", directory));
    EXPECT_EQ(CStringW(L"/data/cache/alice@example.com"), directory);
    // Joined to the cache directory, these names would not give a folder of the user's own: the
    // empty name and "." mean the directory itself, ".." its parent, and a separator of either
    // kind leads to another level.
    for (const wchar_t* name : {L"", L".", L"..", L"../x", L"a/b", L"a\\b"}) {
        // Set anew for each name, so that a refusal that still wrote to the output would be
        // noticed.
        directory = L"unchanged";
        EXPECT_FALSE(QPR::UserCacheDirectory(L"/data/cache", name, directory)) << name;
        EXPECT_EQ(CStringW(L"unchanged"), directory);
    }
}

} // namespace
