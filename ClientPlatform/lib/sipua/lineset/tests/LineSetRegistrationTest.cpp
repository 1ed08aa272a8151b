// Registering with a registrar: where the REGISTER goes, what it carries,
// the user it registers, refreshes (also while the link is down) and the
// refusals.
#include "LineRequestFixture.h"

#include "sipua/lineset/LineRequests.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr char kRegistrationRegistrar[] = "sip:1000@registrar.example.com";

class LineSetRegistrationTest : public LineRequestTest {
protected:
    uint32_t Register(const char* user, const char* proxy, int32_t expires = 3600, const char* language = nullptr)
    {
        mAttributes.expires = expires;
        return mLineSet.Register(kRegistrationRegistrar, user, "secret", proxy, kTransportUdp, &mAttributes,
                                 kFeatureTags, 1, 7, nullptr, language);
    }
    SessionCtxt* RegistrationLine() { return static_cast<SessionCtxt*>(mLineSet.mLines.GetAt(0)); }

    static constexpr const char* kFeatureTags[] = {"qelto.model=\"9620\""};
    sLMRegAttributes mAttributes{"sip:1000@192.0.2.10", 5070, "0.5", 3600};
};

TEST_F(LineSetRegistrationTest, RegisterGoesToTheProxyOrTheRegistrarsHost)
{
    struct SRow {
        const char* proxy;
        const char* resolved;
        const char* address;
        int32_t port;
    } rows[] = {
        {nullptr, "registrar.example.com", "198.51.100.20", 5060},
        {"  ", "registrar.example.com", "198.51.100.20", 5060},
        {"proxy.example.com:5080", "proxy.example.com", "198.51.100.30", 5080},
        {"sip:proxy.example.com", "proxy.example.com", "198.51.100.30", 5060},
    };
    for (const SRow& row : rows) {
        mServer->sent.clear();
        mServer->resolveCalls.clear();
        CLineSet lineSet{kOwner};
        lineSet.Initialize("192.0.2.10", kName, kTransportUdp, "TestAgent/1.0", kEventType, mServer, 5070, 0, 0);
        ASSERT_EQ(lineSet.Register(kRegistrationRegistrar, "1000", "secret", row.proxy, kTransportUdp, &mAttributes,
                                   nullptr, 0, 7, nullptr, nullptr),
                  kSuccessCode)
            << (row.proxy ? row.proxy : "null");
        ASSERT_EQ(mServer->resolveCalls.size(), 1u);
        EXPECT_EQ(mServer->resolveCalls[0], row.resolved);
        ASSERT_EQ(mServer->sent.size(), 1u);
        EXPECT_EQ(mServer->sent[0].host, row.address);
        EXPECT_EQ(mServer->sent[0].port, row.port);
        EXPECT_STREQ(lineSet.mProxyHost.GetText(), row.address);
        EXPECT_EQ(lineSet.mProxyPort, row.port);
    }
}

