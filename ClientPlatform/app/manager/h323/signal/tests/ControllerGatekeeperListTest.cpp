// The call server's lists over the real RAS client against the test
// gatekeeper: the discovery confirm's load-balanced address replaces the
// configured one under the confirm's gatekeeper identifier, and the
// registration confirm's alternates replace the list (the current address
// kept) and are saved as the configured alternates; the signalling
// channel's list always ends with the current address; and the gatekeeper
// identifier check during a call.
#include "manager/h323/signal/tests/ControllerFixture.h"

#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/RASControl.h"

namespace {

using ControllerTest::CControllerFixture;
namespace P = Config::Param;

// The two list tests share one flow: Run gives the gatekeeper's script the fields of its confirms,
// Login registers the controller with it, and the list is read only after the report "3:0" and the
// end of the script, since until then a confirm may still change it. CancelRegistration closes
// each round so that the next row can log in on the same controller.
class ControllerGatekeeperListTest : public CControllerFixture {
protected:
    // Each server as "id:address,address" (the identifier's units joined by
    // "."), servers separated by " "; the current address marked with "*".
    std::string DescribeServers()
    {
        // The text is built within one Locked call and returned as a string, so no reference into
        // the controller's list is used outside it.
        return Locked([&] {
            H323::CGKAgent& list = *controller.CurrentServers();
            std::string text;
            for (unsigned s = 0; s < list.Servers().GetCount(); ++s) {
                const H323::CGKAddressList& server = *list.Servers().GetAt(int(s));
                std::string id;
                for (uint16_t unit : server.identifier.Units())
                    id += (id.empty() ? "" : ".") + std::to_string(unit);
                text += (text.empty() ? "" : " ") + id + ":";
                for (unsigned a = 0; a < server.GetCount(); ++a) {
                    text += (a ? "," : "") + H323::Utf8(server.GetAt(int(a))->addressText);
                    // Each server has a currentIndex of its own, so both indexes must match; with
                    // the address index alone, a server that is not in use could show a star too.
                    if (int(s) == list.CurrentServerIndex() && int(a) == server.currentIndex)
                        text += "*";
                }
            }
            return text;
        });
    }
};

TEST_F(ControllerGatekeeperListTest, TheConfirmsListsReplaceTheServersAndAreSaved)
{
    struct SListCase {
        const char* name;
        size_t configured;
        std::string gcf;
        std::string rcf;
        int ignoreAlternates;
        std::string servers; // the list once registered
        std::string saved;   // the configured alternates
    };
    const SListCase cases[] = {
        {"load-balanced address only", 2, "gkid=1,2", "", 0, "1.2:127.0.0.1*", ""},
        {"empty alternate list", 1, "gkid=1,2", "alternates=", 0, "1.2:127.0.0.1*", ""},
        {"alternates without identifiers", 1, "gkid=1,2", "alternates=127.0.0.2:1719,127.0.0.3:1720", 0,
         "1.2:127.0.0.2,127.0.0.3,127.0.0.1*", "127.0.0.2,127.0.0.3,127.0.0.1"},
        {"alternates with a primary", 1, "gkid=1,2", "alternates=127.0.0.2:1719:0,127.0.0.3:1719:5", 0,
         "0:127.0.0.2 5:127.0.0.3 1.2:127.0.0.1*", "127.0.0.2"},
        {"alternates not to be saved", 1, "gkid=1,2", "alternates=127.0.0.2:1719", 1, "1.2:127.0.0.2,127.0.0.1*", ""},
        {"alternates listing the current address", 1, "gkid=1,2",
         "alternates=127.0.0.1:" + std::to_string(gatekeeper.Port()) + ":3", 0, "3:127.0.0.1*", "127.0.0.1"},
        {"in the discovery confirm", 1, "gkid=1,2 alternates=127.0.0.4:1719", "", 0, "1.2:127.0.0.4,127.0.0.1*",
         "127.0.0.4,127.0.0.1"},
    };
    for (const SListCase& c : cases) {
        SCOPED_TRACE(c.name);
        servers.count = c.configured;
        config.ignoreServerAlternates = c.ignoreAlternates;
        // Emptied for each row, because a row that saves nothing expects "": the row that is not
        // to be saved comes right after one that stores 127.0.0.2.
        ASSERT_EQ(m_config.SetParameter(P::AlternateGKAddressList, L"", false, true), 0);
        // Reports pile up over the rows, so the wait below searches only past this count; an
        // earlier row's "3:0" would end it at once.
        const size_t before = reports.Reports().size();
        Run("alternate-gatekeepers", {{"gcf", c.gcf}, {"rcf", c.rcf}});
        ASSERT_EQ(Login(false), 0);
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            const auto all = reports.Reports();
            return std::find(all.begin() + long(before), all.end(), "3:0") != all.end();
        })) << ::testing::PrintToString(reports.Reports())
            << ::testing::PrintToString(gatekeeper.Failures());
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        // front() is evaluated only when the check fails, and then the list has an entry.
        EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
        EXPECT_EQ(DescribeServers(), c.servers);
        EXPECT_EQ(H323::Utf8(m_config.GetStringValue(P::AlternateGKAddressList, L"")), c.saved);
        Locked([&] { return controller.CancelRegistration(false); });
    }
}

