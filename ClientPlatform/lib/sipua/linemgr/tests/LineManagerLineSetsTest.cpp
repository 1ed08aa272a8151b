// Line manager: line sets created, looked up and destroyed by name and
// index, what a new line set is given, and the language tag.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "core/params/ParameterNumbers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kLineSetsAlice = "sip:alice@example.com";

class LineManagerLineSetsTest : public ::testing::Test {
protected:
    SRunningLineManager running;
    CLineManager& manager = running.manager;
};

TEST_F(LineManagerLineSetsTest, LanguageTagByTheLanguageInUse)
{
    struct SCase {
        const char* language;
        const char* tag; // null: none
    };
    const SCase cases[] = {
        {"Chinese", "zh-Hans"}, {"Castellano", "es-ES"}, {"Canadian French", "fr-CA"},
        {"C", "fr-CA"},         {"Arabic", "ar"},        {"Brazilian", "pt-BR"},
        {"Dutch", "nl"},        {"English", "en"},       {"German", "de"},
        {"Hebrew", "he"},       {"Italian", "it"},       {"Japanese", "ja"},
        {"Korean", "ko"},       {"Latin Spanish", "es"}, {"Parisian", "fr"},
        {"Russian", "ru"},      {"Finnish", nullptr},    {"english", nullptr},
        {"", nullptr},
    };
    for (const SCase& c : cases) {
        running.settings->texts[Config::Param::LanguageInUse] = c.language;
        const char* tag = manager.GetLanguageTag();
        EXPECT_EQ(tag != nullptr ? std::string(tag) : "(none)", c.tag != nullptr ? c.tag : "(none)")
            << '"' << c.language << '"';
    }
    running.settings->texts.erase(Config::Param::LanguageInUse);
    EXPECT_EQ(manager.GetLanguageTag(), nullptr);
}

TEST_F(LineManagerLineSetsTest, NamedLineSetIsUniqueByNameAndIndex)
{
    ASSERT_NE(running.AddLineSet(kLineSetsAlice, 1), nullptr);
    EXPECT_EQ(manager.InitializeLineSet("127.0.0.1", kLineSetsAlice, kTransportUdp, "agent", 1, 0, 0, 1, 5060),
              LineManagerFailure(kDuplicateLineSetName));
    // The same address of record in its other forms.
    EXPECT_EQ(
        manager.InitializeLineSet("127.0.0.1", "sip:alice@EXAMPLE.com:5060", kTransportUdp, "agent", 1, 0, 0, 1, 5060),
        LineManagerFailure(kDuplicateLineSetName));
    ASSERT_NE(running.AddLineSet(kLineSetsAlice, 2), nullptr);
    EXPECT_EQ(running.created.size(), 2u);
    EXPECT_EQ(manager.FindLineSet(kLineSetsAlice, 2), running.created[1]);
    EXPECT_EQ(manager.FindLineSet(kLineSetsAlice, 3), nullptr);
    EXPECT_NE(manager.FindLineSet(kLineSetsAlice, kAnyLineSetIndex), nullptr);
}

// A lookup by another form of a line set's name follows the name the line
// set holds now, also after one made with its earlier name.
TEST_F(LineManagerLineSetsTest, LookupByAnotherFormFollowsARenamedLineSet)
{
    CObservedLineSet* bob = running.AddLineSet("sip:bob@example.com", 0);
    CObservedLineSet* alice = running.AddLineSet(kLineSetsAlice, 0);
    ASSERT_NE(alice, nullptr);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(manager.FindLineSet("sip:alice@EXAMPLE.com:5060", kAnyLineSetIndex), alice);
    EXPECT_EQ(manager.FindLineSet("sip:Alice@example.com", kAnyLineSetIndex), nullptr);
    EXPECT_EQ(manager.FindLineSet("sip:bob@example.com;transport=udp", 0), bob);

    alice->mLineSetName.Assign("sip:carol@example.com");
    EXPECT_EQ(manager.FindLineSet("sip:alice@EXAMPLE.com:5060", kAnyLineSetIndex), nullptr);
    EXPECT_EQ(manager.FindLineSet("sip:carol@Example.COM", kAnyLineSetIndex), alice);
    alice->mLineSetName.Assign("carol");
    EXPECT_EQ(manager.FindLineSet("sip:carol@Example.COM", kAnyLineSetIndex), nullptr);
    EXPECT_EQ(manager.FindLineSet("carol", kAnyLineSetIndex), alice);
}

