#include "adaptor/http/httpcurl/HTTPUrlLog.h"

#include <gtest/gtest.h>

TEST(HTTPUrlLog, PasswordsInTheUrlAreMasked)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* logged;
    } cases[] = {
        {L"http://user:pw@host:8080/p?q=1", L"http://user:********@host:8080/p?q=1"},
        {L"https://user:p:w@x@host/", L"https://user:********@host/"},
        {L"http://user@host/a:b@c", L"http://user@host/a:b@c"},
        {L"http://host:80/path?mail=a@b:c", L"http://host:80/path?mail=a@b:c"},
        {L"user:pw@host", L"user:********@host"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskUrlForLog(c.url), c.logged) << c.url;
}
