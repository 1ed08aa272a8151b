// Reading answers: the kind from the type text, the prefixes from the
// answer's own declarations, the header up to the body element, and each
// kind's body (responses/ holds the answers, also the fuzz target's seeds).
#include "adaptor/signal/ccmp/CCMPResponse.h"

#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "testing/LogCapture.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace CCMP;

// Takes stored answers, alters them by text replacement where a case needs an unusual one, and
// reads them in a fixed order: type text, kind, a response object of that kind, then Deserialize.
// Read does these steps and hands back the object even when deserializing failed, so a test can
// check what was read before the failure. As then gives access to the members that only one kind
// has. The replacements depend on how the stored answers are written, so a change in their
// spelling or quoting can leave a case without effect.
std::wstring Answer(const std::string& name)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    const std::string bytes =
        sources ? TestFiles::ReadFileText(std::string(sources) + "/responses/" + name) : std::string();
    // Widens each byte on its own without decoding, so the answers used here have to be ASCII.
    return std::wstring(bytes.begin(), bytes.end());
}

// The search goes on behind the inserted text, because the new text may contain the old one.
// Replacing "confObjID>" by "ccmp:confObjID>" would otherwise find its own result again and never
// end.
std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The answer read as the kind its type text names; null when none.
std::unique_ptr<CBaseCCMPResponse> Read(const std::wstring& text, bool* read = nullptr)
{
    Utils::CStringW type;
    // Null comes back for a text without a type and also for a type of no known kind. In both
    // cases *read keeps the value it had.
    if (!GetResponseType(text.c_str(), type))
        return nullptr;
    std::unique_ptr<CBaseCCMPResponse> response = CreateResponse(ResponseKindFromType(type));
    if (response) {
        const bool ok = response->Deserialize(text.c_str());
        if (read)
            *read = ok;
    }
    // Not null also when Deserialize returned false; only *read tells the two apart.
    return response;
}

// The cast to a reference throws when the object is of another kind, so a wrong kind cannot pass
// unseen. The response must not be null, and the result is valid only as long as the response
// object lives.
template <class T>
T& As(const std::unique_ptr<CBaseCCMPResponse>& response)
{
    return dynamic_cast<T&>(*response);
}

TEST(CCMPResponseTest, TheTypeTextNamesTheKindExactly)
{
    Utils::CStringW type;
    ASSERT_TRUE(GetResponseType(Answer("confs-response.xml").c_str(), type));
    // The namespace prefix is cut off: the answer has "ccmp:ccmp-confs-...", and the text begins
    // at "ccmp-".
    EXPECT_EQ(L"ccmp-confs-response-message-type", type);
    EXPECT_EQ(RESPONSE_CONFS, ResponseKindFromType(type));
    EXPECT_EQ(RESPONSE_CONFS, CreateResponse(RESPONSE_CONFS)->GetKind());
    // The comparison is exact: upper case fails, and so does the type of a request. CreateResponse
    // turns the -1 into null, which is why Read can chain the two calls.
    EXPECT_EQ(-1, ResponseKindFromType(L"CCMP-CONFS-RESPONSE-MESSAGE-TYPE"));
    EXPECT_EQ(-1, ResponseKindFromType(L"ccmp-confs-request-message-type"));
    EXPECT_EQ(nullptr, CreateResponse(-1));
    // 4 is the kind of no response; response kinds lie two apart, which is the step of the loop
    // below.
    EXPECT_EQ(nullptr, CreateResponse(4));
    for (int32_t kind = RESPONSE_BLUEPRINTS; kind <= RESPONSE_SIDEBAR_BY_REF; kind += 2)
        EXPECT_EQ(kind, CreateResponse(kind)->GetKind());

    LogCapture log;
    // Each text gets one step further than the one before it. The third has "xsi:type=" and the
    // ending, but only "ccmp:" where "ccmp-" is looked for.
    const struct {
        const wchar_t* text;
        const char* line;
    } failures[] = {
        {L"<ccmpResponse type=\"ccmp-confs-response-message-type\"/>",
         "GetResponseType(): Unable to locate 'xsi:type=' in the raw CCMP message."},
        {L"<ccmpResponse xsi:type=\"ccmp:ccmp-confs-message\"/>",
         "GetResponseType(): Unable to locate 'response-message-type' in the raw CCMP message."},
        {L"<ccmpResponse xsi:type=\"ccmp:confs-response-message-type\"/>",
         "GetResponseType(): Unable to locate 'ccmp-' in the raw CCMP message."},
    };
    for (const auto& failure : failures) {
        // The log is not cleared between rows; as the three lines differ, each still proves its
        // own failure.
        EXPECT_FALSE(GetResponseType(failure.text, type)) << failure.line;
        EXPECT_TRUE(log.Contains(failure.line)) << failure.line;
    }
}

