// The call history as history.xml holds it: read, written back and read
// again.
#include "core/data/HistoryRecords.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <string>

using RecordTesting::Strings;

namespace {

// history.xml as the history manager lays it out: a full entry, then an
// entry with empty blocks that also carries elements only the record's own
// form has (and one element no reader knows).
const wchar_t* const kHistoryFile =
    L"<CallHistoryInformation xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
    L"<callHistoryData>\r\n<callHistoryId>41</callHistoryId>\r\n"
    L"<remoteUsers>\r\n"
    L"<remoteUser>\r\n<name>Smith &amp; &lt;Sons&gt;</name>\r\n<farEndAddress>sip:4711@pbx.example</farEndAddress>\r\n"
    L"<farEndExtension>4711</farEndExtension>\r\n<contactId>12</contactId>\r\n</remoteUser>\r\n"
    L"<remoteUser>\r\n<name>Operator</name>\r\n<farEndAddress>sip:0@pbx.example</farEndAddress>\r\n"
    L"<farEndExtension>0</farEndExtension>\r\n<contactId>-1</contactId>\r\n</remoteUser>\r\n"
    L"</remoteUsers>\r\n"
    L"<startTime>1700000000</startTime>\r\n<duration>95</duration>\r\n<type>voice</type>\r\n"
    L"<incoming>true</incoming>\r\n<missed>false</missed>\r\n"
    L"<lineAppearanceOwner>sip:agent7@pbx.example</lineAppearanceOwner>\r\n"
    L"<properties>\r\n<property>\r\n<name>queue</name>\r\n<value>sales</value>\r\n</property>\r\n</properties>\r\n"
    L"<events>\r\n<event>\r\n<timestamp>1700000010</timestamp>\r\n<context>call</context>\r\n"
    L"<action>transfer</action>\r\n<parameters>\r\n<parameter>first</parameter>\r\n"
    L"<parameter>second</parameter>\r\n<parameter>third</parameter>\r\n</parameters>\r\n</event>\r\n</events>\r\n"
    L"<isPrivacyEnabled>true</isPrivacyEnabled>\r\n</callHistoryData>\r\n"
    L"<callHistoryData>\r\n<callHistoryId>42</callHistoryId>\r\n<remoteUsers/>\r\n"
    L"<startTime>1700000100</startTime>\r\n<duration>0</duration>\r\n<type></type>\r\n"
    L"<incoming>false</incoming>\r\n<missed>true</missed>\r\n<lineAppearanceOwner></lineAppearanceOwner>\r\n"
    L"<properties/>\r\n<events/>\r\n<isPrivacyEnabled>false</isPrivacyEnabled>\r\n"
    L"<entryEnded>true</entryEnded>\r\n<futureField>x</futureField>\r\n"
    L"<redirectData>\r\n<redirectReason>CFB</redirectReason>\r\n<redirectNumber>4712</redirectNumber>\r\n"
    L"</redirectData>\r\n</callHistoryData>\r\n"
    L"<nextSessionId>43</nextSessionId>\r\n"
    L"</CallHistoryInformation>";

// Reads kHistoryFile, checks the full entry and then the bare one field by field, and finally
// looks at the written text. The two entries differ on purpose: what one leaves out, the other
// carries, so defaults and read values are both covered.
TEST(HistoryRecords, HistoryFileReadsWritesBackAndReadsAgainUnchanged)
{
    CCallHistoryInformation history;
    Utils::CSerializationError error;
    // Succeeds although the second entry holds futureField: an unknown element is skipped and does
    // not make the read fail.
    ASSERT_TRUE(history.Deserialize(kHistoryFile, error));
    // Fatal, because the GetAt calls below need both entries to exist.
    ASSERT_EQ(history.callHistoryData.GetCount(), 2u);
    // This element follows the entries in the file, so the right value also shows that reading
    // went on correctly after the unknown element.
    EXPECT_EQ(history.nextSessionId, 43);

    // Refers to the entry inside history, which must therefore stay unchanged while the reference
    // is in use.
    const CCallHistoryData& full = *history.callHistoryData.GetAt(0);
    EXPECT_EQ(full.callHistoryId, 41);
    ASSERT_EQ(full.remoteUsers.GetCount(), 2u);
    const CRemoteUser& smith = *full.remoteUsers.GetAt(0);
    // The entities are decoded on reading: "&amp;" and "&lt;" in the file arrive as plain
    // characters in the record.
    EXPECT_EQ(smith.name, L"Smith & <Sons>");
    EXPECT_EQ(smith.farEndAddress, L"sip:4711@pbx.example");
    EXPECT_EQ(smith.farEndExtension, L"4711");
    EXPECT_EQ(smith.contactId, 12);
    // The file has no such element for this user, so the field stays empty.
    EXPECT_TRUE(smith.contactKey.IsEmpty());
    EXPECT_EQ(full.remoteUsers.GetAt(1)->name, L"Operator");
    EXPECT_EQ(full.startTime, 1700000000);
    EXPECT_EQ(full.duration, 95);
    EXPECT_EQ(full.type, L"voice");
    EXPECT_TRUE(full.incoming);
    EXPECT_FALSE(full.missed);
    EXPECT_TRUE(full.lineAppearanceOwner.IsSet());
    EXPECT_EQ(full.lineAppearanceOwner.Get(), L"sip:agent7@pbx.example");
    ASSERT_EQ(full.properties.GetCount(), 1u);
    EXPECT_EQ(full.properties.GetAt(0)->value, L"sales");
    ASSERT_EQ(full.events.GetCount(), 1u);
    EXPECT_EQ(full.events.GetAt(0)->action, L"transfer");
    // Compares the whole list at once, so the order of the parameters counts as well as their
    // number.
    EXPECT_EQ(Strings(full.events.GetAt(0)->parameters),
              (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_TRUE(full.isPrivacyEnabled);
    // What the file does not carry keeps its default.
    EXPECT_FALSE(full.entryEnded);
    EXPECT_FALSE(full.redirectData.IsSet());
    EXPECT_TRUE(full.instantMsg.IsEmpty());

    const CCallHistoryData& bare = *history.callHistoryData.GetAt(1);
    // The self-closed blocks of this entry read as empty lists, not as errors.
    EXPECT_EQ(bare.remoteUsers.GetCount(), 0u);
    EXPECT_EQ(bare.properties.GetCount(), 0u);
    EXPECT_EQ(bare.events.GetCount(), 0u);
    EXPECT_TRUE(bare.missed);
    // An element that is present but empty still counts as set. Only a missing element leaves an
    // optional field unset, as redirectData in the first entry shows.
    EXPECT_TRUE(bare.lineAppearanceOwner.IsSet());
    EXPECT_TRUE(bare.lineAppearanceOwner.Get().IsEmpty());
    EXPECT_TRUE(bare.entryEnded);
    // Fatal, so that Get is not called on an unset value.
    ASSERT_TRUE(bare.redirectData.IsSet());
    // The file holds the text "CFB" and the record holds its number, 1.
    EXPECT_EQ(bare.redirectData.Get().redirectReason, 1);
    EXPECT_EQ(bare.redirectData.Get().redirectNumber, L"4712");

    // Written back, the document keeps the blocks' forms and the escaping,
    // and reads into the same history.
    const std::wstring written = history.Serialize().GetString();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the document begins with this text. The name must be escaped again here, and line ends
    // must be CR LF.
    EXPECT_EQ(written.rfind(L"<CallHistoryInformation xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
                            L"<callHistoryData>\r\n<callHistoryId>41</callHistoryId>\r\n<remoteUsers>\r\n"
                            L"<remoteUser>\r\n<name>Smith &amp; &lt;Sons&gt;</name>\r\n",
                            0),
              0u);
    // Comes from the second entry: an empty list is written as a self-closed element and is not
    // left out.
    EXPECT_NE(written.find(L"<remoteUsers/>\r\n"), std::wstring::npos);
    EXPECT_NE(written.find(L"<properties/>\r\n<events/>\r\n"), std::wstring::npos);
    EXPECT_NE(written.find(L"<parameters>\r\n<parameter>first</parameter>\r\n<parameter>second</parameter>\r\n"
                           L"<parameter>third</parameter>\r\n</parameters>\r\n"),
              std::wstring::npos);
    // Unknown elements are not kept, so reading a file and writing it back drops them.
    EXPECT_EQ(written.find(L"futureField"), std::wstring::npos);
    RecordTesting::ExpectRoundTrip(history);
}

// Covers a history without entries and one without the next id, both of which must be readable.
TEST(HistoryRecords, EmptyHistoryAndMissingNextId)
{
    CCallHistoryInformation empty;
    ASSERT_TRUE(empty.Deserialize(L"<CallHistoryInformation xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
                                  L"<nextSessionId>0</nextSessionId>\r\n</CallHistoryInformation>"));
    EXPECT_EQ(empty.callHistoryData.GetCount(), 0u);
    EXPECT_EQ(empty.nextSessionId, 0);
    // Compares the complete text. The entries stand directly under the root without a wrapper
    // element, so an empty list leaves no trace, unlike the empty remoteUsers block.
    EXPECT_EQ(std::wstring(empty.Serialize().GetString()),
              RecordTesting::Document(L"CallHistoryInformation", {L"<nextSessionId>0</nextSessionId>"}));

    CCallHistoryInformation noId;
    // Reads without the namespace, without line breaks and with a single field in the entry. The
    // missing nextSessionId is no error and leaves the field at 0.
    ASSERT_TRUE(noId.Deserialize(L"<CallHistoryInformation><callHistoryData><callHistoryId>3</callHistoryId>"
                                 L"</callHistoryData></CallHistoryInformation>"));
    EXPECT_EQ(noId.callHistoryData.GetCount(), 1u);
    EXPECT_EQ(noId.nextSessionId, 0);
}

TEST(HistoryRecords, ListAndVoiceMailHeaderRoundTrip)
{
    CCallHistoryList list;
    CCallHistoryData entry;
    entry.callHistoryId = 5;
    entry.type = L"IM";
    // The angle brackets would break the document if they were written without escaping.
    entry.instantMsg = L"see you <soon>";
    entry.xmppId = L"agent7@chat.example";
    CCallRedirectionData redirect;
    redirect.redirectReason = 10;
    redirect.onFailureKxzRedirected = true;
    // The redirect is filled before it is set, and the entry before it is added, so the test does
    // not depend on later changes reaching the stored record.
    entry.redirectData.Set(redirect);
    list.callHistoryData.Add(entry);
    list.partialListSent = true;
    RecordTesting::ExpectRoundTrip(list);

    CVMMMessageHeader header;
    header.sender = L"4711";
    header.recipients.Add(Utils::CStringW(L"a"));
    // A second recipient makes the round trip cover a repeated element and not just a single one.
    header.recipients.Add(Utils::CStringW(L"b"));
    header.seen = true;
    header.messageParts.Add(Utils::CStringW(L"part1.wav"));
    RecordTesting::ExpectRoundTrip(header);
}

} // namespace
