// The gatekeeper lists: adding and updating addresses, the configured
// servers, address and server selection with marks and the NAPT and
// extension flags, the admission window and removal.
#include "manager/h323/gatekeeper/GKAgent.h"
#include "core/base/IPv4.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace H323;

namespace {

uint32_t Ip(const char* text)
{
    uint32_t value = 0;
    Utils::ParseDottedIPv4(Utils::NarrowToWide(text), &value);
    return value;
}

// Sets only the IP address and port, leaving the text to be filled in when the address is stored.
CGKAddress Address(const char* text, uint16_t port = 1719)
{
    CGKAddress a;
    a.ipAddress = Ip(text);
    a.port = port;
    return a;
}

// The configured local address and the current one differ on purpose, so a test can tell which of
// them filled an entry.
class FakeHost : public IGKAgentHost {
public:
    std::vector<Utils::CStringW> addresses;
    std::vector<Utils::CStringW> ConfiguredGatekeepers() const override { return addresses; }
    uint16_t ConfiguredPort() const override { return 1719; }
    Utils::CStringW ConfiguredLocalAddress() const override { return Utils::NarrowToWide("192.168.0.9"); }
    uint32_t CurrentLocalAddress() const override { return Ip("10.1.1.1"); }
};

// Servers "s0", "s1", ... of one address each, then the flags given.
CGKAgent Servers(const std::vector<std::pair<bool, bool>>& extensionAndNapt, const FakeHost& host)
{
    CGKAgent agent(&host);
    for (size_t i = 0; i < extensionAndNapt.size(); ++i) {
        // Each round uses a new identifier and so appends one server, which makes i its index
        // below. None of these identifiers is the primary one, and the primary-only cases depend
        // on that.
        agent.AddAddress(Address(("10.0.0." + std::to_string(i + 1)).c_str()), CGKID({uint16_t(100 + i)}), i == 0);
        agent.Servers().GetAt(int(i))->extensionNotSupported = extensionAndNapt[i].first;
        agent.Servers().GetAt(int(i))->naptInEffect = extensionAndNapt[i].second;
    }
    return agent;
}

} // namespace

TEST(GKAgent, AnAddressAddedTwiceIsStoredOnceAndMissingOwnAddressesAreFilled)
{
    FakeHost host;
    CGKAgent agent(&host);
    CGKAddress first = Address("10.0.0.1");
    // A local address of 0 is to be filled from the host's current address, while the virtual
    // address 5 is given and must survive.
    first.localAddress = 0;
    first.virtualAddress = 5;
    agent.AddAddress(first, CGKID::Primary(), true);
    const CGKAddress stored = agent.GetCurrentAddress();
    EXPECT_EQ(stored.localAddress, Ip("10.1.1.1"));
    EXPECT_EQ(stored.virtualAddress, 5u);
    EXPECT_EQ(Utf8(stored.addressText), "10.0.0.1");

    // Same IP and port but a different text, local and virtual address: it must update the stored
    // entry, replacing the text and turning virtual address 5 into 7.
    CGKAddress again = Address("10.0.0.1");
    again.localAddress = Ip("172.16.0.1");
    again.virtualAddress = 7;
    again.addressText = Utils::NarrowToWide("gk.example");
    agent.AddAddress(again, CGKID::Primary(), false);
    ASSERT_EQ(agent.GetCurrentServer().GetCount(), 1u);
    EXPECT_EQ(agent.GetCurrentAddress().localAddress, Ip("10.1.1.1")) << "the local address stays";
    EXPECT_EQ(agent.GetCurrentAddress().virtualAddress, 7u);
    EXPECT_EQ(Utf8(agent.GetCurrentAddress().addressText), "gk.example");

    agent.AddAddress(Address("10.0.0.1", 1720), CGKID::Primary(), false);
    EXPECT_EQ(agent.GetCurrentServer().GetCount(), 2u) << "another port is another address";
}

