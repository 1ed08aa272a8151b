// The requests' exact bytes against golden files (each also well-formed
// with its namespaces for xmllint), and the header's rules.
#include "adaptor/signal/ccmp/CCMPRequest.h"

#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "core/base/TextConversion.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace CCMP;

// Pairs golden files with functions that build and serialize the matching request; one test walks
// this table to compare bytes, and another walks it to hand each text to xmllint. A new request
// shape is thus covered by both once it has a row and a golden file. The builders share helpers
// for the signed-in header, the update of one conference and the muted user, so a change in a
// helper alters several golden files at once. The last test checks what the table does not show:
// kinds, type texts and the fallbacks for unknown operations and empty lists.
std::string GoldenRequest(const std::string& name)
{
    // Null when the variable is not set. The text is then empty, and the byte test stops at its
    // first row with the file's name.
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    return sources ? TestFiles::ReadFileText(std::string(sources) + "/golden/" + name) : std::string();
}

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// A template, so that it fits each request type with these header members and the caller keeps its
// concrete type for the body.
template <class Request>
void SignedIn(Request& request)
{
    // Optional parts have a flag beside their values, so a builder has to set both.
    request.subjectPresent = true;
    request.subject.username = L"alice";
    request.subject.password = L"alice-pw";
    request.confUserID = L"xcon-userid:alice@corp.test";
}

// Signed in, updating conference 42.
template <class Request>
void UpdatingConference42(Request& request)
{
    // Sets who is asking; the lines after it add what is asked for, and the body is left to the
    // caller.
    SignedIn(request);
    request.confObjID = L"xcon:conf42@conf.test";
    request.operation = OPERATION_UPDATE;
    request.operationPresent = true;
}

// Builds the user from the inside out, audio media into endpoint into user, with the same entity
// on user and endpoint. It serves for a single user as well as for "all".
SipEvents::CUser_type MutedUser(const wchar_t* entity)
{
    SipEvents::CUser_type user;
    user.entity = entity;
    SipEvents::CEndpoint_type endpoint;
    endpoint.entity = entity;
    SipEvents::CMedia_type audio;
    audio.id = L"1";
    audio.type = L"audio";
    // A status of 0 is meant to be written, so the flag after it has to say that it is set.
    audio.status = 0;
    audio.statusPresent = true;
    endpoint.media.Add(audio);
    user.endpoints.Add(endpoint);
    return user;
}

// Holds a function and not a finished text, so each call builds the request anew and a test can
// compare two runs.
struct SGoldenRequest {
    const char* file;
    std::function<Utils::CStringW()> build;
};

const std::vector<SGoldenRequest>& GoldenRequests()
{
    // Made at the first call and then shared by the tests. The builders capture nothing, so the
    // order in which they run does not matter.
    static const std::vector<SGoldenRequest> requests = {
        {"blueprints-request.xml",
         [] {
             CBlueprintsRequest request;
             SignedIn(request);
             request.operation = OPERATION_RETRIEVE;
             request.operationPresent = true;
             return request.Serialize();
         }},
        {"confs-request.xml",
         [] {
             CConfsRequest request;
             SignedIn(request);
             // The only row that sets no operation, so its golden file shows the header with
             // operationPresent at its default.
             request.xpathFilter = L"/conference-info[@entity]";
             return request.Serialize();
         }},
        {"conf-request-create.xml",
         [] {
             CConfRequest request;
             SignedIn(request);
             // A create names the blueprint as its object, and the conference's entity below
             // repeats it.
             request.confObjID = L"xcon:blueprint7@conf.test";
             request.operation = OPERATION_CREATE;
             request.operationPresent = true;
             request.confInfoPresent = true;
             // A reference, so the lines below fill the request's own confInfo.
             SipEvents::CConference_type& conference = request.confInfo;
             conference.entity = L"xcon:blueprint7@conf.test";
             conference.descriptionPresent = true;
             conference.description.displayText = L"Team call";
             conference.description.maximumUserCount = 10;
             conference.description.maximumUserCountPresent = true;
             conference.conferenceStatePresent = true;
             // Nested parts have flags of their own: the conference state has one, and the
             // extended features inside it have another.
             conference.conferenceState.extendedFeaturesPresent = true;
             SipEvents::CName_value_type lecture;
             lecture.name = L"lecture";
             lecture.values.Add(Utils::CStringW(L"true"));
             conference.conferenceState.extendedFeatures.data.Add(lecture);
             return request.Serialize();
         }},
        // The delete request: no subject, so the header starts with
        // confUserID; the conference's pass code.
        {"conf-request-delete.xml",
         [] {
             CConfRequest request;
             request.confUserID = L"xcon-userid:alice@corp.test";
             request.confObjID = L"xcon:conf42@conf.test";
             request.operation = OPERATION_DELETE;
             request.operationPresent = true;
             // A conference request keeps the pass code in conferencePassword, whereas the user
             // request below has existingConferencePasscode.
             request.conferencePassword = L"4711";
             return request.Serialize();
         }},
        // The pass code element comes before the body element, not in it.
        {"user-request-passcode.xml",
         [] {
             CUserRequest request;
             UpdatingConference42(request);
             request.existingConferencePasscode = L"9876";
             request.userInfoPresent = true;
             request.userInfo = MutedUser(L"xcon-userid:bob@corp.test");
             return request.Serialize();
         }},
        // One user: its entity on usersInfo itself.
        {"users-request-all.xml",
         [] {
             CUsersRequest request;
             UpdatingConference42(request);
             // "All" is a list with one user of that entity. An empty list would not do, as it
             // writes no usersInfo.
             request.users.Add(MutedUser(L"all"));
             return request.Serialize();
         }},
        // Several users: each in a user element of its own.
        {"users-request-two.xml",
         [] {
             CUsersRequest request;
             UpdatingConference42(request);
             request.users.Add(MutedUser(L"xcon-userid:bob@corp.test"));
             request.users.Add(MutedUser(L"xcon-userid:carol@corp.test"));
             return request.Serialize();
         }},
    };
    return requests;
}

