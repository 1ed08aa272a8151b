// The document operations, the read rules and the required-element check
// shared by every record and message.
#include "core/data/AgentRecords.h"
#include "core/data/FeatureRecords.h"
#include "core/data/LineAppearance.h"
#include "core/data/LogRedaction.h"
#include "core/data/MediaInformation.h"
#include "core/data/RequiredCheck.h"
#include "core/data/Serializable.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RecordTesting::Strings;

namespace {

// Starts with a space so that it can be placed straight after an element name, as in L"<Empty" +
// kSerializableNs + L"/>".
const std::wstring kSerializableNs = L" xmlns=\"http://www.qelto.com/endpointAPI\"";

// Records that exercise the nested forms of the check: "inner" with a
// required "x" of its own.
class CInner : public Data::CFieldSerializable<CInner> {
public:
    CInner() : CFieldSerializable(L"Inner") {}
    // The default differs from 0, so an untouched field shows up as <x>-1</x> in the written text.
    int32_t x = -1;
    // The single list of fields behind reading, writing and comparing: the caller passes a
    // different F for each job. A member left out here would be neither read, written nor
    // compared.
    template <class F>
    void Fields(F& f)
    {
        f.Field(L"x", x);
    }
    // Expects the markup to be already inside this record's element, so that "x" is looked for
    // among its children.
    bool ValidateRequiredElements(XML::CMarkup& m, Utils::CSerializationError& e) override
    {
        return Data::CRequiredCheck(m, e).Names({L"x"}).Run();
    }
};

class COuter : public Data::CFieldSerializable<COuter> {
public:
    COuter() : CFieldSerializable(L"Outer") {}
    CInner single;
    Utils::CArray<CInner> wrapped;
    template <class F>
    void Fields(F& f)
    {
        f.Field(L"single", single);
        // The first name is the element around the list and the second the element of one entry:
        // <wrapper><item/><item/></wrapper> gives two entries.
        f.List(L"wrapper", L"item", wrapped);
    }
    bool ValidateRequiredElements(XML::CMarkup& m, Utils::CSerializationError& e) override
    {
        // The two forms differ after a failure: Each leaves "single" on error.path, while InEachIn
        // takes its names off again. NestedValidationPaths relies on both.
        return Data::CRequiredCheck(m, e).Each(L"single", single).InEachIn(L"wrapper", L"item", wrapped).Run();
    }
};

// The unsigned forms.
class CNumbers : public Data::CFieldSerializable<CNumbers> {
public:
    CNumbers() : CFieldSerializable(L"Numbers") {}
    uint32_t id = 0;
    uint8_t octet = 0;
    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"octet", octet);
    }
};

// More fields than a comparison keeps addresses of in place.
class CManyFields : public Data::CFieldSerializable<CManyFields> {
public:
    // Must stay above 32, because EqualityCoversEveryField changes the entries at 31, 32 and
    // kCount - 1.
    static constexpr int kCount = 40;
    CManyFields() : CFieldSerializable(L"Many") {}
    int32_t values[kCount] = {};
    template <class F>
    void Fields(F& f)
    {
        // The loop variable has to be a reference. With a copy, a visitor would get a local
        // variable instead of the member, and values read would be lost.
        for (int32_t& value : values)
            f.Field(L"value", value);
    }
};

// A check that fails without reporting anything.
class CSilentFailure : public Utils::CSerializable {
public:
    CSilentFailure() : CSerializable(L"Silent") {}
    // Leaves the error object untouched on purpose, so that any code seen afterwards must come
    // from Deserialize itself.
    bool ValidateRequiredElements(XML::CMarkup&, Utils::CSerializationError&) override { return false; }
};

} // namespace

TEST(Serializable, DocumentLayout)
{
    // A record without fields is written as a self-closing root, still followed by a line break.
    EXPECT_EQ(std::wstring(Utils::CSerializable(L"Empty").Serialize().GetString()), L"<Empty" + kSerializableNs + L"/>\r\n");

    CSkill skill;
    skill.id = 7;
    skill.loggedIn = true;
    EXPECT_EQ(std::wstring(skill.Serialize().GetString()),
              L"<Skill" + kSerializableNs + L">\r\n<id>7</id>\r\n<loggedIn>true</loggedIn>\r\n</Skill>\r\n");

    CFacParameter fac;
    // Contains the three characters that have to be escaped in element text. The value member
    // stays unset and is written as an empty element, not left out.
    fac.name = L"a<b & c>";
    EXPECT_EQ(std::wstring(fac.Serialize().GetString()),
              L"<FacParameter" + kSerializableNs + L">\r\n<facName>a&lt;b &amp; c&gt;</facName>\r\n<facValue/>\r\n</FacParameter>\r\n");
}

