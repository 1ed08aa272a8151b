// The request bodies and headers in the server's dialect, and the mapping of
// HTTP statuses and status lines.
#include "adaptor/webdav/DAVRequests.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The request's header lines in order.
std::vector<std::string> HeaderLines(CHTTPRequest& request)
{
    std::vector<std::string> lines;
    const CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    for (int i = 0; i < headers.GetCount(); ++i) {
        CHTTPHeader header;
        headers.GetHeaderAt(i, header);
        lines.push_back(TestText::Utf8(header.m_sName) + ": " + TestText::Utf8(header.m_sValue));
    }
    return lines;
}

TEST(DAVRequestsTest, FolderNamesBodyAndHeaders)
{
    CHTTPRequest request;
    DAV::MakeFolderNamesRequest(request);
    EXPECT_EQ("PROPFIND", TestText::Utf8(request.m_sAction));
    EXPECT_EQ((std::vector<std::string>{"Brief: t", "Depth: 0", "Translate: f", "Content-Type: text/xml"}),
              HeaderLines(request));
    EXPECT_EQ("<d:propfind xmlns:d=\"DAV:\">\r\n"
              "<d:prop> <contacts xmlns=\"urn:schemas:httpmail:\" /> </d:prop>\r\n"
              "<d:prop> <calendar xmlns=\"urn:schemas:httpmail:\" /> </d:prop>\r\n"
              "<d:prop> <journal xmlns=\"urn:schemas:httpmail:\" /> </d:prop>\r\n"
              "</d:propfind>",
              TestText::Utf8(request.m_sData));
}

TEST(DAVRequestsTest, ContactsRangeOnlyForPositiveBounds)
{
    const struct {
        int first, last;
        const char* range;
    } kCases[] = {{0, 50, nullptr},
                  {10, 20, "Range: rows=10-19"},
                  {10, 50, "Range: rows=10-49"},
                  {1, 1, "Range: rows=1-0"},
                  {5, 0, nullptr}};
    for (const auto& c : kCases) {
        CHTTPRequest request;
        DAV::MakeContactsRequest(request, c.first, c.last);
        std::vector<std::string> expected = {"Brief: t", "Depth: 1,noroot"};
        if (c.range)
            expected.push_back(c.range);
        expected.insert(expected.end(), {"Translate: f", "Content-Type: text/xml"});
        EXPECT_EQ(expected, HeaderLines(request)) << c.first << "," << c.last;
    }
    CHTTPRequest request;
    DAV::MakeContactsRequest(request, 0, 50);
    EXPECT_EQ("<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:schemas:contacts:\">\r\n"
              "<d:prop><c:sn/></d:prop>\r\n"
              "<d:prop><c:givenName/></d:prop>\r\n"
              "<d:prop><c:cn/></d:prop>\r\n"
              "<d:prop><c:account/></d:prop>\r\n"
              "<d:prop><c:callbackphone/></d:prop>\r\n"
              "<d:prop><c:homePhone/></d:prop>\r\n"
              "<d:prop><c:homephone2/></d:prop>\r\n"
              "<d:prop><c:mobile/></d:prop>\r\n"
              "<d:prop><c:officetelephonenumber/></d:prop>\r\n"
              "<d:prop><c:office2telephonenumber/></d:prop>\r\n"
              "<d:prop><c:othermobile/></d:prop>\r\n"
              "<d:prop><c:otherTelephone/></d:prop>\r\n"
              "<d:prop><c:secretaryphone/></d:prop>\r\n"
              "<d:prop><c:telephoneNumber/></d:prop>\r\n"
              "<d:prop><c:telephoneNumber2/></d:prop>\r\n"
              "</d:propfind>",
              TestText::Utf8(request.m_sData));
}

