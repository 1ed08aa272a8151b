#include "sip/core/Address.h"
#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// An arena for the values of one test.
struct Arena {
    Arena() : store(RStoreBase::Create(4096)) {}
    ~Arena() { store->Free(); }
    RStoreBase* store;
};

std::string built(const URI& uri) {
    Builder builder;
    uri.Build(builder);
    return builder.ToString().getText();
}

std::string built(const Address& address) {
    Builder builder;
    address.Build(builder);
    return builder.ToString().getText();
}

std::string text(const string8& s) { return s.isNull() ? std::string("<null>") : std::string(s.getText()); }

TEST(URITest, ParsesAndBuildsSipForms) {
    Arena arena;
    // input, output, user, password, host, port
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"sip:alice:pw@h:5070;lr;transport=tcp?Subject=x&Priority=urgent",
         "sip:alice:pw@h:5070;transport=tcp;lr?Subject=x&Priority=urgent"},
        {"sips:[2001:db8::1]:5061", "sips:[2001:db8::1]:5061"},
        {"sip:bob@h;user=ip", "sip:bob@h"},
        {"sip:bob@h;user=phone;maddr=10.0.0.1", "sip:bob@h;user=phone;maddr=10.0.0.1"},
        {"sip:h;list=cid:abc", "sip:h;list=cid:abc"},
        {"sip:h;foo=1;bar;ttl=5;method=INVITE", "sip:h;method=INVITE;ttl=5;foo=1;bar"},
        {"sip:h;phase=terminating;user=dialstring", "sip:h;user=dialstring;phase=terminating"},
        {"sip:h;+u.ecma-international.org/ecma355/new_sdp_by_ingress;qz-ouri=x",
         "sip:h;+u.ecma-international.org/ecma355/new_sdp_by_ingress;qz-ouri=x"},
        {"\"sip:q@h\"", "sip:q@h"},
        {"tel:+15551234567;phone-context=x", "tel:+15551234567;phone-context=x"},
        {"http://example.test/x>", "http://example.test/x"},
    };
    for (const auto& c : cases) {
        URI uri(arena.store);
        Parser parser(c.in);
        EXPECT_EQ(uri.Parse(parser), 1) << c.in;
        EXPECT_EQ(built(uri), c.out) << c.in;
    }

    URI uri(arena.store);
    Parser parser("sip:alice:pw@h:5070;lr;transport=tcp?Subject=x&Priority=urgent");
    uri.Parse(parser);
    EXPECT_EQ(text(uri.getUser()), "alice");
    EXPECT_EQ(text(uri.getUserPassword()), "pw");
    EXPECT_EQ(text(uri.getHost()), "h");
    EXPECT_EQ(uri.getPort(), 5070);
    EXPECT_TRUE(uri.hasLrParam());
    EXPECT_EQ(text(uri.getTransportParam()), "tcp");
    EXPECT_EQ(uri.getHeaderCount(), 2);
    EXPECT_EQ(text(uri.getHeaders()), "Subject=x&Priority=urgent");

    URI v6(arena.store);
    Parser p6("sips:[2001:db8::1]:5061");
    v6.Parse(p6);
    EXPECT_EQ(v6.getHostInfo().getHostType(), NetAddress::IPV6);

    URI tel(arena.store);
    Parser pt("tel:+15551234567;phone-context=x");
    tel.Parse(pt);
    EXPECT_EQ(tel.getUserType(), User::PHONE);
    EXPECT_TRUE(tel.isGlobal());
    EXPECT_EQ(text(tel.getParameter("phone-context")), "x");

    URI ip(arena.store);
    Parser pi("sip:bob@h;user=ip");
    ip.Parse(pi);
    EXPECT_EQ(ip.getUserType(), User::IP);
}

