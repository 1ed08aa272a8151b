// Every header class in one message: each is parsed into its own class, and
// survives a clone, a copy into another message whose source then goes, and
// the byte form.
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"
#include "sip/msg/PlatformHeaders.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// Header lines as they are written back.
const char* const kLines[] = {
    "Authorization: Digest realm=\"r\",nonce=\"n\",uri=\"sip:h\",response=\"0a\",username=\"u\",nc=00000001;x=1\r\n",
    "Proxy-Authorization: Digest realm=\"r\",response=\"0b\"\r\n",
    "WWW-Authenticate: Digest realm=\"r\",nonce=\"n\",qop=auth,stale=\"true\"\r\n",
    "Proxy-Authenticate: Basic realm=\"p\"\r\n",
    "Authentication-Info: qop=\"auth\",rspauth=\"f0\",nc=0000001a\r\n",
    "Reason: sip;cause=302;text=\"Moved\"\r\n",
    "History-Info: \"A\" <sip:a@h?Reason=sip%3Bcause%3D302>;index=1\r\n",
    "History-Info: <sip:b@[::1]>;index=1.1\r\n",
    "Warning: 399 h1 \"Busy\",370 h2 \"Later\"\r\n",
    "P-Asserted-Identity: \"A\" <sip:a@h>\r\n",
    "P-Preferred-Identity: <sip:p@h>\r\n",
    "P-Called-Party-ID: <sip:c@h>;x=1\r\n",
    "Refer-To: <sip:t@h?Replaces=abc%3Bto-tag%3D1>;method=INVITE\r\n",
    "Reply-To: \"Bob\" <sip:b@h>\r\n",
    "Referred-By: <sip:r@h>;cid=\"abc\";x\r\n",
    "Diversion: <sip:d@h>;reason=user-busy;counter=2;limit=5;privacy=off;screen=no;x=y\r\n",
    "Replaces: abc@h;to-tag=1;from-tag=2;early-only;x=1\r\n",
    "Join: abc@h;to-tag=1;from-tag=2\r\n",
    "Alert-Info: <http://h/ring>;qelto-zq-alert-type=priority;x=1\r\n",
    "Call-Info: <http://h/i.png>;purpose=icon;y=2\r\n",
    "Error-Info: sip:e@h;x=1\r\n",
    "Accept-Contact: *;+qelto-zq-line=3;qelto-zq-term-reaction=redirect;require=true;x\r\n",
    "Reject-Contact: *;+qelto-zq-line=2;require;explicit;z=1\r\n",
    "Request-Disposition: proxy,no-fork\r\n",
    "Allow: INVITE,ACK,BYE\r\n",
    "Allow-Events: dialog,presence\r\n",
    "Supported: 100rel,timer,foo\r\n",
    "Require: timer\r\n",
    "Unsupported: bar\r\n",
    "Proxy-Require: sec-agree\r\n",
    "Accept: application/sdp;level=1;q=0.500\r\n",
    "Accept-Encoding: gzip;q=1.0\r\n",
    "Content-Encoding: gzip\r\n",
    "Accept-Language: en;q=0.50;x=1\r\n",
    "Content-Language: fr\r\n",
    "Content-Disposition: session;handling=required;x=1\r\n",
    "Session-Expires: 1800;refresher=uac;x=1\r\n",
    "Min-SE: 90;y\r\n",
    "Expires: 3600\r\n",
    "Min-Expires: 60\r\n",
    "RSeq: 988789\r\n",
    "RAck: 1 314 INVITE\r\n",
    "Retry-After: 120 (in a meeting);duration=3600;z\r\n",
    "Timestamp: 54 0.25\r\n",
    "Date: Sat, 13 Nov 2010 23:29:00 GMT\r\n",
    "MIME-Version: 1.0\r\n",
    "Event: presence;id=7\r\n",
    "Subscription-State: active;reason=x;expires=3600;retry-after=5;y=1\r\n",
    "Subject: Lunch plans\r\n",
    "Organization: Org\r\n",
    "Server: Srv/1.0\r\n",
    "User-Agent: Agent/2 (x)\r\n",
    "In-Reply-To: a@h\r\n",
    "Priority: urgent\r\n",
    "Privacy: header;id\r\n",
    "P-Charging-Vector: icid-value=\"abc\";icid-generated-at=g;orig-ioi=x;term-ioi=t;y=1\r\n",
    "p-charging-function-addresses: ccf=192.0.2.1\r\n",
    "p-access-network-info: 3GPP-UTRAN-TDD; utran-cell-id-3gpp=1\r\n",
    "p-associated-uri: <sip:a@h>\r\n",
    "p-visited-network-id: \"Visited\"\r\n",
    "Resource-Priority: wps.3\r\n",
    "User-to-User: 0123;encoding=hex;x\r\n",
    "P-Location: Desk;origlocname=\"Site A\";termlocname=\"B\";z=2\r\n",
    "AP-Loc: Prod 1\r\n",
};

// Builds the whole INVITE: start line, Via, Call-ID and CSeq, then kLines as they stand, then two
// more headers and the blank line that ends the header section. The entries of kLines serve both
// as input and as expected output, so a new entry must already be in the exact form the writer
// gives it.
std::string messageText() {
    std::string text = "INVITE sip:h SIP/2.0\r\nVia: SIP/2.0/UDP a;branch=z9hG4bK1\r\nCall-ID: c1\r\nCSeq: 1 INVITE\r\n";
    for (const char* line : kLines)
        text += line;
    // Read-only headers: never written, checked through their members.
    return text + "qeltotramel-feature: caption=Hi;screenpop=true\r\nqeltotramel-requestid: snap\r\n\r\n";
}

