/*
 * Checks the message base classes: their default fields, what equality, copying and cloning carry
 * over, and the XML that Serialize writes and Deserialize reads. The XML tests parse the output
 * with RootChildren and compare tags and data in order, so a changed tag, value or order fails
 * them. Requests and responses follow different rules here: requests read tags in any letter case
 * and carry the target id, responses do neither.
 */
#include "core/xml/Markup.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/MessageListenerShutdownEvent.h"
#include "manager/message/ThreadWatchdogPing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using Children = std::vector<std::pair<std::wstring, std::wstring>>;

// Tag and data of every child of the document's root, in order.
Children RootChildren(const Utils::CStringW& document)
{
    XML::CMarkup xml;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(xml.SetDoc(document));
    EXPECT_TRUE(xml.FindElem());
    xml.IntoElem();
    Children children;
    while (xml.FindElem())
        children.emplace_back(xml.GetTagName().GetBuffer(), xml.GetElemData().GetBuffer());
    return children;
}

Msg::CBaseRequest NamedRequest(const wchar_t* name)
{
    Msg::CBaseRequest request;
    request.SetElementName(name);
    // Each id gets a different number, so that two fields mixed up in a copy or in the XML would
    // show.
    request.typeId = 171;
    request.category = 2;
    request.senderId = 3;
    request.clientId = 4;
    request.requestId = 5;
    return request;
}

TEST(BaseMessage, DefaultsOfTheThreeKinds)
{
    const Msg::CBaseMessage event;
    const Msg::CBaseRequest request;
    const Msg::CBaseResponse response;
    EXPECT_EQ(0, event.kind);
    EXPECT_EQ(1, request.kind);
    EXPECT_EQ(2, response.kind);
    for (const Msg::CBaseMessage* message : {static_cast<const Msg::CBaseMessage*>(&event),
                                             static_cast<const Msg::CBaseMessage*>(&request),
                                             static_cast<const Msg::CBaseMessage*>(&response)}) {
        EXPECT_EQ(0, message->typeId);
        EXPECT_EQ(0, message->category);
        EXPECT_EQ(0, message->senderId);
        EXPECT_EQ(0u, message->clientId);
        EXPECT_EQ(-2, message->targetId);
        EXPECT_TRUE(message->GetElementName().IsEmpty());
        EXPECT_TRUE(message->messageName.IsEmpty());
    }
    EXPECT_EQ(0u, request.requestId);
    EXPECT_EQ(0u, response.requestId);
    EXPECT_EQ(0u, response.statusCode);
    EXPECT_TRUE(response.reason.IsEmpty());
}

TEST(BaseMessage, MessageNameIsNeitherComparedNorCopied)
{
    Msg::CBaseRequest a = NamedRequest(L"ShutdownRequest");
    a.messageName = L"H323RASEvent";
    Msg::CBaseRequest b = NamedRequest(L"ShutdownRequest");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    Msg::CBaseRequest copy(a);
    EXPECT_TRUE(copy.messageName.IsEmpty());
    std::unique_ptr<Msg::CBaseMessage> clone(a.Clone());
    EXPECT_TRUE(clone->messageName.IsEmpty());
    // Holds although the clone lost its messageName, because equality leaves that field out.
    EXPECT_TRUE(*clone == a);

    // Element names compare with letter case.
    Msg::CBaseRequest otherCase = NamedRequest(L"shutdownrequest");
    EXPECT_TRUE(a != otherCase);
    // Only the request id differs now, 6 against 5.
    b.requestId = 6;
    EXPECT_TRUE(a != b);
}

TEST(BaseMessage, ResponseEqualityCoversStatusAndReason)
{
    Msg::CBaseResponse a;
    a.reason = L"Failed";
    Msg::CBaseResponse b(a);
    EXPECT_TRUE(a == b);
    b.reason = L"failed";
    EXPECT_TRUE(a != b);
    // Resets the reason, so that the status code is the only difference left.
    b = a;
    b.statusCode = 1;
    EXPECT_TRUE(a != b);
}

TEST(BaseMessage, ClassesWithoutTheirOwnCloneCloneIntoTheirBase)
{
    Msg::CMessageListenerShutdownEvent shutdown;
    shutdown.senderId = 9;
    shutdown.clientId = 10;
    std::unique_ptr<Msg::CBaseMessage> clone(shutdown.Clone());
    // Through a reference to a polymorphic class typeid gives the dynamic type, so the check tells
    // a plain base object from a derived one.
    const Msg::CBaseMessage& copy = *clone;
    EXPECT_EQ(typeid(Msg::CBaseMessage), typeid(copy));
    EXPECT_EQ(836, clone->typeId);
    EXPECT_EQ(16, clone->category);
    EXPECT_EQ(9, clone->senderId);
    EXPECT_EQ(10u, clone->clientId);
    // The base clone comes without an element name, while the request clone below keeps its own.
    EXPECT_TRUE(clone->GetElementName().IsEmpty());

    Msg::CThreadWatchdogPing ping;
    std::unique_ptr<Msg::CBaseMessage> pingClone(ping.Clone());
    const Msg::CBaseMessage& pingCopy = *pingClone;
    EXPECT_EQ(typeid(Msg::CBaseRequest), typeid(pingCopy));
    EXPECT_EQ(1, pingClone->kind);
    EXPECT_EQ(840, pingClone->typeId);
    EXPECT_EQ(16, pingClone->category);
    EXPECT_TRUE(pingClone->GetElementName() == L"CThreadWatchdogPing");
}