// A record class's element name is one string shared by its objects and
// their copies; a name set on an object is its own, and copies take it.
TEST(Serializable, RecordsShareTheirClassName)
{
    CInner first;
    const CInner second;
    CInner copy(second);
    // GetElementName returns a reference, so equal addresses prove that the string itself is
    // shared and not merely equal in text.
    EXPECT_EQ(&first.GetElementName(), &second.GetElementName());
    EXPECT_EQ(&copy.GetElementName(), &second.GetElementName());

    first.SetElementName(L"Renamed");
    EXPECT_NE(&first.GetElementName(), &second.GetElementName());
    // Both objects still hold x = -1, so the name alone makes them unequal.
    EXPECT_FALSE(first == second);
    CInner renamed(first);
    EXPECT_EQ(renamed.GetElementName(), L"Renamed");
    // The copy has the same text but its own string, so renaming one later cannot change the
    // other.
    EXPECT_NE(&renamed.GetElementName(), &first.GetElementName());
    copy = first;
    // Renaming the source after the assignment shows that the copy took the name as it was then:
    // it still reads "Renamed".
    first.SetElementName(L"Again");
    EXPECT_EQ(copy.GetElementName(), L"Renamed");
    EXPECT_EQ(std::wstring(copy.Serialize().GetString()),
              L"<Renamed" + kSerializableNs + L">\r\n<x>-1</x>\r\n</Renamed>\r\n");
    // Assigning from an object with the class name drops the copy's own name and returns it to the
    // shared string.
    copy = second;
    EXPECT_EQ(&copy.GetElementName(), &second.GetElementName());
    EXPECT_TRUE(copy == second);
}

TEST(Serializable, NoRootElement)
{
    for (const wchar_t* text : {L"", L"just text", L"<!-- nothing -->"}) {
        CSkill skill;
        Utils::CSerializationError error;
        // A path set by the caller before the call; it must reappear in errorPath even though no
        // element was ever entered.
        error.path.Add(Utils::CStringW(L"outer"));
        EXPECT_FALSE(skill.Deserialize(Utils::CStringW(text), error));
        // Code 1 stands apart from the 2 of a missing element, and the text stays empty because
        // there is no element to name.
        EXPECT_EQ(error.code, 1);
        EXPECT_TRUE(error.text.IsEmpty());
        EXPECT_EQ(Strings(error.errorPath), std::vector<std::wstring>{L"outer"});
        // The overload without an error object fails on a missing root as well.
        EXPECT_FALSE(skill.Deserialize(Utils::CStringW(text)));
        // Neither failed call touched the record: id still has its default.
        EXPECT_EQ(skill.id, -1);
    }
}