TEST_F(ControllerGatekeeperListTest, TheChannelsListAlwaysEndsWithTheCurrentAddress)
{
    struct SChannelCase {
        std::vector<uint8_t> address;
        bool listsCurrent; // the entry is the current address
        std::string servers;
    } const cases[] = {
        {{127, 0, 0, 5}, false, "3:127.0.0.5 1.2:127.0.0.1*"},
        {{127, 0, 0, 1}, true, "3:127.0.0.1 1.2:127.0.0.1*"},
    };
    for (const SChannelCase& c : cases) {
        SCOPED_TRACE(H323::DottedText(uint32_t(c.address[0]) | uint32_t(c.address[3]) << 24));
        Run("alternate-gatekeepers", {{"gcf", "gkid=1,2"}, {"rcf", ""}});
        ASSERT_EQ(Login(false), 0);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("3:0"); }));
        H323::CNsdMessage nsd;
        // list and entry refer into nsd's message, so nsd has to live until the controller has
        // read the list.
        asn1per::Value& list = nsd.Message().Select("loginInfoUpdate").Select("alternateGatekeepers");
        asn1per::Value& entry = list.Append();
        entry.Set("kind").number = 0;
        std::vector<uint8_t> address = c.address;
        // The address field takes 16 octets: the four of the IPv4 address come first and zeros
        // fill the rest.
        address.resize(16);
        entry.Set("address").octets = address;
        entry.Set("value").number = 0;
        entry.Set("port").number = c.listsCurrent ? gatekeeper.Port() : 1719;
        entry.Set("gatekeeperIdentifier").text = {3};
        Locked([&] {
            controller.ReceivedChannelGatekeeperList(list);
            return 0;
        });
        EXPECT_EQ(DescribeServers(), c.servers);
        EXPECT_EQ(H323::Utf8(m_config.GetStringValue(P::AlternateGKAddressList, L"")),
                  c.listsCurrent ? "127.0.0.1" : "127.0.0.5");
        Locked([&] { return controller.CancelRegistration(false); });
    }
}

TEST_F(ControllerGatekeeperListTest, AnotherGatekeeperIsRefusedOnlyDuringACall)
{
    const H323::CGKID current = H323::CRASControl::GetInstance()->GatekeeperIdentifier();
    const H323::CGKID other({9, 9});
    // Were the two equal, the row that expects a refusal would test nothing.
    ASSERT_NE(current, other);
    // An activeCall of -1 means no call, while 0 is already a call. The first row accepts 9.9 and
    // the second refuses it, so accepting an identifier must not make it the one that later
    // identifiers are compared with.
    struct SIdCase {
        int activeCall;
        H323::CGKID identifier;
        bool accepted;
    } const cases[] = {{-1, other, true}, {0, other, false}, {0, current, true}};
    for (const SIdCase& c : cases) {
        SCOPED_TRACE("call " + std::to_string(c.activeCall) + " id " + c.identifier.Printable());
        EXPECT_EQ(Locked([&] {
                      controller.ActiveCall(c.activeCall);
                      return controller.ReceivedGatekeeperID(c.identifier);
                  }),
                  c.accepted);
    }
}

} // namespace