TEST(GKAgent, ConfiguredAddressesFormOneServerEachWithIds7000And7001)
{
    FakeHost host;
    host.addresses = {Utils::NarrowToWide("10.0.0.1"), Utils::NarrowToWide("gk.example")};
    CGKAgent agent(&host);
    agent.InitToUserAddresses();
    ASSERT_EQ(agent.Servers().GetCount(), 2u);
    EXPECT_EQ(agent.Servers().GetAt(0)->identifier, CGKID({7000}));
    EXPECT_EQ(agent.Servers().GetAt(1)->identifier, CGKID({7001}));
    EXPECT_EQ(agent.Servers().GetAt(1)->GetAt(0)->ipAddress, 0u) << "host names are not resolved";
    EXPECT_EQ(agent.Servers().GetAt(0)->GetAt(0)->localAddress, Ip("192.168.0.9"));
    EXPECT_EQ(agent.CurrentServerIndex(), 0);
    EXPECT_EQ(agent.GetCurrentServer().currentIndex, 0);

    // Without a host the call returns before it touches the list, so the agent stays empty and has
    // no current server.
    CGKAgent orphan(nullptr);
    orphan.InitToUserAddresses();
    EXPECT_EQ(orphan.Servers().GetCount(), 0u);
    EXPECT_THROW(orphan.GetCurrentServer(), CGKEmptyServerListException);
}

TEST(GKAgent, NextAddressSkipsMarkedOnesThenMovesToTheNextServer)
{
    FakeHost host;
    CGKAgent agent(&host);
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        agent.AddAddress(Address(a), CGKID({1}), a[7] == '1');
    agent.AddAddress(Address("10.0.1.1"), CGKID({2}), false);
    CGKAddressList& list = *agent.Servers().GetAt(0);

    // From index 0 the search skips the marked entry 1 and stops at 2.
    list.GetAt(1)->marked = true;
    EXPECT_TRUE(agent.SelectNextAddress(false, false, false));
    EXPECT_EQ(list.currentIndex, 2);

    // The station marks the address that just failed (A) before moving on.
    list.currentIndex = 0;
    agent.MarkCurrentAddress();
    // With all three marked, the search tries 1, 2 and then 0 itself, finds nothing and moves on
    // to server 1.
    list.GetAt(1)->marked = true;
    list.GetAt(2)->marked = true;
    EXPECT_TRUE(agent.SelectNextAddress(false, false, false));
    EXPECT_EQ(agent.CurrentServerIndex(), 1);
    EXPECT_FALSE(list.GetAt(0)->marked || list.GetAt(1)->marked || list.GetAt(2)->marked) << "marks cleared";

    // From server 1 of two the next candidate is (1 + 1) % 2 = 0, which brings the first list back
    // for the following steps.
    agent.SelectNextServer(false);
    ASSERT_EQ(agent.CurrentServerIndex(), 0);
    for (unsigned i = 0; i < 3; ++i)
        list.GetAt(int(i))->marked = true;
    // On the last entry with every address marked, staying with the server must fail and rewind to
    // 0.
    list.currentIndex = 2;
    EXPECT_FALSE(agent.SelectNextAddress(true, false, false));
    EXPECT_EQ(list.currentIndex, 0);

    // Ignoring reach status cycles past empty texts, and ends on a list of
    // nothing but empty texts.
    EXPECT_TRUE(agent.SelectNextAddress(true, true, false));
    // Entry 1 is still marked from the step before, so reaching it shows that marks are ignored
    // here.
    EXPECT_EQ(list.currentIndex, 1);
    for (unsigned i = 0; i < 3; ++i)
        list.GetAt(int(i))->addressText.Empty();
    // With no text left the index goes 1, 2, 0, 1 and the call still returns true instead of
    // looping for ever.
    EXPECT_TRUE(agent.SelectNextAddress(true, true, false));
}

// Each row builds its servers with the first one current, runs one selection, and checks the
// exception, the result and the index together.
TEST(GKAgent, NextServerByFlags)
{
    struct SCase {
        const char* name;
        std::vector<std::pair<bool, bool>> flags; // (extension not supported, NAPT)
        bool primaryOnly;
        const char* thrown; // or the result
        bool result;
        int current;
    };
    // With one flag each, no single reason covers both servers, so nothing is thrown and server 0
    // stays current with a true result. With no servers both reasons hold vacuously, hence the
    // combined exception, unless only the primary is wanted, which gives false.
    const SCase cases[] = {
        {"both NAPT", {{false, true}, {false, true}}, false, "napt", false, 0},
        {"one flag each", {{true, false}, {false, true}}, false, "", true, 0},
        {"both extension", {{true, false}, {true, false}}, false, "extension", false, 0},
        {"both both", {{true, true}, {true, true}}, false, "either", false, 0},
        {"a free one", {{false, true}, {false, false}}, false, "", true, 1},
        {"primary only without primary", {{false, false}, {false, false}}, true, "", false, 0},
        {"empty", {}, false, "either", false, -1},
        {"empty, primary only", {}, true, "", false, -1},
    };
    FakeHost host;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGKAgent agent = Servers(c.flags, host);
        std::string thrown;
        // Stays false when the call throws, which is why the throwing rows expect false.
        bool result = false;
        try {
            result = agent.SelectNextServer(c.primaryOnly);
        } catch (const CGKNAPTInEffectException&) {
            thrown = "napt";
        } catch (const CGKExtensionNotSupportedException&) {
            thrown = "extension";
        } catch (const CGKNAPTInEffectOrExtNotSupportedException&) {
            thrown = "either";
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(agent.CurrentServerIndex(), c.current);
    }
}

