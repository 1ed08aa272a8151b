#include "manager/presence/PresenceUtils.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestText.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/tests/LoopbackConfiguration.h"

#include <gtest/gtest.h>

using SipEvents::CPresenceTuple;
using TestText::Str;
using Utils::CStringW;

namespace {

TEST(PresenceUtilsTest, ClassTextsAndChannels)
{
    const struct {
        const wchar_t* text;
        int32_t channel;
    } rows[] = {{L"phone", 5},
                {L"PHONE", 5},
                {L"Phone", 5},
                {L"phone ", -1},
                {L"Enterprise IM", 1},
                {L"video", 4},
                {L"Qelto Application", 0},
                {L"internet im", 2},
                {L"", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(row.channel, PresenceUtils::ClassTextToChannel(row.text)) << Str(row.text).size();
    const wchar_t* texts[] = {L"Qelto Application", L"Enterprise IM", L"", L"", L"Video", L"Phone", L"Phone", L""};
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(std::wstring(texts[channel]), Str(PresenceUtils::ChannelToClassText(channel))) << channel;
}

TEST(PresenceUtilsTest, StatesToActivitiesAndBack)
{
    const int activity[] = {1, 29, 3, 3, 12, 12, 5, 27, 27, 0, 27, 23, 0, 23, 29, 27, 27};
    const bool manual[] = {true, false, true, true,  false, false, true, true, true,
                           true, true,  true, false, true,  false, true, true};
    for (int state = 0; state <= 16; ++state) {
        EXPECT_EQ(activity[state], PresenceUtils::PresenceStateToActivity(state)) << state;
        EXPECT_EQ(manual[state], PresenceUtils::IsManualPresenceState(state)) << state;
    }
    EXPECT_EQ(27, PresenceUtils::PresenceStateToActivity(-1));
    for (int retention : {-2, -1, 0, 1, 2, 3})
        EXPECT_EQ(retention >= 0 && retention <= 2 ? retention : -1,
                  PresenceUtils::RetentionToTupleRetention(retention));
    EXPECT_FLOAT_EQ(0.8f, PresenceUtils::TuplePriority(true));
    EXPECT_FLOAT_EQ(0.1f, PresenceUtils::TuplePriority(false));
}

CPresenceTuple Tuple(const wchar_t* cls, int32_t basic, std::initializer_list<int> activities,
                     const wchar_t* deviceClass = L"")
{
    CPresenceTuple tuple;
    tuple.classText = cls;
    tuple.basicStatus = basic;
    for (int code : activities)
        tuple.activities.Add(code);
    tuple.deviceClass = deviceClass;
    return tuple;
}

TEST(PresenceUtilsTest, TupleToElement)
{
    const struct {
        CPresenceTuple tuple;
        int32_t state, channel, vClass;
    } rows[] = {
        {Tuple(L"enterprise im", 0, {}), 1, 1, -1},
        {Tuple(L"Enterprise IM", 0, {}), 0, 1, -1},
        {Tuple(L"enterprise im", 0, {3}), 2, 1, -1},
        {Tuple(L"enterprise im", 0, {11}), -1, 1, -1},
        {Tuple(L"phone", 1, {}, L"Qelto.Phone"), 0, 5, 2},
        {Tuple(L"phone", 2, {}, L"OCS"), 1, 5, 1},
        {Tuple(L"video", 1, {31, 1}, L"Qelto.WJC"), 9, 4, 0},
        {Tuple(L"video", 1, {0}, L"Qelto.WJA"), 9, 4, 4},
        {Tuple(L"phone", 1, {5}, L"Qelto.WJPS"), 6, 5, 3},
        {Tuple(L"phone", 1, {12}, L"Qelto.KLWV"), 4, 5, 6},
        {Tuple(L"phone", 1, {23}, L"qelto.phone"), 13, 5, -1},
        {Tuple(L"phone", 1, {26}), 13, 5, -1},
        {Tuple(L"phone", 1, {29}), 1, 5, -1},
    };
    for (const auto& row : rows) {
        CPresenceElement element;
        element.message.Set(L"kept");
        element.priority = 42;
        PresenceUtils::TupleToElement(row.tuple, element);
        EXPECT_EQ(row.state, element.state) << Str(row.tuple.classText);
        EXPECT_EQ(row.channel, element.channel) << Str(row.tuple.classText);
        EXPECT_EQ(row.vClass, element.vClass) << Str(row.tuple.deviceClass);
        EXPECT_EQ(std::wstring(L"kept"), Str(element.message.Get()));
        EXPECT_EQ(42, element.priority);
    }
    CPresenceTuple noted = Tuple(L"phone", 1, {});
    noted.note = L"back at 3";
    noted.contact = L"sip:a@pres.test";
    noted.retention = 1;
    CPresenceElement element;
    PresenceUtils::TupleToElement(noted, element);
    ASSERT_TRUE(element.message.IsSet());
    EXPECT_EQ(std::wstring(L"back at 3"), Str(element.message.Get()));
    EXPECT_EQ(std::wstring(L"sip:a@pres.test"), Str(element.contact));
    EXPECT_EQ(1, element.retention);
}

TEST(PresenceUtilsTest, PersonTupleToElement)
{
    const struct {
        int activity;
        int32_t state;
    } rows[] = {{-1, 15}, {0, 9},   {31, 9},  {1, 0},   {2, 6},   {5, 6},  {24, 6}, {3, 2},   {7, 11}, {11, 8},
                {12, 4},  {14, 13}, {23, 13}, {26, 13}, {16, 10}, {27, 1}, {29, 1}, {30, 15}, {4, 15}};
    for (const auto& row : rows) {
        CPresenceTuple person =
            row.activity < 0 ? Tuple(L"person", 0, {}, L"person") : Tuple(L"person", 0, {row.activity}, L"person");
        CPresenceElement element;
        PresenceUtils::PersonTupleToElement(person, element);
        EXPECT_EQ(row.state, element.state) << row.activity;
        EXPECT_EQ(5, element.vClass);
    }
}

TEST(PresenceUtilsTest, UserAndNoteTuples)
{
    CPresenceTuple tuple;
    PresenceUtils::StateToUserTuple(0, tuple);
    EXPECT_EQ(std::wstring(L"qelto-user"), Str(tuple.id));
    EXPECT_EQ(0, tuple.basicStatus);
    ASSERT_EQ(1u, tuple.activities.GetCount());
    EXPECT_EQ(1, *tuple.activities.GetAt(0));
    EXPECT_EQ(1, tuple.disposition);
    EXPECT_EQ(1, tuple.retention);
    EXPECT_FLOAT_EQ(0.1f, tuple.priority);
    EXPECT_EQ(std::wstring(L"Qelto.Agent"), Str(tuple.deviceClass));
    EXPECT_TRUE(PresenceUtils::IsManualDispositionTuple(tuple));
    PresenceUtils::StateToUserTuple(-1, tuple);
    ASSERT_EQ(1u, tuple.activities.GetCount());
    EXPECT_EQ(1, *tuple.activities.GetAt(0));
    EXPECT_EQ(1, tuple.basicStatus);
    EXPECT_EQ(0, tuple.disposition);
    EXPECT_EQ(2, tuple.retention);
    PresenceUtils::StateToUserTuple(9, tuple);
    EXPECT_EQ(0, *tuple.activities.GetAt(0));

    PresenceUtils::NoteToTuple(L"", tuple);
    EXPECT_EQ(std::wstring(L"qelto-user-note"), Str(tuple.id));
    EXPECT_EQ(2, tuple.retention);
    EXPECT_EQ(-1, tuple.disposition);
    EXPECT_EQ(1, tuple.basicStatus);
    EXPECT_EQ(29, *tuple.activities.GetAt(0));
    EXPECT_FALSE(PresenceUtils::IsManualDispositionTuple(tuple));
    PresenceUtils::NoteToTuple(L"lunch", tuple);
    EXPECT_EQ(1, tuple.retention);
    EXPECT_EQ(std::wstring(L"lunch"), Str(tuple.note));
    EXPECT_EQ(std::wstring(L"Note"), Str(tuple.contact));
}

class PresenceUriTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoopbackConfigurationLoaded()); }
    void TearDown() override
    {
        Set(Config::Param::SipDomain, L"");
        Set(Config::Param::PresenceServerInUse, L"0.0.0.0");
    }
    static void Set(int32_t number, const wchar_t* value)
    {
        Config::CConfigurationManager::GetInstance()->SetParameter(number, CStringW(value), false, true);
    }
};

