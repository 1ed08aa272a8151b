#include "message/SecretFields.h"

#include <gtest/gtest.h>

TEST(SecretFields, NamesThePasswordsAndKeysOfTheirMessages)
{
    struct Case {
        int typeId;
        const wchar_t* element;
        bool secret;
    };
    const Case cases[] = {
        {11, L"password", true},         // login
        {11, L"HA1Password", true},
        {11, L"username", false},
        {11, L"Password", false},        // element names match exactly
        {589, L"password", true},        // web page load
        {831, L"myPrivateKey", true},    // own certificate
        {831, L"myCert", false},
        {297, L"searchDir", true},       // a directory server record with its password
        {792, L"userPassword", true},    // instant messaging
        {682, L"pinCode", true},         // conference settings and their pass codes
        {682, L"moderatorCode", true},
        {684, L"participantCode", true},
        {682, L"displayName", false},
        {639, L"conference", true},      // a conference record with its codes
        {797, L"appScreen", true},       // screens whose list items may be password inputs
        {803, L"listItem", true},
        {803, L"menuItem", false},
        {12, L"password", false},        // the login response has none
        {0, L"password", false},
        {-1, L"password", false},
        {831, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Msg::IsSecretField(c.typeId, c.element), c.secret) << c.typeId;

    EXPECT_TRUE(Msg::HasSecretFields(11));
    EXPECT_TRUE(Msg::HasSecretFields(761));
    EXPECT_FALSE(Msg::HasSecretFields(12));
    EXPECT_FALSE(Msg::HasSecretFields(835));
}