TEST(BaseMessage, SetRequestInfoTakesTheRequestsIdsOnly)
{
    // The request has client 4, sender 3 and request 5; the response's own type, category, status
    // and reason must survive.
    Msg::CBaseRequest request = NamedRequest(L"GetSettingsRequest");
    Msg::CBaseResponse response;
    response.typeId = 172;
    response.category = 8;
    response.statusCode = 1;
    response.reason = L"busy";
    response.SetRequestInfo(&request);
    EXPECT_EQ(4u, response.clientId);
    EXPECT_EQ(3, response.senderId);
    EXPECT_EQ(5u, response.requestId);
    EXPECT_EQ(172, response.typeId);
    EXPECT_EQ(8, response.category);
    EXPECT_EQ(1u, response.statusCode);
    EXPECT_TRUE(response.reason == L"busy");

    // A null request must leave the request id as it was.
    response.SetRequestInfo(nullptr);
    EXPECT_EQ(5u, response.requestId);
}

TEST(BaseMessageXml, RequestWritesItsBaseFieldsInOrder)
{
    Msg::CBaseRequest request = NamedRequest(L"ShutdownRequest");
    request.requestId = 3000000000u;
    const Children expected = {{L"clientId", L"4"}, {L"requestId", L"3000000000"}, {L"targetId", L"-2"}};
    EXPECT_EQ(expected, RootChildren(request.Serialize()));

    Msg::CBaseRequest read;
    // Moved off its default of -2, so that the -2 below has to come from the document.
    read.targetId = 0;
    ASSERT_TRUE(read.Deserialize(request.Serialize()));
    EXPECT_EQ(-2, read.targetId);
    EXPECT_EQ(4u, read.clientId);
    // Unsigned numbers keep their value above the signed 32-bit limit.
    EXPECT_EQ(3000000000u, read.requestId);
}

TEST(BaseMessageXml, RequestReadsTagsInAnyLetterCase)
{
    struct Case {
        const wchar_t* document;
        unsigned clientId;
        unsigned requestId;
        int targetId;
    };
    // The second case repeats the client id in another letter case: the last value, 9, wins, the
    // unknown tag is skipped, and the absent fields keep 0 and -2. In the third an empty requestId
    // reads as 4294967295, which is -1 as an unsigned 32-bit number, and not as the default 0.
    const Case cases[] = {
        {L"<R><CLIENTID>7</CLIENTID><RequestId>8</RequestId><TARGETID>1</TARGETID></R>", 7, 8, 1},
        {L"<R><ClientId>7</ClientId><other>1</other><clientid>9</clientid></R>", 9, 0, -2},
        {L"<R><requestId></requestId></R>", 0, 4294967295u, -2},
    };
    for (const Case& c : cases) {
        Msg::CBaseRequest read;
        ASSERT_TRUE(read.Deserialize(Utils::CStringW(c.document)));
        EXPECT_EQ(c.clientId, read.clientId) << c.document;
        EXPECT_EQ(c.requestId, read.requestId) << c.document;
        EXPECT_EQ(c.targetId, read.targetId) << c.document;
    }
}

TEST(BaseMessageXml, ResponseRoundTripsAndReadsExactTagsOnly)
{
    Msg::CBaseResponse response;
    response.SetElementName(L"ShutdownResponse");
    response.clientId = 1;
    response.requestId = 2;
    response.statusCode = 3;
    // Holds characters that XML reserves, so the text has to be escaped on writing and restored on
    // reading.
    response.reason = L"a<b & c";
    const Children expected = {
        {L"clientId", L"1"}, {L"requestId", L"2"}, {L"statusCode", L"3"}, {L"reason", L"a<b & c"}};
    EXPECT_EQ(expected, RootChildren(response.Serialize()));

    Msg::CBaseResponse read;
    // Equality covers the element name, so the reader is given the same one.
    read.SetElementName(L"ShutdownResponse");
    ASSERT_TRUE(read.Deserialize(response.Serialize()));
    EXPECT_TRUE(read == response);

    // Neither spelling of the client id matches clientId, so it stays 0. targetId is spelled
    // exactly, but a response does not read it, so -2 stays. The reason comes from a CDATA section
    // and may stand before the status code.
    Msg::CBaseResponse strict;
    ASSERT_TRUE(strict.Deserialize(Utils::CStringW(
        L"<R><ClientId>5</ClientId><clientid>6</clientid><targetId>0</targetId>"
        L"<reason><![CDATA[x<y]]></reason><statusCode>4</statusCode></R>")));
    EXPECT_EQ(0u, strict.clientId);
    EXPECT_EQ(-2, strict.targetId);
    EXPECT_EQ(4u, strict.statusCode);
    EXPECT_TRUE(strict.reason == L"x<y");
}

TEST(BaseMessageXml, EventsWriteNoBaseFields)
{
    Msg::CBaseMessage event;
    event.SetElementName(L"SomeEvent");
    // Filled in to show that even a set field stays out of an event's XML.
    event.clientId = 5;
    EXPECT_TRUE(RootChildren(event.Serialize()).empty());
}

} // namespace