// Schemes other than sip, sips, tel, http and urn keep their user, host and
// every parameter, also one whose name the sip form gives a meaning.
// A list named by a content id ("cid:" and an id with '@') goes out as a
// parameter value can carry it: escaped, never quoted. Read back, escaped or
// quoted, the list holds the content id itself.
TEST(URITest, ListParameterIsEscapedAndReadBackWhole) {
    Arena arena;
    const struct {
        const char* in;
        const char* list;
        const char* out;
    } cases[] = {
        {"sip:u@h;list=cid:20240101.120000%40127.0.0.1", "cid:20240101.120000@127.0.0.1",
         "sip:u@h;list=cid:20240101.120000%40127.0.0.1"},
        {"sip:u@h;list=cid:rl7%40Example.com;lr", "cid:rl7@Example.com", "sip:u@h;list=cid:rl7%40Example.com;lr"},
        {"sip:u@h;list=\"cid:rl7@example.com\"", "cid:rl7@example.com", "sip:u@h;list=cid:rl7%40example.com"},
        {"sip:u@h;list=default", "default", "sip:u@h;list=default"},
        // Not an escape: the '%' itself is escaped on the way out.
        {"sip:u@h;list=a%4", "a%4", "sip:u@h;list=a%254"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        URI uri(arena.store);
        Parser parser(c.in);
        ASSERT_EQ(uri.Parse(parser), 1);
        EXPECT_EQ(text(uri.getListParam()), c.list);
        EXPECT_EQ(built(uri), c.out);
    }

    URI set(arena.store);
    Parser parser("sip:u@h");
    ASSERT_EQ(set.Parse(parser), 1);
    set.setListParam("cid:a b\"c@h");
    EXPECT_EQ(built(set), "sip:u@h;list=cid:a%20b%22c%40h");
}

TEST(URITest, OtherSchemesKeepTheirParameters) {
    Arena arena;
    const struct {
        const char* in;
        const char* user;
        const char* host;
        const char* parameter;  // name=value of one parameter
    } cases[] = {
        {"cid:part1@example.test;x=1", "part1", "example.test", "x=1"},
        {"mid:msg7@example.test;a=b;c", "msg7", "example.test", "a=b"},
        {"im:alice@example.test;foo=bar", "alice", "example.test", "foo=bar"},
        {"im:bob@example.test;transport=tcp;lr;maddr=m;ttl=5;user=phone;method=INVITE", "bob", "example.test",
         "maddr=m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        URI uri(arena.store);
        Parser parser(c.in);
        ASSERT_EQ(uri.Parse(parser), 1);
        EXPECT_EQ(text(uri.getUser()), c.user);
        EXPECT_EQ(text(uri.getHost()), c.host);
        const std::string parameter = c.parameter;
        const size_t equals = parameter.find('=');
        EXPECT_EQ(text(uri.getParameter(parameter.substr(0, equals).c_str())), parameter.substr(equals + 1));
        EXPECT_EQ(built(uri), c.in);
        uri.ToWire();
        uri.FromWire();
        EXPECT_EQ(built(uri), c.in);
    }

    // A copy keeps the name of a scheme outside the table in its own store.
    URI source(arena.store);
    Parser parser("im:alice@example.test;foo=bar");
    source.Parse(parser);
    Arena other;
    URI copy(other.store);
    ASSERT_EQ(copy.Copy(source), 1);
    EXPECT_EQ(built(copy), "im:alice@example.test;foo=bar");
    EXPECT_TRUE(other.store->isInBuffer(copy.getScheme().getText()));
}

TEST(URITest, Urns) {
    Arena arena;
    LogCapture log;
    URI action(arena.store);
    Parser pa("urn:qelto-action:cat:req;a=b");
    EXPECT_EQ(action.Parse(pa), 1);
    EXPECT_EQ(action.getUrnType(), URI::URN_ACTION);
    EXPECT_EQ(text(action.getQeltoActionCategory()), "cat");
    EXPECT_EQ(text(action.getQeltoActionRequest()), "req");
    EXPECT_EQ(text(action.getParameter("a")), "b");

    URI noCategory(arena.store);
    Parser pn("urn:qelto-action:req");
    noCategory.Parse(pn);
    EXPECT_TRUE(noCategory.getQeltoActionCategory().isNull());
    EXPECT_TRUE(log.has("URI::ParseQeltoActionUrn", "No category found", LOG_LEVEL_WARNING));

    Address feature(arena.store);
    Parser pf("<urn:feature:cf;target=sip:1234@h?dialog=xyz>;tag=1");
    EXPECT_EQ(feature.ParseNameOrAddress(pf), 1);
    EXPECT_EQ(feature.getUrnType(), URI::URN_FEATURE);
    EXPECT_EQ(text(feature.getFeature()), "cf");
    EXPECT_EQ(text(feature.getTarget()), "1234@h");
    EXPECT_EQ(text(feature.getDialog2()), "xyz");
    EXPECT_EQ(pf.getChar(), ';');

    // A URN that was read is written back whole; its parts alone once lost
    // the category, the request, the dialog and every other namespace.
    for (const char* in : {"<urn:qelto-action:cat:req;a=b>", "<urn:feature:cf;target=sip:1234@h?dialog=xyz>",
                           "<urn:service:sos>"}) {
        Address address(arena.store);
        Parser parser(in);
        EXPECT_EQ(address.ParseNameOrAddress(parser), 1) << in;
        EXPECT_EQ(built(address), in);
    }
}

TEST(AddressTest, NameAddrForms) {
    Arena arena;
    LogCapture log;
    const struct {
        const char* in;
        int result;
        const char* display;
        const char* out;
    } cases[] = {
        {"\"Alice\" <sip:alice@h>", 1, "Alice", "\"Alice\" <sip:alice@h>"},
        {"Bob Smith <sip:bob@h;lr>", 1, "Bob Smith", "\"Bob Smith\" <sip:bob@h;lr>"},
        {"<sip:c@h>", 1, "<null>", "<sip:c@h>"},
        {"sip:d@h;transport=udp", 1, "<null>", "<sip:d@h>"},
        // A display name alone is written back without brackets, so that it parses again.
        {"Carol Ann", 1, "Carol Ann", "Carol Ann"},
        {"\"Eve\" <sip:e@h", 0, "Eve", nullptr},
    };
    for (const auto& c : cases) {
        Address address(arena.store);
        Parser parser(c.in);
        EXPECT_EQ(address.ParseNameOrAddress(parser), c.result) << c.in;
        EXPECT_EQ(text(address.getDisplayName()), c.display) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(built(address), c.out) << c.in;
        }
    }
    EXPECT_TRUE(log.hasMissing("Expected closing '>' on this Address."));
    EXPECT_TRUE(log.hasMissing("Expected an address"));

    // A name without a URI that is not a token list stays quoted, so that
    // its comma cannot split a list when read again.
    Address named(arena.store);
    named.setDisplayName("Smith, J");
    EXPECT_EQ(built(named), "\"Smith, J\"");
}

TEST(AddressTest, EqualityByHostOnly) {
    Arena arena;
    Address a(arena.store);
    Address b(arena.store);
    Address none(arena.store);
    Parser pa("<sip:alice@Example.TEST>");
    Parser pb("<sip:bob@example.test:5080>");
    a.Parse(pa);
    b.Parse(pb);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == none);
}