TEST_F(LineManagerLineSetsTest, BlankNameOrAddressOrNegativeIndexIsRefused)
{
    struct SCase {
        const char* address;
        const char* name;
        int32_t index;
    };
    const SCase cases[] = {
        {"127.0.0.1", nullptr, 0},         {"127.0.0.1", "  ", 0},
        {nullptr, kLineSetsAlice, 0},      {"", kLineSetsAlice, 0},
        {"127.0.0.1", kLineSetsAlice, -1},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(manager.InitializeLineSet(c.address, c.name, kTransportUdp, "agent", 1, 0, 0, c.index, 5060),
                  LineManagerFailure(kInvalidLineSetParameters))
            << (c.address ? c.address : "null") << " " << (c.name ? c.name : "null") << " " << c.index;
    }
    EXPECT_EQ(manager.InitializeRegLineSet("  ", 1, 0, 0, 0, 5060), LineManagerFailure(kInvalidLineSetParameters));
    EXPECT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, -1, 5060),
              LineManagerFailure(kInvalidLineSetParameters));
    EXPECT_TRUE(running.created.empty());
}

TEST_F(LineManagerLineSetsTest, NewLineSetIsGivenTheManagersTransportBusAndSettings)
{
    running.settings->ints[Config::Param::RFC3262Support] = 0;
    running.settings->userAgent = "Agent/1.0";
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 7, 3, 4, 2, 5070), kSuccessCode);
    CObservedLineSet* registration = running.created.back();
    EXPECT_EQ(registration->mPrackEnabled, 0);
    EXPECT_EQ(registration->mUserAgent.GetText(), std::string("Agent/1.0"));
    EXPECT_EQ(registration->mTransport, kTransportUdp);
    EXPECT_EQ(registration->mSipServer, running.sipServer);
    EXPECT_EQ(registration->mSignalBus, running.signalBus);

    // Without a text of its own a named line set takes its index's
    // registration user agent; the reliable-provisional flag defaults to 1.
    running.settings->ints.erase(Config::Param::RFC3262Support);
    ASSERT_EQ(manager.InitializeLineSet("127.0.0.1", kLineSetsAlice, kTransportUdp, nullptr, 7, 0, 0, 2, 5070),
              kSuccessCode);
    CObservedLineSet* named = running.created.back();
    EXPECT_EQ(named->mUserAgent.GetText(), std::string("Agent/1.0"));
    EXPECT_EQ(named->mPrackEnabled, 1);
    EXPECT_EQ(named->mSipServer, running.sipServer);
}

TEST_F(LineManagerLineSetsTest, RegistrationLineSetOncePerIndexUnderItsOwnName)
{
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, 12, 5060), kSuccessCode);
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, 12, 5060), kSuccessCode);
    ASSERT_EQ(running.created.size(), 1u);
    CObservedLineSet* first = running.created[0];
    EXPECT_TRUE(manager.IsLineSetValid(first));
    EXPECT_EQ(std::string(first->mLineSetName.GetText()).rfind("Reg_", 0), 0u) << first->mLineSetName.GetText();

    // Made within the same millisecond, the names still differ.
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, 3, 5060), kSuccessCode);
    ASSERT_EQ(running.created.size(), 2u);
    EXPECT_STRNE(running.created[1]->mLineSetName.GetText(), first->mLineSetName.GetText());
}

TEST_F(LineManagerLineSetsTest, DestroyedLineSetLeavesNoReferenceBehind)
{
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, 0, 5060), kSuccessCode);
    CObservedLineSet* registration = running.created.back();
    const std::string name = registration->mLineSetName.GetText();
    ASSERT_EQ(manager.SetDefaultLineSet(name.c_str(), 0), kSuccessCode);

    // Destroyed by name, the registration line set also leaves its cell:
    // the index gets a new one.
    ASSERT_EQ(manager.DestroyLineSet(name.c_str(), 0), kSuccessCode);
    EXPECT_FALSE(manager.IsLineSetValid(registration));
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 1, 0, 0, 0, 5060), kSuccessCode);
    EXPECT_EQ(running.created.size(), 2u);

    EXPECT_EQ(manager.DestroyRegLineSet(0), kSuccessCode);
    EXPECT_FALSE(manager.IsLineSetValid(running.created[1]));
    EXPECT_EQ(manager.DestroyRegLineSet(0), kSuccessCode);
    EXPECT_EQ(manager.DestroyRegLineSet(1), kGeneralFailureCode);
    EXPECT_EQ(manager.DestroyLineSet(kLineSetsAlice, 0), LineManagerFailure(kInvalidLineSetParameters));
}

