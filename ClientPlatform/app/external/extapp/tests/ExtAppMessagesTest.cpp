// The message table, the envelope's parsing and writing, the call data and
// the response and event shapes.
#include "external/extapp/ExtAppCall.h"
#include "external/extapp/ExtAppMessageWrapper.h"
#include "external/extapp/ExtAppRegistry.h"
#include "external/extapp/ExtAppTypeRelations.h"
#include "external/extapp/tests/ExtAppTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace ExtAppAPI;
using namespace ExtAppTesting;

namespace {

// Which handler operation a message reaches.
class CategoryRecorder : public IExternalAppMessageHandler {
public:
    void OnResponse(const std::shared_ptr<CExternalAppResponse>&) override { category = "response"; }
    void OnRequest(const std::shared_ptr<CExternalAppRequest>&) override { category = "request"; }
    void OnMessage(const MessagePtr&) override { category = "message"; }
    void OnEvent(const std::shared_ptr<CExternalAppEvent>&) override { category = "event"; }
    void OnError(const std::shared_ptr<CExternalAppError>&) override { category = "error"; }
    // Starts empty and holds the name of the last operation called, so a message whose Dispatch
    // calls nothing shows up as an empty text. The table test makes a new recorder for each
    // message, which keeps one result from passing for the next.
    std::string category;
};

// Derives the expected handler operation from the name alone, so the table test has something to
// check Dispatch against. "call.UpdatedEvent" gives "event" and "call.HoldRequest" gives
// "request". The last branch is a catch-all: a kind with neither word, such as
// "call.HoldResponse", counts as a response, and so would a misspelt one.
std::string CategoryOfKind(const std::string& kind)
{
    // Compared whole, not searched for: "Error" is the complete kind, without a "call." or
    // "device." part.
    if (kind == "Error")
        return "error";
    if (kind.find("Event") != std::string::npos)
        return "event";
    return kind.find("Request") != std::string::npos ? "request" : "response";
}

// Runs the text through a wrapper of its own and returns the message it made, or null when the
// text gives none. Only the pointer from c_str() is passed on, so the text ends at its first NUL.
MessagePtr ParseText(const std::string& text)
{
    CExternalAppMessageWrapper wrapper;
    wrapper.Deserialize(Utils::CStringA(text.c_str()));
    return wrapper.GetMessage();
}

// Copies by length, not up to a NUL, so a stray NUL inside a value would make the comparison fail
// instead of being hidden.
std::string Text(const Utils::CStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// A call record with enough set to tell the members apart: the id and state come from the test,
// the rest is fixed. The name has a non-ASCII letter so that the step from wide to narrow text is
// covered as well. What is not set here keeps the record's defaults, which the expected members
// below rely on, such as "remote" being "false".
CExternalAppCall::RecordPtr Record(int32_t id, const wchar_t* state)
{
    auto record = std::make_shared<CGenericCallSessionInformation>();
    record->connectionId = id;
    record->callState = state;
    record->RemotePartyName = L"Zoë";
    record->RemotePartyNumber = L"2000";
    record->Muted = true;
    record->uuiData.ZUOP = L"zuop";
    record->uuiData.KXZName = L"queue";
    return record;
}

} // namespace

// Takes each table entry through a full circle: the name makes a message, the message reaches its
// handler operation, is written, and the written text is read back to the same name, code and
// transaction id. The counts after the loop then check the table as a whole.
TEST(ExtAppMessageTableTest, EveryNameMakesItsClassCodeAndVersionAndReadsBackWhatItWrote)
{
    const std::map<std::string, int> suffixes = {{".v1", 0}, {".v1.1", 1}, {".v1.2", 2}};
    std::set<std::string> names;
    std::map<int, std::set<std::string>> kindsByCode;
    for (const auto& entry : MessageTable::kEntries) {
        const std::string name = entry.typeName;
        SCOPED_TRACE(name);
        names.insert(name);
        // The suffix starts at the last ".v1", which also finds the longer ones: for
        // "vnd.qelto.clientresources.call.HoldRequest.v1.1" the rest from there is ".v1.1", which
        // the map turns into version 1, and the kind before it is "call.HoldRequest".
        const size_t dot = name.rfind(".v1");
        ASSERT_NE(dot, std::string::npos);
        const std::string kind = name.substr(std::string("vnd.qelto.clientresources.").size(),
                                             dot - std::string("vnd.qelto.clientresources.").size());
        // A set, so the three versions of a kind fall together into one element. A second element
        // under a code means that two kinds share it.
        kindsByCode[entry.code].insert(kind);

        const MessagePtr message = CreateMessage(Utils::CStringA(entry.typeName));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetCode(), entry.code);
        // at() throws for a suffix that is not in the map, so an entry with an unexpected version
        // fails the test instead of comparing with a default of 0.
        EXPECT_EQ(message->GetVersion(), suffixes.at(name.substr(dot)));
        EXPECT_EQ(Text(message->GetTypeName()), name);
        CategoryRecorder recorder;
        message->Dispatch(recorder);
        EXPECT_EQ(recorder.category, CategoryOfKind(kind));

        // Needed for the reading back: a body without any declared member gives no message, so an
        // otherwise empty message could not make the return trip.
        message->SetTransactionId("tx-1");
        const std::string written = Text(CExternalAppMessageWrapper::ToText(*message));
        EXPECT_EQ(TypeOf(Parse(written)), name);
        const MessagePtr read = ParseText(written);
        ASSERT_NE(read, nullptr) << written;
        EXPECT_EQ(Text(read->GetTypeName()), name);
        EXPECT_EQ(read->GetCode(), entry.code);
        EXPECT_EQ(Text(read->GetTransactionId()), "tx-1");
    }
    // 29 kinds in three versions make 87. The names are in a set, so an entry listed twice lowers
    // the count and is noticed here. A new kind changes both this number and the next one.
    EXPECT_EQ(names.size(), 87u);
    // Codes 1 to 29, one kind each, each kind in three versions.
    EXPECT_EQ(kindsByCode.size(), 29u);
    for (const auto& code : kindsByCode)
        EXPECT_EQ(code.second.size(), 1u) << code.first;