TEST_F(PresenceUriTest, UserAtDomainFallsBackToTheDomainAndThePresenceServer)
{
    CStringW out;
    ASSERT_TRUE(PresenceUtils::MakeUserAtDomain(out, L"sip:2001@host.test;transport=tcp", L"%ls@%ls"));
    EXPECT_EQ(std::wstring(L"2001@host.test;transport=tcp"), Str(out));
    Set(Config::Param::SipDomain, L"");
    ASSERT_TRUE(PresenceUtils::MakeUserAtDomain(out, L"2001", L"%ls@%ls"));
    EXPECT_EQ(std::wstring(L"2001@0.0.0.0"), Str(out));
    EXPECT_FALSE(PresenceUtils::GenerateRequestURI(out, false, L"2001", L"%ls@%ls", false));
    Set(Config::Param::PresenceServerInUse, L"pres.test");
    ASSERT_TRUE(PresenceUtils::MakeUserAtDomain(out, L"2001", L"%ls@%ls"));
    EXPECT_EQ(std::wstring(L"2001@pres.test"), Str(out));
    Set(Config::Param::SipDomain, L"corp.test");
    ASSERT_TRUE(PresenceUtils::MakeListURI(out, L"2001", L"abc"));
    EXPECT_EQ(std::wstring(L"2001@corp.test;list=cid:abc"), Str(out));
    ASSERT_TRUE(PresenceUtils::GenerateRequestURI(out, false, L"sip:2001@own.test", L"%ls@%ls", false));
    EXPECT_EQ(std::wstring(L"2001@pres.test"), Str(out));
    ASSERT_TRUE(PresenceUtils::GenerateRequestURI(out, true, L"sip:2001@own.test;x=1", L"%ls@%ls", true));
    EXPECT_EQ(std::wstring(L"2001@own.test"), Str(out));
    ASSERT_TRUE(PresenceUtils::GenerateRequestURI(out, true, L"sip:2001@own.test;x=1", L"%ls@%ls", false));
    EXPECT_EQ(std::wstring(L"2001@own.test;x=1"), Str(out));
}

} // namespace
