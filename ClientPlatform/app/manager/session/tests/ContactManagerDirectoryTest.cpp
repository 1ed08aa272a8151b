// The sessions' contact directory over a real contact manager whose primary
// source is the local data adaptor reading contacts.xml: a session finds
// its party's contact by address and by number, and a contact's personal
// ring pattern is read from its property.
#include "SessionTestKit.h"

#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/local/LocalListFiles.h"
#include "core/base/TextConversion.h"
#include "manager/contact/ContactManager.h"
#include "manager/session/BaseSession.h"
#include "manager/session/ContactManagerDirectory.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Control::CBaseSession;
using Control::SContactName;
using Utils::CStringW;

// Gives the contact one number, of type 0, that is also its primary. Address and number are
// independent, so a contact's address need not contain its number, as Bo's does not.
CContact LocalContact(int32_t id, const wchar_t* first, const wchar_t* last, const wchar_t* uri, const wchar_t* number)
{
    CContact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.URI = uri;
    CContactNumber work;
    work.data = number;
    work.type = 0;
    contact.numberList.Add(work);
    contact.primary = number;
    return contact;
}

// Member order carries the lifetimes: m_root reads m_home's path when it is built, m_directory
// refers to m_contacts, and m_contacts is given a raw pointer to the adaptor in m_local. Members
// are destroyed in reverse, so the users go before what they use.
class ContactManagerDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        // Ada with the personal ring pattern 3, Bo without one, Cy with an
        // empty one.
        Utils::CArray<CContact> contacts;
        contacts.Add(LocalContact(1, L"Ada", L"Pole", L"sip:2002@127.0.0.2", L"2002"));
        contacts.Add(LocalContact(2, L"Bo", L"", L"sip:bo@127.0.0.2", L"2003"));
        contacts.Add(LocalContact(3, L"Cy", L"", L"sip:cy@127.0.0.2", L"2004"));
        std::string text = Utils::WideToUtf8(LocalData::BuildContactList(contacts)).GetString();
        // The contacts are written in the order added, so the last closing tag is Cy's and the
        // first is Ada's; Bo, between them, gets no property. The inserted text holds no closing
        // contact tag, so it does not disturb the second search.
        const size_t cyEnd = text.rfind("</Contact>");
        ASSERT_NE(cyEnd, std::string::npos);
        text.insert(cyEnd, "<properties><property><name>PersonalRingTonePattern</name><value></value>"
                           "</property></properties>\r\n");
        const size_t adaEnd = text.find("</Contact>");
        ASSERT_NE(adaEnd, std::string::npos);
        text.insert(adaEnd, "<properties><property><name>PersonalRingTonePattern</name><value>3</value>"
                            "</property></properties>\r\n");
        // The file has to be in place before UpdateContacts loads the list. The count of 3 checked
        // below confirms that the load is done when that call returns.
        TestFiles::WriteFileText(m_home.Path() + "/contacts.xml", text);

        m_local = std::make_unique<CLocalDataAdaptor>(Utils::NarrowToWide((m_home.Path() + "/").c_str()));
        m_contacts.SetContactDataSource(m_local.get(), L"LocalData");
        // Signed in with signaling: the list is downloaded from the file.
        auto login = std::make_shared<Msg::CLoginStatusEvent>();
        login->registered = true;
        m_contacts.OnMessageReceived(login);
        auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
        signaling->status = 4;
        m_contacts.OnMessageReceived(signaling);
        m_contacts.UpdateContacts();
        ASSERT_EQ(m_contacts.GetCacheCopy().GetCount(), 3u);
        // The directory is global state that sessions look up on their own, so it is installed
        // last, once the contacts are loaded.
        Control::SetContactDirectory(&m_directory);
    }
    // Clears the global pointer while the directory still exists, since the fixture's members are
    // destroyed after this. GoogleTest runs it even when an assertion in SetUp has failed.
    void TearDown() override { Control::SetContactDirectory(nullptr); }

    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<CLocalDataAdaptor> m_local;
    Contacts::CContactManager m_contacts;
    Control::CContactManagerDirectory m_directory{m_contacts};
};

TEST_F(ContactManagerDirectoryTest, ASessionFindsItsPartyByAddressOrByNumber)
{
    struct SCase {
        const wchar_t* address;
        const wchar_t* preferred; // empty: no contact
    };
    const SCase cases[] = {
        {L"sip:2002@127.0.0.2", L"Ada Pole"}, // the contact's address
        {L"sip:2003@127.0.0.2", L"Bo"},       // a number of the contact
        {L"sip:2999@127.0.0.2", L""},
    };
    for (const SCase& c : cases) {
        CBaseSession session(c.address, L"\"Caller\"", false);
        EXPECT_EQ(session.GetPreferredRemoteDisplayName(), CStringW(c.preferred)) << Utils::WideToUtf8(c.address).GetString();
        EXPECT_EQ(session.GetContactId() >= 0, *c.preferred != 0);
    }

    SContactName found;
    ASSERT_TRUE(m_directory.FindContactByHandle(L"sip:2002@127.0.0.2", found));
    EXPECT_EQ(found.firstName, CStringW(L"Ada"));
    EXPECT_EQ(found.lastName, CStringW(L"Pole"));
    CContact cached;
    cached.id = found.contactId;
    ASSERT_EQ(m_contacts.GetContact(cached), 0) << "the id is the contact manager's";
    EXPECT_EQ(cached.URI, CStringW(L"sip:2002@127.0.0.2"));
    // A failed lookup leaves the result as constructed, with contact id -1.
    SContactName untouched;
    EXPECT_FALSE(m_directory.FindContactByHandle(L"", untouched));
    EXPECT_EQ(untouched.contactId, -1);
}

TEST_F(ContactManagerDirectoryTest, TheRingPatternIsTheContactsOwnWhenItHasOne)
{
    SContactName ada;
    SContactName bo;
    ASSERT_TRUE(m_directory.FindContactByHandle(L"sip:2002@127.0.0.2", ada));
    ASSERT_TRUE(m_directory.FindContactByHandle(L"sip:2003@127.0.0.2", bo));
    SContactName cy;
    ASSERT_TRUE(m_directory.FindContactByHandle(L"sip:2004@127.0.0.2", cy));
    CStringW pattern;
    ASSERT_TRUE(m_directory.GetRingPattern(ada.contactId, pattern));
    EXPECT_EQ(pattern, CStringW(L"3"));
    // The marker text shows that a lookup without a pattern leaves the output alone. Four ways to
    // get none follow: no property, an empty value, the id -1, and the id 99 that no contact has.
    CStringW none = L"kept";
    EXPECT_FALSE(m_directory.GetRingPattern(bo.contactId, none));
    EXPECT_FALSE(m_directory.GetRingPattern(cy.contactId, none)) << "an empty property is no pattern";
    EXPECT_FALSE(m_directory.GetRingPattern(-1, none));
    EXPECT_FALSE(m_directory.GetRingPattern(99, none));
    EXPECT_EQ(none, CStringW(L"kept"));
}

} // namespace
