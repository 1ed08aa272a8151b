// Credentials never leave the trace of the XMPP traffic in clear.
#include "adaptor/xmpp/TraceMasking.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of XML texts through Strophe::MaskCredentials and compares each whole result, so a
// damaged tag, attribute or neighbouring element fails just as a readable credential does.
TEST(TraceMaskingTest, MasksTheContentOfPasswordAuthAndResponseElements)
{
    struct Case {
        const char* text;
        // The mask is eight asterisks whatever the length: the 3 characters of abc and the 20 of
        // the PLAIN value give the same, so length is hidden too.
        const char* masked;
    };
    // The x:password row pins two rules: a namespace prefix does not prevent masking, and a second
    // element in the same text is masked as well.
    const Case cases[] = {
        {"<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AGFsaWNlAHNlY3JldA==</auth>",
         "<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>********</auth>"},
        {"<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>Yz1iaXdzLHI9</response>",
         "<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>********</response>"},
        {"<iq type='set'><query><username>a</username><password>abc</password></query></iq>",
         "<iq type='set'><query><username>a</username><password>********</password></query></iq>"},
        {"<x:password>abc</x:password><password>def</password>",
         "<x:password>********</x:password><password>********</password>"},
        // Empty elements, look-alike names and a trace cut off inside the element.
        {"<password/><passwords>x</passwords>", "<password/><passwords>x</passwords>"},
        {"<auth mechanism='PLAIN'>AGFsaWNl", "<auth mechanism='PLAIN'>********"},
        {"<message><body>password</body></message>", "<message><body>password</body></message>"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed input tells which
    // row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Strophe::MaskCredentials(c.text), c.masked) << c.text;
}

} // namespace