TEST(GKAgent, AdmissionWindowOverTheFirst75Entries)
{
    FakeHost host;
    CGKAgent agent(&host);
    agent.AddAddress(Address("10.0.0.1"), CGKID::Primary(), true);
    agent.AddAddress(Address("10.0.0.2"), CGKID::Primary(), false);
    CGKAddressList& list = agent.GetCurrentServer();
    // Counting has a side effect the next check relies on: the list grows from 2 entries to 75,
    // the other 73 without an IP address.
    EXPECT_EQ(list.CountValidAddresses(), 2);
    EXPECT_EQ(list.GetCount(), 75u);
    // The 9s show which slots are written: the third must become 0, because no address follows the
    // second.
    uint32_t out[3] = {9, 9, 9};
    agent.GetAdmissionAddresses(out);
    EXPECT_EQ(out[0], Ip("10.0.0.1"));
    EXPECT_EQ(out[1], Ip("10.0.0.2"));
    EXPECT_EQ(out[2], 0u);

    // Five valid addresses at 0, 1 and 72-74, one past the window at 75.
    for (int i : {72, 73, 74, 75})
        list.GetAtGrow(i).ipAddress = Ip(("10.0.1." + std::to_string(i)).c_str());
    EXPECT_EQ(list.CountValidAddresses(), 5);
    // Puts the window start at the current index, 0. The expected values then match steps of three
    // taken modulo the five valid addresses: 3, then 6 - 5 = 1.
    list.SyncAdmissionWindow();
    list.AdvanceAdmissionWindow();
    EXPECT_EQ(list.admissionWindowStart, 3);
    list.AdvanceAdmissionWindow();
    EXPECT_EQ(list.admissionWindowStart, 1);

    CGKAgent none(&host);
    uint32_t untouched[3] = {9, 9, 9};
    none.GetAdmissionAddresses(untouched);
    EXPECT_EQ(untouched[0], 9u) << "nothing written without a current server";
}

TEST(GKAgent, RemovingTheOnlyAddressOfAServerRemovesTheServer)
{
    FakeHost host;
    CGKAgent agent(&host);
    agent.AddAddress(Address("10.0.0.1"), CGKID({1}), false);
    agent.AddAddress(Address("10.0.0.2"), CGKID({2}), false);
    agent.AddAddress(Address("10.0.0.3"), CGKID({3}), true);
    ASSERT_EQ(agent.CurrentServerIndex(), 2);
    // The first server loses its only address and disappears, so the other two move down to 0 and
    // 1. Index 2 now lies past the end, and GetCurrentServer throws.
    agent.RemoveAddress(Address("10.0.0.1"));
    ASSERT_EQ(agent.Servers().GetCount(), 2u);
    EXPECT_EQ(agent.Servers().GetAt(0)->identifier, CGKID({2}));
    EXPECT_EQ(agent.CurrentServerIndex(), 2) << "left unchanged";
    EXPECT_THROW(agent.GetCurrentServer(), CGKEmptyServerListException);
}

TEST(GKAgent, PrimaryServer)
{
    FakeHost host;
    CGKAgent agent(&host);
    agent.AddAddress(Address("10.0.0.1"), CGKID({5}), true);
    // No server has the primary identifier yet, so there is nothing to move to.
    EXPECT_FALSE(agent.MoveToPrimaryServer());
    // Added without becoming current, so the move below really has to change the server from 0 to
    // 1.
    agent.AddAddress(Address("10.0.0.2"), CGKID::Primary(), false);
    EXPECT_EQ(agent.GetPrimaryServerIndex(), 1);
    EXPECT_TRUE(agent.MoveToPrimaryServer());
    EXPECT_TRUE(agent.IsCurrentServerPrimary());
    // The primary server is current now, so the flag lands on it and rules it out until the flags
    // are cleared.
    agent.SetNAPTInEffect();
    EXPECT_FALSE(agent.MoveToPrimaryServer());
    agent.ClearMarksAndFlags();
    EXPECT_TRUE(agent.MoveToPrimaryServer());
}