// The prefixes are the ones the answer declares: the CCMP namespace bound
// to "x" reads; single-quoted declarations bind nothing, so the prefixed
// root is not found.
TEST(CCMPResponseTest, PrefixesComeFromTheAnswersDeclarations)
{
    bool read = false;
    // The inner replacement renames the prefix on elements and in the type text. It misses the
    // declaration, where "ccmp" is followed by "=", so the outer one renames that.
    const std::wstring x = Replaced(Replaced(Answer("confs-response.xml"), L"ccmp:", L"x:"), L"xmlns:ccmp=", L"xmlns:x=");
    // Puts the type text back as it was, so that only the elements and the declaration use the new
    // prefix.
    auto response = Read(Replaced(x, L"xsi:type=\"x:", L"xsi:type=\"ccmp:"), &read);
    ASSERT_NE(nullptr, response);
    EXPECT_TRUE(read);
    // A prefix is kept with its colon, so an empty string can stand for a namespace that is not
    // declared.
    EXPECT_EQ(L"x:", response->ccmpPrefix);
    EXPECT_EQ(L"info:", response->conferenceInfoPrefix);
    EXPECT_EQ(L"zqr_provision:", response->zqrProvisionPrefix);
    EXPECT_EQ(L"zqr_conferences:", response->zqrConferencesPrefix);
    EXPECT_EQ(200, response->responseCode) << "x:response-code";
    EXPECT_EQ(3u, As<CConfsResponse>(response).entries.GetCount());

    std::wstring quoted = Answer("confs-response.xml");
    for (const wchar_t* urn : {L"urn:ietf:params:xml:ns:conference-info", L"urn:ietf:params:xml:ns:xcon:ccmp",
                               L"urn:ietf:params:xml:ns:xcon-conference-info"})
        quoted = Replaced(quoted, L"\"" + std::wstring(urn) + L"\"", L"'" + std::wstring(urn) + L"'");
    response = Read(quoted, &read);
    // The type text was left alone, so the kind is still found and an object made; it is the
    // reading that fails.
    ASSERT_NE(nullptr, response);
    EXPECT_FALSE(read);
    EXPECT_EQ(L"", response->ccmpPrefix);
    EXPECT_EQ(L"", response->conferenceInfoPrefix);
}