TEST(Serializable, ReadRules)
{
    // Any root, tags in any case, unknown children skipped, a repeated
    // scalar keeps its last value, empty int reads -1, only "true" is true.
    CAgentQStatsButtonInfo info;
    // Set beforehand to show that an empty element overwrites the old value with -1 instead of
    // leaving the 5 in place.
    info.queuedCalls = 5;
    // Traced: " 12abc" skips the blank and stops at the letter, giving 12; buttonnumber reads 3
    // and then 4, so 4 stays; "TRUE" is not the exact text "true", so it reads false. All required
    // elements are present in some letter case, so the call succeeds.
    ASSERT_TRUE(info.Deserialize(Utils::CStringW(
        L"<Other><OBJECTSKILL> 12abc</OBJECTSKILL><unknown>1</unknown><buttonnumber>3</buttonnumber>"
        L"<ButtonNumber>4</ButtonNumber><queuedCalls/><thresholdQC>TRUE</thresholdQC>"
        L"<thresholdQT>true</thresholdQT><skillName><![CDATA[a<b]]></skillName>"
        L"<oldestQTime> 1:05 </oldestQTime></Other>")));
    EXPECT_EQ(info.objectSkill, 12);
    EXPECT_EQ(info.buttonNumber, 4);
    EXPECT_EQ(info.queuedCalls, -1);
    EXPECT_FALSE(info.thresholdQC);
    EXPECT_TRUE(info.thresholdQT);
    EXPECT_EQ(info.skillName, L"a<b");
    // Strings keep their surrounding blanks, unlike the numbers above.
    EXPECT_EQ(info.oldestQTime, L" 1:05 ");
    // The root was <Other>, but reading does not change the record's own element name.
    EXPECT_EQ(info.GetElementName(), L"AgentQStatsButtonInfo");

    // Lists are appended to; enumeration texts outside the table read -1;
    // optional members are marked present even when empty.
    CLineAppearance line;
    // An entry present before the read, to show that reading does not empty the list first.
    line.availableFeatures.Add(Utils::CStringW(L"kept"));
    ASSERT_TRUE(line.Deserialize(Utils::CStringW(
        L"<LineAppearance><state>Ringing</state><owner/><availableFeatures><feature>a</feature>"
        L"<other>x</other><FEATURE>b</FEATURE></availableFeatures>"
        L"<midCallOptions><option>hold</option><option>bogus</option></midCallOptions></LineAppearance>")));
    EXPECT_EQ(line.state, -1);
    EXPECT_TRUE(line.owner.IsSet());
    EXPECT_FALSE(line.label.IsSet());
    // The <other> child is skipped while <FEATURE> matches, so the order is the old entry followed
    // by the document's own.
    EXPECT_EQ(Strings(line.availableFeatures), (std::vector<std::wstring>{L"kept", L"a", L"b"}));
    // An unknown option still takes a place in the list, so positions match the document. The
    // count is asserted because GetAt is dereferenced next.
    ASSERT_EQ(line.midCallOptions.GetCount(), 2u);
    EXPECT_EQ(*line.midCallOptions.GetAt(0), 2);
    EXPECT_EQ(*line.midCallOptions.GetAt(1), -1);
}

TEST(Serializable, UnsignedForms)
{
    CNumbers numbers;
    // The largest values of both types; written through a signed type of the same width they would
    // come out as -1.
    numbers.id = 4294967295u;
    numbers.octet = 255;
    EXPECT_NE(std::wstring(numbers.Serialize().GetString()).find(L"<id>4294967295</id>\r\n<octet>255</octet>"),
              std::wstring::npos);
    CNumbers back;
    ASSERT_TRUE(back.Deserialize(numbers.Serialize()));
    EXPECT_TRUE(back.IsEqual(numbers));

    // 2147483648 is one more than a signed 32-bit value can hold, and 99999999999 is cut to the
    // maximum. "-1" wraps round to 4294967295, and an empty element gives that same value because
    // it reads as -1. "12x" stops at the letter.
    const std::pair<const wchar_t*, uint32_t> ids[] = {
        {L"<n><id>2147483648</id></n>", 2147483648u}, {L"<n><id> +99999999999</id></n>", 4294967295u},
        {L"<n><id>-1</id></n>", 4294967295u},          {L"<n><id/></n>", 4294967295u},
        {L"<n><id>12x</id></n>", 12u},
    };
    for (const auto& c : ids) {
        CNumbers n;
        ASSERT_TRUE(n.Deserialize(Utils::CStringW(c.first)));
        // The message prints the length of the text, which differs for every row (26, 29, 18, 12
        // and 19) and so identifies the one that failed.
        EXPECT_EQ(n.id, c.second) << std::wstring(c.first).size();
    }
    CNumbers octet;
    ASSERT_TRUE(octet.Deserialize(Utils::CStringW(L"<n><octet>300</octet></n>")));
    // The small type is not cut to its maximum as id is: only the low eight bits remain, and 300 -
    // 256 = 44.
    EXPECT_EQ(octet.octet, 44);
}

// Equality covers every listed field, the first as well as those past the
// ones a comparison keeps in place.
TEST(Serializable, EqualityCoversEveryField)
{
    const CManyFields same;
    EXPECT_TRUE(CManyFields().IsEqual(same));
    for (const int changed : {0, 31, 32, CManyFields::kCount - 1}) {
        CManyFields other;
        other.values[changed] = 1;
        EXPECT_FALSE(other.IsEqual(same)) << changed;
        // Compared in both directions, so the result cannot depend on which object holds the
        // changed field.
        EXPECT_FALSE(same.IsEqual(other)) << changed;
    }
}