// Looks for each line as a substring, so the order of the headers in the output does not matter
// and additional headers go unnoticed. The exact comparisons with `before` are stricter and cover
// the source and its clone.
void expectEveryLine(const std::string& text) {
    for (const char* line : kLines)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

TEST(AllHeadersTest, ParseCloneCopyAndByteForm) {
    LogCapture log;
    Message message;
    // The streamed lambda runs only when the assertion fails. It joins the log lines captured so
    // far, so the failure shows what the parser reported next to the text it was given.
    ASSERT_EQ(parseExact(message, messageText()), SIP_COMPLETE) << [&log] {
        std::string lines;
        for (const auto& line : log.all())
            lines += line.where + ": " + line.what + "\n";
        return lines;
    }();
    // No header may end up under the general EXTENSION type. The text check below could not tell,
    // since it looks only at written lines and not at the class that wrote them.
    EXPECT_EQ(message->getHeaderCount(Header::EXTENSION), 0);
    const std::string before = built(message);
    expectEveryLine(before);

    Message clone(message->clone());
    // Gives up the reference that clone() returned. The handle holds its own, which is why the
    // clone can still be built on the next line.
    clone->Free();
    EXPECT_EQ(built(clone), before);

    // Copies live in the target's own arena.
    Request target(Method::INVITE, "sip:h");
    // Walks the type values strictly between NONE and EXTENSION, so a type added in that range is
    // copied here without a change, provided the message has such a header.
    for (int32_t type = Header::NONE + 1; type < Header::EXTENSION; ++type) {
        const Header::Type each = static_cast<Header::Type>(type);
        // Call-ID, CSeq and Via are left out; kLines has none of them, so the checks on the target
        // do not miss them. The index -1 stands for all headers of the type: History-Info occurs
        // twice in kLines, and both lines are expected in the target.
        if (each != Header::CALL_ID && each != Header::CSEQ && each != Header::VIA && message->hasHeader(each)) {
            ASSERT_NE(target->copyHeader(*message.get(), each, -1), nullptr) << type;
        }
    }
    // The two calls form a pair: text is built only after FromWire has undone ToWire. Equality
    // with `before` then shows that the conversion in place lost nothing.
    message->ToWire();
    message->FromWire();
    EXPECT_EQ(built(message), before);
    // Both source and clone must go before the target is read. A copied header that still pointed
    // into the source would otherwise find its text intact and the test would pass.
    message.Delete();
    clone.Delete();
    expectEveryLine(built(target));

    target->ToWire();
    target->FromWire();
    expectEveryLine(built(target));
    // Read only after the copy, the end of the source and the target's own byte form, so the
    // values must have come through all three. `screenpop=true` is held as the number 1.
    const auto* feature =
        static_cast<const QeltoTramelFeatureHeader*>(target->getHeader(Header::QELTO_TRAMEL_FEATURE));
    ASSERT_NE(feature, nullptr);
    EXPECT_STREQ(string8(feature->mCaption), "Hi");
    EXPECT_EQ(feature->mScreenPop, 1);
    const auto* requestId =
        static_cast<const QeltoTramelRequestIdHeader*>(target->getHeader(Header::QELTO_TRAMEL_REQUEST_ID));
    ASSERT_NE(requestId, nullptr);
    EXPECT_STREQ(requestId->getSnapinName(), "snap");
}

// Every prefix of the message parses or fails without reading past its end
// (the address sanitizer watches the exact copy).
TEST(AllHeadersTest, EveryPrefixIsSafe) {
    LogCapture log;
    const std::string text = messageText();
    // Runs from one character up to one short of the full text, which the test above covers.
    for (size_t n = 1; n < text.size(); ++n) {
        Message message;
        // A cut text may give any result, and only one that counts as complete is looked at
        // further: it must also build to some text.
        if (parseExact(message, text.substr(0, n)) == SIP_COMPLETE) {
            EXPECT_FALSE(built(message).empty());
        }
    }
}

// A separator, quote or line end put in place of any one character still
// parses or fails safely.
TEST(AllHeadersTest, EveryDisruptedCharacterIsSafe) {
    // Thousands of parses: no log hook, so that only parsing is measured.
    struct Silence {
        // This initializer runs before the constructor body, so the old hook is saved before Log
        // is cleared. The destructor puts it back on every normal way out of the test, and later
        // tests find it as it was.
        LogFunction saved = Log;
        Silence() { Log = nullptr; }
        ~Silence() { Log = saved; }
    } silence;
    const std::string text = messageText();
    for (size_t at = 0; at < text.size(); ++at) {
        // Seven characters are tried at each position, so a text of n characters costs 7 * n
        // parses. The zero byte does not shorten `changed`: a std::string keeps its length, and
        // the text after the zero is still in it.
        for (char c : {',', ';', '"', '<', '?', '\r', '\0'}) {
            // A fresh copy for each try keeps the changes from adding up, so a failure points to
            // one position and one character.
            std::string changed = text;
            changed[at] = c;
            Message message;
            if (parseExact(message, changed) == SIP_COMPLETE) {
                // A disturbed text that still parses may leave unusual members behind. Building
                // from a clone takes them through the copy code as well as the writer.
                Message copy(message->clone());
                copy->Free();
                EXPECT_FALSE(built(copy).empty());
            }
        }
    }
}

}  // namespace
}}}  // namespace com::qelto::sip
