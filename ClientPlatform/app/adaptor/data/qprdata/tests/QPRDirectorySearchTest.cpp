// The directory search against the kit's service: the operation follows
// the service's version whichever search is called, with its name
// patterns and limit, and the rows are appended up to the limit.
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"

namespace {

using TestThreads::WaitUntil;
using Utils::CArray;

const char kUserRows[] =
    "<SearchUserResult><NoOfElements>2</NoOfElements><SearchResultsInfo>"
    "<item><PrimaryHandle>ola@example.org</PrimaryHandle><FirstName>Ola</FirstName><LastName>Berg</LastName>"
    "<Handles><HandleList><item><Handle>ola@example.org</Handle><HandleType>sip</HandleType>"
    "<HandleSubtype>username</HandleSubtype></item></HandleList></Handles></item>"
    "<item><PrimaryHandle>ep__qpr__1@example.org;qoext=</PrimaryHandle></item>"
    "</SearchResultsInfo></SearchUserResult>";

const char kContactRows[] = "<SearchContactsResult><NoOfElements>3</NoOfElements><SearchResultsInfo>"
                            "<item><PrimaryHandle>ola@example.org</PrimaryHandle><FirstName>Ola</FirstName></item>"
                            "<item><PrimaryHandle>olav@example.org</PrimaryHandle><FirstName>Olav</FirstName></item>"
                            "<item><PrimaryHandle>olga@example.org</PrimaryHandle><FirstName>Olga</FirstName></item>"
                            "</SearchResultsInfo></SearchContactsResult>";

class QPRDirectorySearchTest : public QPRTest::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_service->Reply("searchUser", kUserRows, TestText::Utf8(QPR::kQPRNamespace));
        m_service->Reply("searchContact", kContactRows, TestText::Utf8(QPR::kQPRNamespace));
        ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
        m_criteria.m_bIncludeRemoteContacts = true;
    }
    // A service that reports a session-manager version of 5.
    void OlderService()
    {
        std::string capabilities = QPRTest::kCapabilities;
        capabilities.insert(capabilities.find("<ServiceType>CoreSM"), "<ServiceVersion>vzr5.2.0</ServiceVersion>");
        m_service->Reply("getHomeCapabilities", capabilities, TestText::Utf8(QPR::kQPRNamespace));
        ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
        ASSERT_TRUE(WaitUntil([this] { return EndedStatus("ServerCapabilities") == 0; }));
        ASSERT_FALSE(m_adaptor->InitialVZRVersion(6));
    }
    CContactSearchCriteria m_criteria;
    CArray<CContact> m_results;
};

TEST_F(QPRDirectorySearchTest, AServiceAboveVersionSixIsAskedWithSearchUserAndItsPatterns)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* last;
        const char* sentFirst;
        const char* sentLast;
    };
    const Case cases[] = {{L"*", L"Berg", ".*", ".Berg"}, {L"Ola", L"Berg", "^Ola.*", "^Berg.*"}};
    size_t sent = 0;
    for (const Case& c : cases) {
        m_criteria.firstName = c.first;
        m_criteria.lastName = c.last;
        m_results.DeleteAll();
        ASSERT_EQ(0, m_adaptor->SearchContacts(m_results, m_criteria, -1, 0));
        const std::string envelope = m_service->Envelopes("searchUser").at(sent++);
        EXPECT_NE(std::string::npos, envelope.find(std::string("<FirstName>") + c.sentFirst + "<")) << envelope;
        EXPECT_NE(std::string::npos, envelope.find(std::string("<LastName>") + c.sentLast + "<")) << envelope;
        EXPECT_NE(std::string::npos, envelope.find("<Limit>50</Limit>")) << envelope;
        EXPECT_NE(std::string::npos, envelope.find("<Handle>1001@example.org</Handle>")) << envelope;
        ASSERT_EQ(1u, m_results.GetCount()) << "the bare extension row without its extension is dropped";
        EXPECT_EQ(Utils::CStringW(L"ola@example.org"), m_results.GetAt(0)->URI);
    }
    EXPECT_TRUE(m_service->Envelopes("searchContact").empty());
}

TEST_F(QPRDirectorySearchTest, AnOlderServiceIsAskedWithSearchContactUpToTheLimit)
{
    OlderService();
    m_criteria.firstName = L"Ola";
    ASSERT_EQ(0, m_adaptor->SearchUser(m_results, m_criteria, 2, 0));
    const std::string envelope = m_service->Envelopes("searchContact").at(0);
    EXPECT_NE(std::string::npos, envelope.find("<FirstName>Ola*<")) << envelope;
    EXPECT_NE(std::string::npos, envelope.find("<LastName>*<")) << envelope;
    EXPECT_NE(std::string::npos, envelope.find("<Limit>2</Limit>")) << envelope;
    EXPECT_EQ(2u, m_results.GetCount());

    // What the list already holds counts toward the limit.
    ASSERT_EQ(0, m_adaptor->SearchContacts(m_results, m_criteria, 3, 0));
    EXPECT_EQ(3u, m_results.GetCount());
    EXPECT_TRUE(m_service->Envelopes("searchUser").empty());
}

TEST_F(QPRDirectorySearchTest, NothingToSearchForIsAnsweredWithoutARequest)
{
    m_criteria.firstName = L"Ola";
    EXPECT_EQ(55, m_adaptor->SearchContacts(m_results, m_criteria, 0, 0));
    m_criteria.m_bIncludeRemoteContacts = false;
    EXPECT_EQ(55, m_adaptor->SearchUser(m_results, m_criteria, 10, 0));
    CContactSearchCriteria empty;
    empty.m_bIncludeRemoteContacts = true;
    EXPECT_EQ(55, m_adaptor->SearchContacts(m_results, empty, 10, 0));
    EXPECT_TRUE(m_service->Calls().empty());
}

} // namespace