TEST(CCMPResponseTest, TheHeaderIsReadUpToTheBodyElement)
{
    bool read = false;
    auto response = Read(Answer("user-response.xml"), &read);
    ASSERT_NE(nullptr, response);
    EXPECT_TRUE(read);
    EXPECT_EQ(RESPONSE_USER, response->GetKind());
    // A code that reports a failure is still a good read: read is true, and the caller has to look
    // at responseCode as well.
    EXPECT_EQ(409, response->responseCode);
    EXPECT_EQ(L"Conflict", response->responseString);
    EXPECT_EQ(L"xcon-userid:alice@corp.test", response->confUserID);
    EXPECT_EQ(L"xcon:conf42@conf.test", response->confObjID);
    EXPECT_EQ(OPERATION_UPDATE, response->operation);
    EXPECT_TRUE(response->operationPresent);
    EXPECT_FALSE(response->versionPresent) << "after the body element";

    // confObjID only without a prefix; an unknown operation text is -1.
    response = Read(Replaced(Replaced(Answer("user-response.xml"), L"confObjID>", L"ccmp:confObjID>"),
                             L">update<", L">Update<"));
    EXPECT_EQ(L"", response->confObjID);
    EXPECT_EQ(-1, response->operation);

    // Without the body element: false, with what came before read.
    response = Read(Replaced(Answer("user-response.xml"), L"ccmp:userResponse", L"ccmp:otherResponse"), &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(409, response->responseCode);
    // Without the inner element.
    response = Read(Replaced(Answer("user-response.xml"), L"<ccmpResponse ", L"<innerResponse "), &read);
    ASSERT_NE(nullptr, response);
    // The pattern begins with "<", so the prefixed root keeps its name and only the inner element
    // is lost.
    EXPECT_FALSE(read);
    EXPECT_EQ(0, response->responseCode);
}

TEST(CCMPResponseTest, ListsTakeTheFirstUriOfEachEntry)
{
    bool read = false;
    auto response = Read(Answer("confs-response.xml"), &read);
    // read starts as false and is set only when an object was made, so true also means that
    // response is not null.
    ASSERT_TRUE(read);
    // Refers into the response object, so it must not be used once response is assigned again
    // below.
    const auto& entries = As<CConfsResponse>(response).entries;
    ASSERT_EQ(3u, entries.GetCount());
    EXPECT_EQ(L"xcon:conf1@conf.test", entries.GetAt(0)->uri);
    EXPECT_EQ(L"xcon:conf2@conf.test", entries.GetAt(1)->uri);
    EXPECT_EQ(L"xcon:conf3@conf.test", entries.GetAt(2)->uri);

    response = Read(Answer("blueprints-response.xml"), &read);
    ASSERT_TRUE(read);
    EXPECT_EQ(2u, As<CBlueprintsResponse>(response).entries.GetCount());

    // No list element: an empty answer, not a failure.
    response = Read(Replaced(Answer("confs-response.xml"), L"confsInfo>", L"otherInfo>"), &read);
    // The pattern with ">" matches the opening and the closing tag alike, so the answer stays
    // well-formed and just lacks its list.
    EXPECT_TRUE(read);
    EXPECT_EQ(0u, As<CConfsResponse>(response).entries.GetCount());
}

TEST(CCMPResponseTest, ConferencesAreReadWithTheAnswersPrefixes)
{
    bool read = false;
    auto response = Read(Answer("conf-response.xml"), &read);
    ASSERT_TRUE(read);
    // The version is read here, whereas in the user answer it stands after the body element and is
    // not.
    EXPECT_EQ(3, response->version);
    const CConfResponse& conf = As<CConfResponse>(response);
    ASSERT_TRUE(conf.confInfoPresent);
    const SipEvents::CConference_type& conference = conf.conference;
    EXPECT_EQ(L"xcon:conf42@conf.test", conference.entity);
    EXPECT_EQ(L"Team call", conference.description.displayText);
    EXPECT_EQ(10, conference.description.maximumUserCount);
    ASSERT_EQ(2u, conference.description.confUris.GetCount());
    // The second URI is the moderator's, with its own pass code type and password, so the order of
    // the URIs has to be kept.
    const SipEvents::CUri_type& moderator = *conference.description.confUris.GetAt(1);
    EXPECT_EQ(L"sip:conf42-mod@conf.test", moderator.uri);
    EXPECT_EQ(1, moderator.passcodeType);
    EXPECT_EQ(L"2222", moderator.conferencePassword);
    ASSERT_EQ(2u, conference.description.availableMedia.GetCount());
    EXPECT_EQ(L"2", conference.description.availableMedia.GetAt(1)->label);
    EXPECT_TRUE(conference.conferenceState.active);
    EXPECT_EQ(2, conference.conferenceState.userCount);

    response = Read(Replaced(Answer("conf-response.xml"), L"confInfo", L"otherInfo"), &read);
    EXPECT_TRUE(read);
    // A missing conference does not make the read fail, so this flag must be checked before the
    // conference is used.
    EXPECT_FALSE(As<CConfResponse>(response).confInfoPresent);

    response = Read(Answer("blueprint-response.xml"), &read);
    ASSERT_TRUE(read);
    // A blueprint answer holds the same conference type as a conference answer, under its own
    // response kind.
    const CBlueprintResponse& blueprint = As<CBlueprintResponse>(response);
    EXPECT_EQ(L"xcon:blueprint-small@conf.test", blueprint.conference.entity);
    EXPECT_EQ(6, blueprint.conference.description.maximumUserCount);
}

// The users answer is loaded, not read: its response code stays 0.
TEST(CCMPResponseTest, UnreadKindsOnlyLoadTheText)
{
    bool read = false;
    auto response = Read(Answer("users-response.xml"), &read);
    ASSERT_NE(nullptr, response);
    // For these kinds true says nothing about the content, as the last check gets it for a text
    // that is not XML.
    EXPECT_TRUE(read);
    EXPECT_EQ(RESPONSE_USERS, response->GetKind());
    EXPECT_EQ(0, response->responseCode);
    EXPECT_TRUE(CreateResponse(RESPONSE_SIDEBAR_BY_REF)->Deserialize(L"not even XML"));
}

} // namespace