TEST_F(LineSetRegistrationTest, NewRegistrationCarriesTheBindingAndWaitsForItsAnswer)
{
    ASSERT_EQ(Register("1000", nullptr, 3600, "en"), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_EQ(text.rfind("REGISTER sip:registrar.example.com SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("From: <sip:1000@registrar.example.com>;tag="), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "To: <sip:1000@registrar.example.com>")) << text;
    EXPECT_TRUE(HasLine(text, "Accept-Language: en")) << text;
    EXPECT_NE(text.find("Allow: "), std::string::npos) << text;
    // The binding: its port, the instance and the flow of this line set
    // (index 3), its expiry, q-value and feature tag.
    const size_t contact = text.find("Contact: <sip:1000@192.0.2.10:5070");
    ASSERT_NE(contact, std::string::npos) << text;
    const std::string contactLine = text.substr(contact, text.find("\r\n", contact) - contact);
    for (const char* part : {"+sip.instance=\"<urn:uuid:", "reg-id=4", "expires=3600", "q=0.5", "qelto.model"})
        EXPECT_NE(contactLine.find(part), std::string::npos) << part << " in " << contactLine;

    SessionCtxt* line = RegistrationLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_REGISTRATIONPENDING);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_REGISTER);
    ASSERT_NE(line->mDialogRequest, nullptr);
    EXPECT_NE(line->mConnection, nullptr);
    EXPECT_NE(std::string(line->mCallID.GetText()).find("_R"), std::string::npos) << line->mCallID.GetText();
    EXPECT_NE(std::string(line->mLocalTag.GetText()).find("_F"), std::string::npos) << line->mLocalTag.GetText();
    CStr branch;
    line->mDialogRequest->GetViaParam(0, "branch", branch);
    EXPECT_NE(std::string(branch.GetText()).find("_R"), std::string::npos) << branch.GetText();
    EXPECT_STREQ(line->mRequestUri.GetText(), "sip:registrar.example.com");
    EXPECT_STREQ(line->mRemoteContact.GetText(), "sip:registrar.example.com");
    EXPECT_EQ(mLineSet.mRegistrationValue, 7);
}

TEST_F(LineSetRegistrationTest, RegisteredUserIsTheGivenUserEscapedOrTheLocalUri)
{
    struct SRow {
        const char* user;
        const char* regUser;
        const char* loginName;
    } rows[] = {
        {nullptr, kRegistrationRegistrar, kRegistrationRegistrar},
        {"+15551234", "+15551234", "+15551234"},
        {"a+b#1", "a%2Bb%231", "a%2Bb%231"},
        {"", "", "anonymous"},
    };
    for (const SRow& row : rows) {
        ASSERT_EQ(Register(row.user, nullptr), kSuccessCode);
        SessionCtxt* line = RegistrationLine();
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->mRegUser.GetText(), row.regUser) << (row.user ? row.user : "null");
        EXPECT_STREQ(mLineSet.mLoginName.GetText(), row.loginName);
        EXPECT_STREQ(line->mRegPassword.GetText(), "secret");
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetRegistrationTest, RefreshContinuesTheRegistrationsDialog)
{
    ASSERT_EQ(Register("1000", nullptr), kSuccessCode);
    SessionCtxt* line = RegistrationLine();
    const std::string callId = line->mCallID.GetText();
    const int32_t cseq = line->mLocalCSeq;
    ASSERT_EQ(mServer->opened.size(), 1u);

    ASSERT_EQ(Register("1000", nullptr, 600), kSuccessCode);
    EXPECT_EQ(mLineSet.mLines.GetCount(), 1);
    EXPECT_EQ(RegistrationLine(), line);
    EXPECT_STREQ(line->mCallID.GetText(), callId.c_str());
    EXPECT_EQ(line->mLocalCSeq, cseq + 1);
    const std::string text = LastSent();
    EXPECT_TRUE(HasLine(text, "CSeq: " + std::to_string(cseq + 1) + " REGISTER")) << text;
    EXPECT_NE(text.find("expires=600"), std::string::npos) << text;
    // The refresh opens the line's connection again.
    EXPECT_EQ(mServer->opened.size(), 2u);
    EXPECT_EQ(line->mLineState, LINESTATE_REGISTRATIONPENDING);
}

TEST_F(LineSetRegistrationTest, WhileTheLinkIsDownOnlyAnUnregisterIsRefused)
{
    ASSERT_EQ(Register("1000", nullptr), kSuccessCode);
    mLineSet.UpdateLinkState(1);

    ASSERT_EQ(Register("1000", nullptr, 60), kSuccessCode);
    EXPECT_EQ(mServer->sent.size(), 2u);

    EXPECT_EQ(Register("1000", nullptr, 0), LineSetFailure(kServerLinkError));
    EXPECT_EQ(mServer->sent.size(), 2u);
    EXPECT_EQ(mLineSet.mLines.GetCount(), 0);
}

TEST_F(LineSetRegistrationTest, RefusalsLeaveNoLine)
{
    EXPECT_EQ(mLineSet.Register(kRegistrationRegistrar, "1000", "secret", nullptr, kTransportUdp, nullptr, nullptr, 0,
                                7, nullptr, nullptr),
              LineSetFailure(kCannotCreateRequest));
    EXPECT_EQ(
        mLineSet.Register("", "1000", "secret", nullptr, kTransportUdp, &mAttributes, nullptr, 0, 7, nullptr, nullptr),
        LineSetFailure(kInvalidRegistrarUrl));
    EXPECT_EQ(mLineSet.Register("sip:1000@unknown.example.com", "1000", "secret", nullptr, kTransportUdp, &mAttributes,
                                nullptr, 0, 7, nullptr, nullptr),
              LineSetFailure(kIpAddressError));
    mServer->refuseConnections = true;
    EXPECT_EQ(Register("1000", nullptr), LineSetFailure(kCannotSendMessage));
    EXPECT_TRUE(mServer->sent.empty());
    EXPECT_EQ(mLineSet.mLines.GetCount(), 0);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