TEST(URITest, CopyIntoAnotherStoreIsIndependent) {
    Arena one;
    Arena two;
    URI source(one.store);
    Parser parser("sip:alice@h;maddr=m;x=y");
    source.Parse(parser);
    URI copy(two.store);
    EXPECT_EQ(copy.Copy(source), 1);
    EXPECT_EQ(built(copy), "sip:alice@h;maddr=m;x=y");
    EXPECT_TRUE(two.store->isInBuffer(copy.getUser().getText()));
    EXPECT_TRUE(two.store->isInBuffer(copy.getHost().getText()));
    EXPECT_TRUE(two.store->isInBuffer(copy.getParameter("x").getText()));

    URI storeless;
    LogCapture log;
    EXPECT_EQ(storeless.Copy(source), 0);
}

// The display name of a copy into another store lives in that store, empty
// as well as written: the source's store may go first.
TEST(AddressTest, DisplayNameOfACopyIsInTheCopysStore) {
    for (const char* name : {"", "Alice"}) {
        SCOPED_TRACE(name);
        Arena one;
        Arena two;
        Address source(one.store);
        Parser parser("<sip:alice@h>");
        ASSERT_EQ(source.ParseNameOrAddress(parser), 1);
        source.setDisplayName(name);
        ASSERT_NE(source.getDisplayName().getText(), nullptr);
        Address copy(two.store);
        ASSERT_EQ(copy.Copy(source), 1);
        const char* copied = copy.getDisplayName().getText();
        EXPECT_TRUE(copied == nullptr || two.store->isInBuffer(copied));
        EXPECT_EQ(text(copy.getDisplayName()), text(source.getDisplayName()));
    }
}

// Every part of a URN survives a copy into another store, by Copy and by
// CopyTo, after the source's store is gone.
TEST(URITest, UrnPartsSurviveACopy) {
    Arena two;
    URI copied(two.store);
    URI moved;
    {
        Arena one;
        Address action(one.store);
        Parser pa("<urn:qelto-action:cat:req;a=b>");
        ASSERT_EQ(action.ParseNameOrAddress(pa), 1);
        ASSERT_EQ(copied.Copy(action), 1);
        Address feature(one.store);
        Parser pf("<urn:feature:cf;target=sip:1234@h?dialog=xyz>");
        ASSERT_EQ(feature.ParseNameOrAddress(pf), 1);
        moved.setStore(one.store);
        ASSERT_EQ(moved.Copy(feature), 1);
        ASSERT_EQ(moved.CopyTo(*two.store), 1);
    }
    EXPECT_EQ(copied.getUrnType(), URI::URN_ACTION);
    EXPECT_EQ(text(copied.getQeltoActionCategory()), "cat");
    EXPECT_EQ(text(copied.getQeltoActionRequest()), "req");
    EXPECT_EQ(moved.getUrnType(), URI::URN_FEATURE);
    EXPECT_EQ(text(moved.getFeature()), "cf");
    EXPECT_EQ(text(moved.getTarget()), "1234@h");
    EXPECT_EQ(text(moved.getDialog2()), "xyz");
}

}  // namespace
}}}  // namespace com::qelto::sip