    // Names match exactly or not at all. The five differ from a real one in letter case, a missing
    // version, an unknown version, a missing prefix, and by being empty.
    for (const char* unknown : {"vnd.qelto.clientresources.call.holdrequest.v1", "vnd.qelto.clientresources.call.HoldRequest",
                                "vnd.qelto.clientresources.call.HoldRequest.v2", "call.HoldRequest.v1", ""})
        EXPECT_EQ(CreateMessage(Utils::CStringA(unknown)), nullptr) << unknown;
}

// Checks the names derived from a request or a version number. A response must exist in the
// message table and have its request's version, and the events follow the version of the
// registration.
TEST(ExtAppMessageTableTest, RelationsFollowTheRequestAndTheRegistration)
{
    CExtAppTypeRelations relations;
    // Asked before Initialize on purpose: the lookup answers with an empty name until the
    // relations are filled.
    EXPECT_TRUE(Text(relations.GetErrorName(0)).empty()) << "not filled yet";
    ASSERT_TRUE(relations.Initialize());
    int responses = 0;
    for (const auto& entry : MessageTable::kEntries) {
        // Every table name is asked, not only the requests. Names without a response give an empty
        // text and are skipped, so the total below is what notices a relation that got lost.
        const std::string response = Text(relations.GetResponseName(Utils::CStringA(entry.typeName)));
        if (response.empty())
            continue;
        ++responses;
        const MessagePtr made = CreateMessage(Utils::CStringA(response.c_str()));
        ASSERT_NE(made, nullptr) << response;
        EXPECT_EQ(made->GetVersion(), entry.version) << response;
    }
    // 36 of the 87 names have a response. A new request kind with a response in all three versions
    // raises this by 3.
    EXPECT_EQ(responses, 36);
    EXPECT_EQ(Text(relations.GetResponseName("vnd.qelto.clientresources.call.HoldRequest.v1.1")),
              "vnd.qelto.clientresources.call.HoldResponse.v1.1");
    // A request need not have a response: a disconnect has none, and the empty name says so.
    EXPECT_TRUE(Text(relations.GetResponseName("vnd.qelto.clientresources.DisconnectRequest.v1")).empty());
    EXPECT_EQ(Text(relations.GetErrorName(2)), "vnd.qelto.clientresources.Error.v1.2");
    EXPECT_EQ(Text(relations.GetDisconnectRequestName(0)), "vnd.qelto.clientresources.DisconnectRequest.v1");
    // A version outside the known ones gives an empty name, the same answer as before Initialize.
    EXPECT_TRUE(Text(relations.GetErrorName(-1)).empty());
    EXPECT_EQ(Text(relations.GetUpdatedEventName("vnd.qelto.clientresources.RegisterRequest.v1.2")),
              "vnd.qelto.clientresources.call.UpdatedEvent.v1.2");
    EXPECT_EQ(Text(relations.GetDeviceChangedEventName("vnd.qelto.clientresources.RegisterRequest.v1")),
              "vnd.qelto.clientresources.device.ActiveAudioDeviceChangedEvent.v1");
}