TEST(Serializable, NestedRecordIsReadInPlace)
{
    Msg::CMediaFormat format;
    // The second audioFormat carries only channels. It is read into the record the first one
    // filled, so sampleRate keeps 8000; a fresh record for each element would have lost it.
    ASSERT_TRUE(format.Deserialize(Utils::CStringW(
        L"<MediaFormat><audioFormat><sampleRate>8000</sampleRate></audioFormat>"
        L"<audioFormat><channels>1</channels></audioFormat></MediaFormat>")));
    EXPECT_TRUE(format.audioFormat.IsSet());
    EXPECT_EQ(format.audioFormat.Get().sampleRate, 8000);
    EXPECT_EQ(format.audioFormat.Get().channels, 1);
    EXPECT_FALSE(format.videoFormat.IsSet());
}

TEST(Serializable, CheckRequiredElements)
{
    XML::CMarkup markup;
    ASSERT_TRUE(markup.SetDoc(L"<r><ALPHA/><deep><beta>1</beta></deep><Gamma>x</Gamma></r>"));
    // FindElem moves to the root and IntoElem steps inside it, so the check that follows searches
    // the root's children.
    ASSERT_TRUE(markup.FindElem());
    ASSERT_TRUE(markup.IntoElem());
    Utils::CArray<Utils::CStringW> names;
    for (const wchar_t* n : {L"alpha", L"gAMMA"})
        names.Add(Utils::CStringW(n));
    // Filled beforehand to show that a successful check clears the output and leaves no old name
    // behind.
    Utils::CStringW missing(L"stale");
    EXPECT_TRUE(Utils::CSerializable::CheckRequiredElements(markup, names, missing));
    EXPECT_TRUE(missing.IsEmpty());
    // "beta" does occur, but inside <deep>, and only direct children count. "delta" is missing
    // too; Beta is reported because it comes first in the list, and in the list's spelling.
    names.Add(Utils::CStringW(L"Beta"));
    names.Add(Utils::CStringW(L"delta"));
    EXPECT_FALSE(Utils::CSerializable::CheckRequiredElements(markup, names, missing));
    EXPECT_EQ(missing, L"Beta");
}

TEST(Serializable, RequiredElementMissing)
{
    // The fields present are read; the first missing name is reported as
    // the record lists it, with the caller's path.
    CFeature feature;
    Utils::CSerializationError error;
    error.path.Add(Utils::CStringW(L"top"));
    EXPECT_FALSE(feature.Deserialize(Utils::CStringW(L"<Feature><fnu>aux-work</fnu></Feature>"), error));
    // The check runs after the fields are read and undoes nothing, so a caller that gets false can
    // still find a partly filled record.
    EXPECT_EQ(feature.fnu, L"aux-work");
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.text, L"createsSession");
    EXPECT_EQ(Strings(error.errorPath), std::vector<std::wstring>{L"top"});

    Utils::CSerializationError ok;
    // An empty element is enough to satisfy the check, which asks for presence and not for a
    // value.
    EXPECT_TRUE(feature.Deserialize(Utils::CStringW(L"<x><CREATESSESSION/></x>"), ok));
    EXPECT_EQ(ok.code, 0);
}

