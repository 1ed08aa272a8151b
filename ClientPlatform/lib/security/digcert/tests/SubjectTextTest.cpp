#include "security/digcert/SubjectText.h"

#include "TestCerts.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The name's entries as "SN=value" joined by "|".
std::string Entries(X509_NAME* name)
{
    std::string text;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        unsigned char* utf8 = nullptr;
        int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        text += std::string(i ? "|" : "") + OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry))) + "=" +
                std::string(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
        OPENSSL_free(utf8);
    }
    return text;
}

TEST(SubjectText, Table)
{
    struct Case {
        const char* text;
        const char* entries;  // null: no name
        const char* logLine;  // expected in the log, or null
    } cases[] = {
        {"/C=US/O=Example/CN=phone1", "C=US|O=Example|CN=phone1", nullptr},
        {"/CN=a\\/b", "CN=a/b", nullptr},
        {"/C\\N=x", "CN=x", nullptr},
        {"/CN=a\\=b\\\\c", "CN=a=b\\c", nullptr},
        {"/commonName=long/2.5.4.10=Dotted", "CN=long|O=Dotted", nullptr},
        {"/CN=x/FOO=y", "CN=x", "Subject Attribute FOO has no known NID, skipped"},
        {"/O=/CN=x", "CN=x", "No value provided for Subject Attribute O, skipped"},
        {"/CN=x/", "CN=x", nullptr},
        {"CN=x", nullptr, "Invalid Subject format"},
        {"", nullptr, "Invalid Subject"},
        {nullptr, nullptr, "Invalid Subject"},
        {"/CN=", nullptr, "End of string encountered while processing type ofsubject name element #0"},
        {"/CN=x/O", nullptr, "End of string encountered while processing type ofsubject name element #1"},
        {"/CN=x\\", nullptr, "Escape character at the end of Subject string"},
        {"/CN\\", nullptr, "Escape character at the end of subject string"},
        {"/C=TOOLONG", nullptr, "Syntax error in subject #0"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        X509_NAME* name = extractSubject(c.text, MBSTRING_ASC);
        const char* shown = c.text ? c.text : "(null)";
        if (c.entries) {
            ASSERT_NE(name, nullptr) << shown;
            EXPECT_EQ(Entries(name), c.entries) << shown;
        } else {
            EXPECT_EQ(name, nullptr) << shown;
        }
        if (c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine)) << shown << "\n" << log.Text();
        }
        X509_NAME_free(name);
    }
}

} // namespace