// The transport reads a line of a line set it was handed while the line
// set may be destroyed under the token: the reading thread sees the line or
// the line set gone, never the freed line set (checked by the sanitizers).
TEST_F(LineManagerLineSetsTest, LineReadForASendNeverMeetsADestroyedLineSet)
{
    for (int round = 0; round < 50; ++round) {
        CObservedLineSet* lineSet = running.AddLineSet(kLineSetsAlice, 0);
        ASSERT_NE(lineSet, nullptr);
        AddTestLine(*lineSet, 5, LINESTATE_CONNECTED);
        std::atomic<bool> started{false};
        std::vector<int32_t> seen;
        std::thread sender([&] {
            for (;;) {
                const int32_t state = manager.LineStateForSend(lineSet, 5);
                started = true;
                if (state != LINESTATE_CONNECTED) {
                    seen.push_back(state);
                    return;
                }
            }
        });
        while (!started)
            std::this_thread::yield();
        ASSERT_EQ(manager.DestroyLineSet(kLineSetsAlice, 0), kSuccessCode);
        sender.join();
        // Cleared before the line set goes: the line may be seen gone first.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0] == kLineSetGone || seen[0] == kLineGone) << seen[0];
        EXPECT_EQ(manager.LineStateForSend(lineSet, 5), kLineSetGone);
    }
}

TEST_F(LineManagerLineSetsTest, SettingsReachTheNamedLineSetOnly)
{
    CObservedLineSet* alice = running.AddLineSet(kLineSetsAlice, 0);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(manager.SetDefaultProxy(kLineSetsAlice, "example.com", "proxy.example.com:5080", 0), kSuccessCode);
    EXPECT_EQ(manager.SetLoginInfo(kLineSetsAlice, "alice", "secret", 0, nullptr), kSuccessCode);
    EXPECT_EQ(manager.SetFastResponseTimeout(9, kLineSetsAlice, 0), kSuccessCode);
    EXPECT_EQ(manager.SetQeltoEnvironment(1, kLineSetsAlice, 0), kSuccessCode);
    EXPECT_EQ(manager.AddAlternateLineSetName(kLineSetsAlice, "sip:7001@example.com", 0), kSuccessCode);
    EXPECT_EQ(manager.UpdateLinkRecovered(kLineSetsAlice, 0, 1), kSuccessCode);
    EXPECT_EQ(alice->mProxyHost.GetText(), std::string("proxy.example.com"));
    EXPECT_EQ(alice->mProxyPort, 5080);
    EXPECT_EQ(alice->mLoginName.GetText(), std::string("alice"));
    EXPECT_EQ(alice->mFastResponseTime, 9);
    EXPECT_EQ(alice->mQeltoEnvironment, 1);
    EXPECT_TRUE(alice->IsOwnAddress("sip:7001@example.com"));
    EXPECT_EQ(alice->mLinkDown, 1);

    const uint32_t noLineSet = LineManagerFailure(kInvalidLineSetParameters);
    EXPECT_EQ(manager.SetDefaultProxy(kLineSetsAlice, "example.com", "proxy.example.com", 1), noLineSet);
    EXPECT_EQ(manager.SetLoginInfo("sip:bob@example.com", "bob", "secret", 0, nullptr), noLineSet);
    EXPECT_EQ(manager.UpdateLinkRecovered(nullptr, 0, 0), noLineSet);
    EXPECT_EQ(manager.DestroyLine(kLineSetsAlice, 5, 1), noLineSet);
    // A blank name clears the default and then finds nothing.
    EXPECT_EQ(manager.SetDefaultLineSet("", 0), noLineSet);
}

TEST_F(LineManagerLineSetsTest, StoppedManagerTouchesNoLineSet)
{
    CObservedLineSet* alice = running.AddLineSet(kLineSetsAlice, 0);
    ASSERT_NE(alice, nullptr);
    manager.StopProcessing();
    EXPECT_EQ(manager.SetFastResponseTimeout(9, kLineSetsAlice, 0), CGenericManager::kNotRunning);
    EXPECT_EQ(manager.InitializeLineSet("127.0.0.1", "sip:bob@example.com", kTransportUdp, "agent", 1, 0, 0, 0, 5060),
              CGenericManager::kNotRunning);
    EXPECT_EQ(manager.SetDNSServer("127.0.0.1"), CGenericManager::kNotRunning);
    EXPECT_EQ(alice->mFastResponseTime, 0);
    EXPECT_EQ(running.created.size(), 1u);
}

} // namespace
} // namespace ZHSIP