TEST(Serializable, NestedValidationPaths)
{
    struct SCase {
        const wchar_t* document;
        const wchar_t* missing;
        // The path as it was recorded at the moment of failure.
        std::vector<std::wstring> errorPath;
        // The working path after Deserialize has returned; it can be shorter than errorPath when
        // the check has left its elements again.
        std::vector<std::wstring> pathAfter;
    };
    const SCase cases[] = {
        // Every media format entry is checked inside each "mediaFormats"
        // element; the element is left again after the failure.
        {L"<m><localRtpPort/><remoteRtpPort/><remoteRTCPPort/><mediaMaxBitRate/>"
         L"<MediaFormats><payloadType>0</payloadType></MediaFormats></m>",
         L"maxBitRate", {L"MediaFormats"}, {}},
        // A member checked with "each" keeps its element on the path.
        {L"<o><single><y/></single></o>", L"x", {L"single"}, {L"single"}},
        // Two levels: wrapper, then item.
        {L"<o><single><x/></single><wrapper><item><x/></item><item/></wrapper></o>",
         L"x", {L"wrapper", L"item"}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.document).c_str());
        Utils::CSerializationError error;
        const Utils::CStringW document(c.document);
        bool read = false;
        // The root name selects the record class here: <m> documents go to CMediaInformation and
        // all others to COuter.
        if (document.StartsWith(L"<m>")) {
            CMediaInformation info;
            read = info.Deserialize(document, error);
            // The entry that failed the check was still added to the list.
            EXPECT_EQ(info.mediaFormats.GetCount(), 1u);
        } else {
            COuter outer;
            read = outer.Deserialize(document, error);
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(error.code, 2);
        EXPECT_EQ(error.text, c.missing);
        EXPECT_EQ(Strings(error.errorPath), c.errorPath);
        EXPECT_EQ(Strings(error.path), c.pathAfter);
    }

    COuter outer;
    Utils::CSerializationError error;
    // Both items have their "x", once as <x> and once as <X>, so the check passes and every
    // element entered has been left again.
    EXPECT_TRUE(outer.Deserialize(
        Utils::CStringW(L"<o><single><x/></single><wrapper><item><x>1</x></item><item><X/></item></wrapper></o>"),
        error));
    EXPECT_EQ(outer.wrapped.GetCount(), 2u);
    EXPECT_TRUE(error.path.GetCount() == 0);

    // Each item is checked on its own, also one the list holds no entry for.
    XML::CMarkup markup;
    ASSERT_TRUE(markup.SetDoc(L"<o><wrapper><item><x/></item><item/></wrapper></o>"));
    ASSERT_TRUE(markup.FindElem());
    ASSERT_TRUE(markup.IntoElem());
    // Nothing was read into this object, so its wrapped list is empty, yet the second item is
    // still found to lack "x". The check follows the items in the document, not the entries in the
    // list.
    COuter unread;
    Utils::CSerializationError unreadError;
    EXPECT_FALSE(unread.ValidateRequiredElements(markup, unreadError));
    EXPECT_EQ(unreadError.text, L"x");
    EXPECT_EQ(Strings(unreadError.errorPath), (std::vector<std::wstring>{L"wrapper", L"item"}));
}

TEST(Serializable, FailedCheckAlwaysCarriesACode)
{
    CSilentFailure record;
    Utils::CSerializationError error;
    EXPECT_FALSE(record.Deserialize(Utils::CStringW(L"<Silent/>"), error));
    // Deserialize supplies the missing-element code when a check fails without setting one, so a
    // caller never sees false together with code 0.
    EXPECT_EQ(error.code, 2);
    // Without an error object the same document gives true, so a caller that depends on the
    // required-element check has to pass one.
    EXPECT_TRUE(record.Deserialize(Utils::CStringW(L"<Silent/>")));
}

TEST(Serializable, LogFormMasksSecrets)
{
    // Covers plain text, escaped text, a CDATA section, an empty element and a nested one. The
    // mask is four asterisks whatever the length, and a CDATA section is replaced together with
    // its markers. The empty userPassword stays as it is, and userName is not masked.
    const Utils::CStringW document(
        L"<Login xmlns=\"x\">\r\n<userName>alice</userName>\r\n<password>s3cr&amp;t</password>\r\n"
        L"<HA1Password>abcdef</HA1Password>\r\n<myPrivateKey><![CDATA[-----BEGIN KEY-----]]></myPrivateKey>\r\n"
        L"<userPassword/>\r\n<key><encodedMasterKey>QUJD</encodedMasterKey></key>\r\n</Login>\r\n");
    EXPECT_EQ(std::wstring(Utils::RedactXmlForLog(document).GetString()),
              L"<Login xmlns=\"x\">\r\n<userName>alice</userName>\r\n<password>****</password>\r\n"
              L"<HA1Password>****</HA1Password>\r\n<myPrivateKey>****</myPrivateKey>\r\n"
              L"<userPassword/>\r\n<key><encodedMasterKey>****</encodedMasterKey></key>\r\n</Login>\r\n");

    CCryptoKey key;
    key.encodedMasterKey = L"c2VjcmV0";
    key.encodedMasterSalt = L"c2FsdA==";
    // SerializeForLog masks both members, while Serialize, checked last, must still write the real
    // key because its output is the document itself.
    const std::wstring logged = key.SerializeForLog().GetString();
    EXPECT_EQ(logged.find(L"c2VjcmV0"), std::wstring::npos);
    EXPECT_EQ(logged.find(L"c2FsdA=="), std::wstring::npos);
    EXPECT_NE(std::wstring(key.Serialize().GetString()).find(L"c2VjcmV0"), std::wstring::npos);
}