// Each case gives a text and the message expected from it. An empty type stands for "no message",
// and in every case the parsing has to end without an exception, since the texts may come out
// malformed in any way.
TEST(ExtAppEnvelopeTest, ParsingTakesOnlyWellFormedMessagesAndNeverThrows)
{
    const std::string hold = Name("call.HoldRequest", ".v1");
    struct Case {
        const char* what;
        std::string text;
        std::string type;  // empty: no message
        std::string transactionId;
    };
    // In the first case the hold request comes first in the text, yet the register request is
    // taken: the members are ordered by their bytes, and "R" (0x52) sorts before "c" (0x63). In
    // the numeric cases a transactionId of 7 is dropped because it is not text. With "callId"
    // beside it the message survives with an empty transaction id; alone it leaves no declared
    // member and so no message.
    const Case cases[] = {
        {"two root members: the byte-first wins", "{\"" + hold + "\": {\"transactionId\": \"b\"}, \"" +
             Name("RegisterRequest", ".v1") + "\": {\"transactionId\": \"a\"}}",
         Name("RegisterRequest", ".v1"), "a"},
        {"an empty body", Envelope(hold, "{}"), "", ""},
        {"only undeclared members", Envelope(hold, "{\"colour\": \"red\"}"), "", ""},
        {"a numeric transactionId and another member", Envelope(hold, "{\"transactionId\": 7, \"callId\": \"1\"}"),
         hold, ""},
        {"a numeric transactionId alone", Envelope(hold, "{\"transactionId\": 7}"), "", ""},
        {"an unknown type", Envelope(Name("call.PauseRequest", ".v1"), "{\"transactionId\": \"t\"}"), "", ""},
        {"a null body", Envelope(hold, "null"), "", ""},
        {"a body that is an array", Envelope(hold, "[1, 2]"), "", ""},
        {"a body that is a number", Envelope(hold, "5"), "", ""},
        {"an array root", "[{\"" + hold + "\": {\"transactionId\": \"t\"}}]", "", ""},
        {"a number root", "42", "", ""},
        {"a string root", "\"text\"", "", ""},
        {"an empty root object", "{}", "", ""},
        {"invalid JSON", "{\"" + hold + "\": {", "", ""},
        {"nesting past the reader's bound", std::string(100000, '['), "", ""},
        {"comments are allowed", "// a note\n" + Envelope(hold, "{\"transactionId\": \"c\"}"), hold, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessagePtr message;
        // The case with 100000 open brackets is why this matters: JsonCpp reports nesting past its
        // limit by throwing, and that must not get out of Deserialize.
        ASSERT_NO_THROW(message = ParseText(c.text));
        // The rejected cases end here, because the checks below use the message.
        if (c.type.empty()) {
            EXPECT_EQ(message, nullptr);
            continue;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(Text(message->GetTypeName()), c.type);
        EXPECT_EQ(Text(message->GetTransactionId()), c.transactionId);
    }
}

// What is read is not written back as it came: "extra" is not a declared member and disappears,
// and "TRUE" returns as "true". The expected names are in alphabetical order because JsonCpp sorts
// an object's members.
TEST(ExtAppEnvelopeTest, WrittenTextHoldsOnlyThePresentDeclaredMembers)
{
    const MessagePtr read = ParseText(Envelope(Name("call.HoldRequest", ".v1.2"),
                                               R"({"transactionId": "t", "held": "TRUE", "extra": 1})"));
    ASSERT_NE(read, nullptr);
    const Json::Value body = BodyOf(Parse(Text(CExternalAppMessageWrapper::ToText(*read))));
    EXPECT_EQ(body.getMemberNames(), (std::vector<std::string>{"held", "transactionId"}));
    EXPECT_EQ(body["held"].asString(), "true");
    const auto hold = std::dynamic_pointer_cast<CExternalAppHoldCallRequest>(read);
    ASSERT_NE(hold, nullptr);
    // The first value tells whether the member was present, the second what it says. A caller has
    // to look at the first, as the numeric case below shows.
    EXPECT_EQ(hold->GetHeld(), std::make_pair(true, true));
    const auto numeric = std::dynamic_pointer_cast<CExternalAppHoldCallRequest>(
        ParseText(Envelope(Name("call.HoldRequest", ".v1"), R"({"transactionId": "t", "held": 1})")));
    ASSERT_NE(numeric, nullptr);
    // The number 1 is not taken for true. Only text counts, so the member is treated as absent
    // while the message itself remains, thanks to its transactionId.
    EXPECT_FALSE(numeric->GetHeld().first);
}

// Compares the complete set of members per version, so one too many fails as well as one missing.
// The first version has 10 members, the next adds "audioDirection", and the last adds five more
// for 16 in all.
TEST(ExtAppCallDataTest, MembersOfEachVersionWithBooleansAsText)
{
    // A call without a record still writes every member of its version: the state is "unknown",
    // the flags are "false" and the other texts are empty or "inactive".
    const CExternalAppCall empty(nullptr);
    const CExternalAppCall call(Record(31, L"established"));
    struct Case {
        int version;
        const CExternalAppCall* call;
        std::map<std::string, std::string> members;
    };
    const Case cases[] = {
        {MESSAGE_VERSION_1, &call,
         {{"callId", "31"}, {"callState", "established"}, {"muted", "true"}, {"remote", "false"},
          {"remoteIdentityPrivacy", "false"}, {"remotePartyName", "Zoë"}, {"remotePartyNumber", "2000"},
          {"subject", ""}, {"videoDirection", "inactive"}, {"videoPossible", "false"}}},
        {MESSAGE_VERSION_1_1, &call,
         {{"callId", "31"}, {"callState", "established"}, {"muted", "true"}, {"remote", "false"},
          {"remoteIdentityPrivacy", "false"}, {"remotePartyName", "Zoë"}, {"remotePartyNumber", "2000"},
          {"subject", ""}, {"videoDirection", "inactive"}, {"videoPossible", "false"}, {"audioDirection", "inactive"}}},
        {MESSAGE_VERSION_1_2, &empty,
         {{"callId", ""}, {"callState", "unknown"}, {"muted", "false"}, {"remote", "false"},
          {"remoteIdentityPrivacy", "false"}, {"remotePartyName", ""}, {"remotePartyNumber", ""}, {"subject", ""},
          {"videoDirection", "inactive"}, {"videoPossible", "false"}, {"audioDirection", "inactive"},
          {"KXZName", ""}, {"XKLD", ""}, {"inKXZTime", ""}, {"collectedDigits", ""}, {"ZUOPUserData", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Json::Value json;
        MakeCallData(c.version, *c.call)->ToJSON(json);
        std::map<std::string, std::string> members;
        for (const std::string& name : json.getMemberNames()) {
            // Every value has to be JSON text, the call id and the flags included: 31 is written
            // as "31" and true as "true". A bare number or boolean would break the format.
            ASSERT_TRUE(json[name].isString()) << name;
            members[name] = json[name].asString();
        }
        EXPECT_EQ(members, c.members);
    }
}

// The return value tells whether anything changed. Records are compared by content: a second
// record with the same values is a different object but no change, and null is refused. A
// difference only in the nested uuiData has to count too.
TEST(ExtAppCallDataTest, OnlyAChangedRecordReplacesTheStoredOne)
{
    CExternalAppCall call(Record(5, L"alerting"));
    EXPECT_FALSE(call.SetSessionInformation(nullptr));
    EXPECT_FALSE(call.SetSessionInformation(Record(5, L"alerting")));
    auto zuop = Record(5, L"alerting");
    zuop->uuiData.ZUOP = L"other";
    EXPECT_TRUE(call.SetSessionInformation(zuop));
    EXPECT_EQ(Text(call.GetZUOPUserData()), "other");
}

TEST(ExtAppCallDataTest, AudioDirectionFromTheMediaState)
{
    struct Case {
        int transmit, receive;
        const char* text;
    };
    // Each row is transmit, receive, text. Muted and idle are not the same: with receive active, a
    // muted transmit side gives "receive_only" but an idle one gives "inactive".
    const Case cases[] = {{AUDIO_ACTIVE, AUDIO_ACTIVE, "send_receive"}, {AUDIO_MUTED, AUDIO_ACTIVE, "receive_only"},
                          {AUDIO_ACTIVE, AUDIO_MUTED, "send_only"},     {AUDIO_MUTED, AUDIO_MUTED, "inactive"},
                          {AUDIO_IDLE, AUDIO_IDLE, "inactive"},         {AUDIO_IDLE, AUDIO_ACTIVE, "inactive"}};
    for (const Case& c : cases)
        EXPECT_STREQ(AudioDirectionText(c.transmit, c.receive), c.text) << c.transmit << "," << c.receive;
}

// Covers two rules of the written shapes: a member that was never set is left out, and the create
// functions give null for a name of another class of message.
TEST(ExtAppShapesTest, ResponsesAndEventsWriteTheirVersionedMembersOnlyWhenSet)
{
    const CExternalAppCall call(Record(8, L"held"));
    auto calls = std::dynamic_pointer_cast<CExternalAppGetCallsResponse>(
        CreateResponse(Name("call.GetCallsResponse", ".v1.1").c_str()));
    ASSERT_NE(calls, nullptr);
    calls->SetTransactionId("t");
    // Without calls there is no empty list in the body; the member is missing altogether.
    EXPECT_EQ(BodyOf(Parse(Text(CExternalAppMessageWrapper::ToText(*calls)))).getMemberNames(),
              std::vector<std::string>{"transactionId"});
    // The same call is added twice and both stay: the list does not look for duplicates.
    calls->AddCall(call);
    calls->AddCall(call);
    // The list's key is the full versioned type name, "vnd.qelto.clientresources.Call.v1.1", and
    // its items have the members of the response's version. That is why "audioDirection" is
    // expected in them.
    const Json::Value list = BodyOf(Parse(Text(CExternalAppMessageWrapper::ToText(*calls))))[Name("Call", ".v1.1")];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].isMember("audioDirection"));
    EXPECT_EQ(calls->GetCalls().size(), 2u);

    auto devices = std::dynamic_pointer_cast<CExternalAppActiveAudioDeviceResponse>(
        CreateResponse(Name("call.ActiveAudioDeviceResponse", ".v1.2").c_str()));
    ASSERT_NE(devices, nullptr);
    auto speaker = CreateMediaResource();
    speaker->SetDeviceName("Speaker");
    devices->SetPlaybackDevice(speaker);
    const Json::Value body = BodyOf(Parse(Text(CExternalAppMessageWrapper::ToText(*devices))));
    // Unlike the call list, the device members have a short key with the version appended. The
    // recording device was never set, so its key must be missing.
    EXPECT_EQ(body["playbackDevice.v1.2"]["deviceName"].asString(), "Speaker");
    EXPECT_FALSE(body.isMember("recordingDevice.v1.2"));

    auto error = CreateError(Name("Error", ".v1.2").c_str(), 404, "Call ID doesn't match any existing calls", "");
    ASSERT_NE(error, nullptr);
    const Json::Value errorBody = BodyOf(Parse(Text(CExternalAppMessageWrapper::ToText(*error))));
    // The number 404 goes out as the text "404".
    EXPECT_EQ(errorBody["errorCode"], Json::Value("404"));
    // An empty display message was given and is written as an empty text. Being set to empty
    // differs from not being set.
    EXPECT_EQ(errorBody["displayMessage"], Json::Value(""));
    EXPECT_EQ(CreateEvent(Name("Error", ".v1").c_str()), nullptr) << "an error is no event";
    EXPECT_EQ(CreateResponse(Name("call.UpdatedEvent", ".v1").c_str()), nullptr) << "an event is no response";
}