TEST(DAVRequestsTest, SearchBodyWithPathAndWindow)
{
    CHTTPRequest request;
    DAV::MakeSearchRequest(request, 5, L"/exchange/ann/Calendar/", L"2026-07-01T10:00:00Z", L"2026-07-31T10:00:00Z");
    EXPECT_EQ("SEARCH", TestText::Utf8(request.m_sAction));
    EXPECT_EQ((std::vector<std::string>{"Range: rows=0-4", "Content-Type: text/xml"}), HeaderLines(request));
    EXPECT_EQ("<d:searchrequest xmlns:d=\"DAV:\">\r\n"
              "<d:sql>\r\n"
              "SELECT  \"urn:schemas:httpmail:subject\", \"urn:schemas:calendar:dtstart\", "
              "\"urn:schemas:calendar:dtend\", \"urn:schemas:calendar:location\", "
              "\"urn:schemas:httpmail:textdescription\" \r\n"
              "FROM Scope('SHALLOW TRAVERSAL OF \"/exchange/ann/Calendar/\"')\r\n"
              "WHERE \"urn:schemas:calendar:dtend\" &gt;= CAST(\"2026-07-01T10:00:00Z\" as 'dateTime')\r\n"
              "AND \"urn:schemas:calendar:dtend\" &lt;= CAST(\"2026-07-31T10:00:00Z\" as 'dateTime')\r\n"
              "AND \"DAV:contentclass\" = 'urn:content-classes:appointment'\r\n"
              "AND \"urn:schemas:calendar:alldayevent\" = FALSE\r\n"
              "AND NOT \"urn:schemas:calendar:instancetype\" = 1\r\n"
              "ORDER BY \"urn:schemas:calendar:dtstart\" ASC\r\n"
              "</d:sql>\r\n"
              "</d:searchrequest>",
              TestText::Utf8(request.m_sData));
}

TEST(DAVRequestsTest, SearchPathKeepsTheScopeAndTheBodyWhole)
{
    // Legal URL characters that would end the scope's quotes or break the
    // XML body.
    CHTTPRequest request;
    DAV::MakeSearchRequest(request, 5, L"/ex/O'Neil/a&b/x\"y<z/", L"s", L"e");
    EXPECT_NE(std::string::npos,
              TestText::Utf8(request.m_sData)
                  .find("FROM Scope('SHALLOW TRAVERSAL OF \"/ex/O''Neil/a&amp;b/x\"\"y&lt;z/\"')\r\n"))
        << TestText::Utf8(request.m_sData);
}

TEST(DAVRequestsTest, NotificationRequestsHaveNoBodyAndTheirHeadersInOrder)
{
    CHTTPRequest subscribe, renew, unsubscribe, poll;
    DAV::MakeSubscribeRequest(subscribe, L"httpu://10.0.0.5:62468/510", L"180");
    DAV::MakeRenewalRequest(renew, L"12", L"180");
    DAV::MakeUnsubscribeRequest(unsubscribe, L"12");
    DAV::MakePollRequest(poll, L"12");
    EXPECT_EQ((std::vector<std::string>{"Notification-type: Update", "Call-Back: httpu://10.0.0.5:62468/510",
                                        "Subscription-lifetime: 180", "Expires: 180"}),
              HeaderLines(subscribe));
    EXPECT_EQ((std::vector<std::string>{"Subscription-id: 12", "Expires: 180"}), HeaderLines(renew));
    EXPECT_EQ((std::vector<std::string>{"Subscription-id: 12"}), HeaderLines(unsubscribe));
    EXPECT_EQ((std::vector<std::string>{"Subscription-id: 12"}), HeaderLines(poll));
    const struct {
        CHTTPRequest& request;
        const char* method;
    } kMethods[] = {{subscribe, "SUBSCRIBE"}, {renew, "SUBSCRIBE"}, {unsubscribe, "UNSUBSCRIBE"}, {poll, "POLL"}};
    for (const auto& m : kMethods) {
        EXPECT_EQ(m.method, TestText::Utf8(m.request.m_sAction));
        EXPECT_TRUE(m.request.m_sData.IsEmpty());
    }
}

TEST(DAVRequestsTest, HttpStatusToResultCode)
{
    const struct {
        std::vector<int> statuses;
        int result;
    } kTable[] = {
        {{400, 406, 409, 411, 413, 414, 415, 416, 417, 475}, 24},
        {{401, 403, 407}, 45},
        {{404, 410}, 46},
        {{405, 505}, 9},
        {{408}, 50},
        {{422}, 67},
        {{423}, 68},
        {{424}, 69},
        {{425, 507}, 66},
        {{500}, 25},
        {{501}, 5007},
        {{502, 504}, 65},
        {{503}, 5006},
        {{300, 304, 399, 402, 418, 506, 599}, 5003},
    };
    for (const auto& row : kTable) {
        for (int status : row.statuses)
            EXPECT_EQ(row.result, DAV::HttpStatusToResultCode(status)) << status;
    }
}

TEST(DAVRequestsTest, GetStatusCode)
{
    const struct {
        const wchar_t* text;
        int code;
    } kCases[] = {
        {L"HTTP/1.1 200 OK", 200},
        {L"HTTP/1.1 404 Resource Not Found", 404},
        {L"HTTP/1.1 200", -1},
        {L"200 OK", -1},
        {L"", -1},
        {L"HTTP/1.1 abc OK", -1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.code, DAV::GetStatusCode(c.text)) << TestText::Utf8(c.text);
}

} // namespace
