/*
 * Checks how client requests are written to XML and read back. Written wraps a record in a
 * clientPublish element and returns the text, and Read does the reverse for a given element. A
 * presence flag decides whether a request is written at all, while some fields inside a written
 * request appear even when unset, as -1 or as an empty element. The last two tests join the
 * directions, first from foreign spelling to the fixed output form, then through a complete event
 * document.
 */
#include "manager/presence/events/ClientPublish.h"
#include "core/xml/Markup.h"
#include "manager/presence/events/CCInfoEvent.h"

#include <gtest/gtest.h>

using SipEvents::CClientPublish;
using Utils::CStringW;

namespace {

// The "clientPublish" element with the record's requests written into it.
CStringW Written(const CClientPublish& publish)
{
    // WriteClientPublish adds its elements at the current position, so the wrapper must exist and
    // be entered first. Without IntoElem the requests would not become its children.
    XML::CMarkup xml;
    xml.AddElem(L"clientPublish");
    xml.IntoElem();
    publish.WriteClientPublish(xml);
    return xml.GetDoc();
}

// The record read from a "clientpublish" element.
CClientPublish Read(const wchar_t* element)
{
    XML::CMarkup xml;
    // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a record.
    EXPECT_TRUE(xml.SetDoc(element));
    // Moves onto the root element, which must be the current one when ReadClientPublish starts.
    xml.FindElem();
    CClientPublish publish;
    publish.ReadClientPublish(xml);
    return publish;
}

// The cases build up from an empty record to one with many requests at once. The expected texts
// are complete, so they fix the order of elements and also show that nothing extra is written.
TEST(ClientPublishTest, WritesOnlyPresentRequestsInOrder)
{
    CClientPublish none;
    // An aux request without a reason code must still be written, as an empty element, because the
    // request and its code have separate flags.
    CClientPublish auxWithoutCode;
    auxWithoutCode.requestedAuxPresent = true;
    CClientPublish auxWithCode;
    auxWithCode.requestedAuxPresent = true;
    auxWithCode.requestedAux.reasonCode = L"3";
    auxWithCode.requestedAux.reasonCodePresent = true;
    // These two requests have no flag for their code, so an unset code is written as "<code/>".
    // The other code holds "&", which must be escaped in the output.
    CClientPublish emptyCodes;
    emptyCodes.requestedStrokeCountPresent = true;
    emptyCodes.requestedCWCPresent = true;
    emptyCodes.requestedCWC.code = L"a&b";
    CClientPublish kivmetr;
    kivmetr.requestedKivmetrPresent = true;
    kivmetr.requestedKivmetr.formatNumber = 4;
    kivmetr.requestedKivmetr.objectValue = L"1001";
    // Copied from the case above, so the two expected texts differ only by the optional elements
    // added here.
    CClientPublish kivmetrNextFormat = kivmetr;
    // Only the flag is set; the value keeps its default, so "<nextFormat>false</nextFormat>" is
    // expected.
    kivmetrNextFormat.requestedKivmetr.nextFormatPresent = true;
    kivmetrNextFormat.requestedKivmetr.exitFunctionPresent = true;
    kivmetrNextFormat.requestedKivmetr.exitFunction = true;
    CClientPublish everything;
    everything.agentEntity = L"sip:7001@cc";
    everything.agentEntityPresent = true;
    // The text stays empty here, which must give "<nativeEntity/>"; the flag alone causes the
    // element to be written.
    everything.nativeEntityPresent = true;
    everything.requestedAutoInPresent = true;
    everything.requestedManIn = L"m";
    everything.requestedManInPresent = true;
    everything.requestedAfterCallPresent = true;
    everything.requestedOverridePresent = true;
    everything.requestedOverride.overrideState = true;
    everything.requestedQStatsPresent = true;
    // buttonNumber is left alone on purpose: it is written as -1 even when unset, whereas
    // objectSkill needs its flag.
    everything.requestedQStats.objectSkill = 12;
    everything.requestedQStats.objectSkillPresent = true;
    everything.requestedSupAssistPresent = true;
    everything.requestedSupAssist.dialogID = L"d1";
    everything.requestedSupAssist.dialogIDPresent = true;
    everything.requestedSOPresent = true;
    everything.requestedSO.soType = L"listen";
    everything.requestedEndSOPresent = true;
    everything.requestedEndCoach = L"c";
    everything.requestedEndCoachPresent = true;

    const struct {
        const char* what;
        // A reference, not a copy; the records above are locals of the test and outlive the table.
        const CClientPublish& publish;
        const wchar_t* golden;
    } cases[] = {
        {"nothing present", none, L"<clientPublish/>\r\n"},
        {"aux without reason code", auxWithoutCode, L"<clientPublish>\r\n<requestedAux/>\r\n</clientPublish>\r\n"},
        {"aux with reason code", auxWithCode,
         L"<clientPublish>\r\n<requestedAux>\r\n<reasonCode>3</reasonCode>\r\n</requestedAux>\r\n"
         L"</clientPublish>\r\n"},
        {"codes written even when empty", emptyCodes,
         L"<clientPublish>\r\n<requestedStrokeCount>\r\n<code/>\r\n</requestedStrokeCount>\r\n"
         L"<requestedCWC>\r\n<code>a&amp;b</code>\r\n</requestedCWC>\r\n</clientPublish>\r\n"},
        {"Kivmetr without nextFormat", kivmetr,
         L"<clientPublish>\r\n<requestedKivmetr>\r\n<formatNumber>4</formatNumber>\r\n"
         L"<objectValue>1001</objectValue>\r\n<buttonNumber>-1</buttonNumber>\r\n</requestedKivmetr>\r\n"
         L"</clientPublish>\r\n"},
        {"Kivmetr with nextFormat", kivmetrNextFormat,
         L"<clientPublish>\r\n<requestedKivmetr>\r\n<formatNumber>4</formatNumber>\r\n"
         L"<objectValue>1001</objectValue>\r\n<buttonNumber>-1</buttonNumber>\r\n<nextFormat>false</nextFormat>\r\n"
         L"<exitFunction>true</exitFunction>\r\n</requestedKivmetr>\r\n</clientPublish>\r\n"},
        {"every other request", everything,
         L"<clientPublish>\r\n<agentEntity>sip:7001@cc</agentEntity>\r\n<nativeEntity/>\r\n<requestedAutoIn/>\r\n"
         L"<requestedManIn>m</requestedManIn>\r\n<requestedAfterCall/>\r\n"
         L"<requestedOverride>\r\n<overrideState>true</overrideState>\r\n</requestedOverride>\r\n"
         L"<requestedQStats>\r\n<objectSkill>12</objectSkill>\r\n<buttonNumber>-1</buttonNumber>\r\n"
         L"</requestedQStats>\r\n<requestedSupAssist>\r\n<dialogID>d1</dialogID>\r\n</requestedSupAssist>\r\n"
         L"<requestedSO>\r\n<soType>listen</soType>\r\n<soEntity/>\r\n<location>-1</location>\r\n<mode/>\r\n"
         L"</requestedSO>\r\n<requestedEndSO/>\r\n<requestedEndCoach>c</requestedEndCoach>\r\n"
         L"</clientPublish>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStringW(c.golden), Written(c.publish)) << c.what;
}

// The input mixes upper, lower and capitalised names; the output always uses the writer's own
// spelling. Unknown elements are dropped, so reading and writing normalises a document and does
// not preserve it exactly.
TEST(ClientPublishTest, ReadsAnyCaseAndWritesTheSameRequestsBack)
{
    const CClientPublish publish =
        Read(L"<clientpublish><AGENTENTITY>sip:7001@cc</AGENTENTITY><RequestedAux><REASONCODE>5</REASONCODE>"
             L"</RequestedAux><RequestedKivmetr><FormatNumber></FormatNumber><ObjectValue>x</ObjectValue>"
             L"<NextFormat>false</NextFormat></RequestedKivmetr><RequestedQStats><ButtonNumber>2</ButtonNumber>"
             L"<ExitFunction>true</ExitFunction></RequestedQStats><RequestedSupAssist><Skill>9</Skill>"
             L"</RequestedSupAssist><RequestedSO><Location>4x</Location></RequestedSO><Unknown>u</Unknown>"
             L"<RequestedEndSO>e</RequestedEndSO></clientpublish>");
    EXPECT_TRUE(publish.agentEntityPresent);
    EXPECT_TRUE(publish.requestedAuxPresent && publish.requestedAux.reasonCodePresent);
    // An empty number element reads as -1, the same value as one that was not sent, so the two
    // look alike when written back.
    EXPECT_EQ(-1, publish.requestedKivmetr.formatNumber);
    EXPECT_TRUE(publish.requestedKivmetr.nextFormatPresent);
    EXPECT_FALSE(publish.requestedKivmetr.exitFunctionPresent);
    EXPECT_FALSE(publish.requestedQStats.objectSkillPresent);
    // The digits before the first other character count, so "4x" gives 4, and the text written
    // below contains the 4 without the "x".
    EXPECT_EQ(4, publish.requestedSO.location);
    EXPECT_FALSE(publish.nativeEntityPresent);

    // buttonNumber, soType, soEntity and mode were not in the input but appear here with their
    // defaults. The optional exitFunction and objectSkill stay out where they were not read.
    EXPECT_EQ(CStringW(L"<clientPublish>\r\n<agentEntity>sip:7001@cc</agentEntity>\r\n"
                       L"<requestedAux>\r\n<reasonCode>5</reasonCode>\r\n</requestedAux>\r\n"
                       L"<requestedKivmetr>\r\n<formatNumber>-1</formatNumber>\r\n<objectValue>x</objectValue>\r\n"
                       L"<buttonNumber>-1</buttonNumber>\r\n<nextFormat>false</nextFormat>\r\n"
                       L"</requestedKivmetr>\r\n<requestedQStats>\r\n<buttonNumber>2</buttonNumber>\r\n"
                       L"<exitFunction>true</exitFunction>\r\n</requestedQStats>\r\n"
                       L"<requestedSupAssist>\r\n<skill>9</skill>\r\n</requestedSupAssist>\r\n"
                       L"<requestedSO>\r\n<soType/>\r\n<soEntity/>\r\n<location>4</location>\r\n<mode/>\r\n"
                       L"</requestedSO>\r\n<requestedEndSO>e</requestedEndSO>\r\n</clientPublish>\r\n"),
              Written(publish));
}

// Compares written texts instead of records: if writing what was read gives the same text, no
// written request was lost or altered on the way.
TEST(ClientPublishTest, AWrittenPartReadsBackIntoTheSameRequests)
{
    CClientPublish original;
    original.requestedAuxPresent = true;
    original.requestedOverridePresent = true;
    original.requestedOverride.overrideState = true;
    original.requestedKivmetrPresent = true;
    original.requestedKivmetr.buttonNumber = 6;
    original.requestedKivmetr.exitFunctionPresent = true;
    // The angle brackets check that the text is escaped when written and restored when read;
    // unescaped, they would look like a child element.
    original.requestedEndCoach = L"<coach>";
    original.requestedEndCoachPresent = true;
    const CStringW first = Written(original);

    SipEvents::CCCInfoEvent info;
    // The written element is placed inside an event document as it stands, so its name must be one
    // that the event reader recognises under the root.
    CStringW document = L"<CCInfoEvent version=\"1\" state=\"partial\">" + first + L"</CCInfoEvent>";
    info.parseXML(document);
    ASSERT_TRUE(info.clientPublishPresent);
    // The aux request was written as an empty element, and reading it must not invent a reason
    // code.
    EXPECT_FALSE(info.clientPublish.requestedAux.reasonCodePresent);
    EXPECT_TRUE(info.clientPublish.requestedOverride.overrideState);
    EXPECT_EQ(CStringW(L"<coach>"), info.clientPublish.requestedEndCoach);
    EXPECT_EQ(first, Written(info.clientPublish));
}

} // namespace