TEST(CCMPRequestTest, EachRequestWritesItsGoldenBytes)
{
    for (const SGoldenRequest& golden : GoldenRequests()) {
        const std::string expected = GoldenRequest(golden.file);
        // Ends the whole test, as there is nothing to compare with; a mere difference in bytes
        // lets the later rows run.
        ASSERT_FALSE(expected.empty()) << golden.file;
        EXPECT_EQ(expected, Utf8(golden.build())) << golden.file;
        // The same request serialised again gives the same bytes.
        EXPECT_EQ(Utf8(golden.build()), Utf8(golden.build())) << golden.file;
    }
}

TEST(CCMPRequestTest, EveryRequestIsWellFormedWithItsNamespaces)
{
    // Checked first, so that a missing tool is told apart from a request that is not well-formed.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        QELTO_PEER_MISSING() << "xmllint is not installed";
    TempDir dir;
    for (const SGoldenRequest& golden : GoldenRequests()) {
        const std::string file = dir.Path() + "/" + golden.file;
        TestFiles::WriteFileText(file, Utf8(golden.build()));
        // Only the exit status is judged. The parser's messages go to the test's output, and
        // --noout keeps the document itself out of it.
        const std::string command = "xmllint --noout " + file + " 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << golden.file;
    }
}

TEST(CCMPRequestTest, KindsTypesAndTheHeaderRules)
{
    CUserRequest user;
    EXPECT_EQ(REQUEST_USER, user.GetKind());
    // The type text includes the ccmp: prefix, but the body element's name does not; it gets the
    // prefix when written, as in <ccmp:usersRequest/> below.
    EXPECT_EQ(L"ccmp:ccmp-user-request-message-type", user.GetMessageType());
    EXPECT_EQ(L"userRequest", user.GetBodyElementName());
    EXPECT_EQ(REQUEST_BLUEPRINTS, CBlueprintsRequest().GetKind());
    EXPECT_EQ(REQUEST_CONFS, CConfsRequest().GetKind());
    EXPECT_EQ(REQUEST_CONF, CConfRequest().GetKind());
    EXPECT_EQ(REQUEST_USERS, CUsersRequest().GetKind());

    // An operation outside the four, marked present, is an empty element;
    // an empty users list writes no usersInfo.
    CUsersRequest users;
    users.operation = 9;
    users.operationPresent = true;
    const std::string text = Utf8(users.Serialize());
    // Nothing but the operation was set, so no subject, user or conference element stands before
    // it. Lines end in CR LF, which the golden files must have as well.
    EXPECT_NE(std::string::npos, text.find("<ccmpRequest xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                           "xsi:type=\"ccmp:ccmp-users-request-message-type\">\r\n<operation/>\r\n"
                                           "<ccmp:usersRequest/>\r\n</ccmpRequest>"))
        << text;
    EXPECT_EQ(std::string::npos, text.find("usersInfo"));
    EXPECT_EQ(L"", OperationToText(-1));
    // Text is matched by exact case, so a capital letter makes an operation unknown. Unknown is -1
    // in this direction and an empty text in the other.
    EXPECT_EQ(-1, OperationFromText(L"Retrieve"));
    EXPECT_EQ(OPERATION_DELETE, OperationFromText(L"delete"));
}

} // namespace
