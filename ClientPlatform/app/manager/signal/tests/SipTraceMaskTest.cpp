/*
 * Runs a table of texts through SipTrace::MaskSecrets and compares each whole result, so a row
 * fails when a secret survives and also when the text around it changes. A masked value becomes
 * three stars whatever its length, and an empty one gets them too, so the trace does not show
 * whether a password was set.
 */
#include "manager/signal/SipTraceMask.h"

#include <gtest/gtest.h>

TEST(SipTraceMask, SecretsReadAsStars)
{
    struct SCase {
        const char* text;
        const char* masked;
    };
    // What ends a value depends on its form. A "|" is part of the URI password "s3cr%41t|x", which
    // runs on to the ";", but it ends the inline key in "S2V5a2V5|2^20". An element without a
    // closing tag is masked to the end of the text.
    const SCase cases[] = {
        {"INVITE sip:1000@h;qelto-zq-agent-password=s3cr%41t|x;lr SIP/2.0",
         "INVITE sip:1000@h;qelto-zq-agent-password=***;lr SIP/2.0"},
        // Every URI parameter character belongs to the value, "&" included.
        {"<sip:a;qelto-zq-agent-password=a&b+c$d:e[f]/g>", "<sip:a;qelto-zq-agent-password=***>"},
        {"x;qelto-zq-agent-password=;y;QELTO-ZQ-AGENT-PASSWORD=pw",
         "x;qelto-zq-agent-password=***;y;QELTO-ZQ-AGENT-PASSWORD=***"},
        // Element content less its surrounding white space.
        {"<password>  pw \r\n</password>", "<password>  *** \r\n</password>"},
        {"<a><password>x</password><password></password></a>",
         "<a><password>***</password><password>***</password></a>"},
        {"<password>never closed", "<password>***"},
        // The pass codes of a CCMP body in an INFO or its answer.
        {"<conference-password>2222</conference-password><xcon:conference-password> 1 </xcon:conference-password>",
         "<conference-password>***</conference-password><xcon:conference-password> *** </xcon:conference-password>"},
        {"<zqr_provision:existingConferencePasscode>9876</zqr_provision:existingConferencePasscode>",
         "<zqr_provision:existingConferencePasscode>***</zqr_provision:existingConferencePasscode>"},
        {"<passwords>kept</passwords><password-hint>kept</password-hint>",
         "<passwords>kept</passwords><password-hint>kept</password-hint>"},
        // Keys after every "inline:", crypto attribute or not.
        {"a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:S2V5a2V5|2^20|1:32\r\n",
         "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:***|2^20|1:32\r\n"},
        {"a=acap:1 crypto:2 AES_256_CM_HMAC_SHA1_80 inline:A;B inline:C\r\n",
         "a=acap:1 crypto:2 AES_256_CM_HMAC_SHA1_80 inline:***;B inline:***\r\n"},
        {"x-key inline:K end", "x-key inline:*** end"},
        {"REGISTER sip:h SIP/2.0\r\nContent-Length: 0\r\n\r\n", "REGISTER sip:h SIP/2.0\r\nContent-Length: 0\r\n\r\n"},
    };
    // A mismatch does not stop the loop, and the input is printed to tell which row failed.
    for (const SCase& c : cases)
        EXPECT_STREQ(c.masked, SipTrace::MaskSecrets(c.text).GetString()) << c.text;
}
