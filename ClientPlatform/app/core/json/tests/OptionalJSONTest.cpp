/*
 * Exercises the optional JSON values through gtest, mostly on a contact object that mixes the
 * access modes and holds a list. The tests write it, read it, look members up by kind, and compare
 * and copy it. Expected JSON is given as text and parsed, so key order and spacing do not matter.
 */
#include "core/json/OptionalJSONSerializableBool.h"
#include "core/json/OptionalJSONSerializableObject.h"
#include "core/json/OptionalJSONSerializableString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Utils;

namespace {

// A parse error is reported with the parser's message but does not end the test, as EXPECT_TRUE
// carries on.
Json::Value Parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
    return value;
}

// Takes the length from the string, so a comparison covers all its bytes and not just those before
// a zero.
std::string Text(const CStringA& s)
{
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// A contact with a name, a read-only id, a write-only secret flag, a flag
// written as text and a list of phone objects.
std::shared_ptr<COptionalJSONSerializableObject> MakeContact()
{
    auto contact = std::make_shared<COptionalJSONSerializableObject>();
    contact->AddString("name");
    contact->AddString("id", JSON_ACCESS_READ_ONLY);
    contact->AddBool("hidden", JSON_ACCESS_WRITE_ONLY);
    contact->AddBool("busy", JSON_ACCESS_READ_WRITE, true);
    // Runs once for each array entry read or element copied, so no two entries share a phone
    // object.
    contact->AddVector("phones", [] {
        auto phone = std::make_shared<COptionalJSONSerializableObject>();
        phone->AddString("number");
        return phone;
    });
    return contact;
}

} // namespace

TEST(OptionalJSON, ObjectWritesPresentMembersByAccess)
{
    auto contact = MakeContact();
    Json::Value out;
    contact->ToJSON(out);
    EXPECT_TRUE(out.isNull()) << "nothing present";

    // The escaped bytes are the UTF-8 form of the ë in the expected JSON below.
    contact->SetString("name", "Zo\xC3\xAB");
    // Set but read-only, so "id" must be missing from the expected JSON.
    contact->SetString("id", "7");
    contact->SetBool("hidden", true);
    // False is a present value: "busy" must appear, and as the text "false" because it was added
    // with asText.
    contact->SetBool("busy", false);
    auto phone = std::make_shared<COptionalJSONSerializableObject>();
    phone->AddString("number");
    phone->SetString("number", "+4930");
    // Nothing is set in this phone, so it writes null and the list shows one entry for two
    // elements.
    auto absent = std::make_shared<COptionalJSONSerializableObject>();
    absent->AddString("number");
    contact->SetVector("phones", {phone, absent});

    contact->ToJSON(out);
    EXPECT_EQ(out, Parse(R"({"name":"Zoë","hidden":true,"busy":"false","phones":[{"number":"+4930"}]})"))
        << out.toStyledString();
    // Parsing the indented text again must give the same value as the direct conversion.
    EXPECT_EQ(Parse(Text(contact->ToJSONText()).c_str()), out);
}

TEST(OptionalJSON, ObjectReadsByAccessAndKind)
{
    auto contact = MakeContact();
    contact->SetString("name", "old");
    // Each member meets a different case: "name" gets the wrong kind, "hidden" is write-only,
    // "busy" is text in capitals, and "other" has no member to go to.
    contact->FromJSON(Parse(R"({"id":"9","hidden":true,"busy":"TRUE","name":5,
                               "phones":[{"number":"1"},{"number":2},{}],"other":1})"));
    CStringA text;
    // Starts as true so that the failed read of "hidden" below can be seen to reset it to false.
    bool flag = true;
    EXPECT_TRUE(contact->GetString("name", text));
    EXPECT_EQ(Text(text), "old") << "a number does not replace a string";
    EXPECT_TRUE(contact->GetString("id", text));
    EXPECT_EQ(Text(text), "9");
    EXPECT_FALSE(contact->GetBool("hidden", flag)) << "write-only members are not read";
    EXPECT_FALSE(flag);
    EXPECT_TRUE(contact->GetBool("busy", flag));
    EXPECT_TRUE(flag);

    COptionalJSONSerializableVector::Elements phones;
    ASSERT_TRUE(contact->GetVector("phones", phones));
    ASSERT_EQ(phones.size(), 3u);
    auto first = std::static_pointer_cast<COptionalJSONSerializableObject>(phones[0]);
    EXPECT_TRUE(first->GetString("number", text));
    EXPECT_EQ(Text(text), "1");
    // The number 2 is no string, so the element exists with its member still absent.
    EXPECT_FALSE(phones[1]->IsSet());

    // Anything that is not an object leaves the members as they were.
    for (const char* doc : {"null", "[1,2]", "\"text\"", "3"})
        contact->FromJSON(Parse(doc));
    // Each of those documents reaches the members as null, which does not clear them.
    EXPECT_TRUE(contact->GetString("name", text));
    EXPECT_EQ(Text(text), "old");
}

TEST(OptionalJSON, BoolAcceptsBooleansAndTexts)
{
    struct Case {
        const char* json;
        bool set, value;
    };
    // Case does not matter for the two words, but "yes" and the number 1 are refused. A refused
    // value stays absent and reads as false.
    for (const Case& c : {Case{"true", true, true}, Case{"\"False\"", true, false}, Case{"\"TRUE\"", true, true},
                          Case{"\"yes\"", false, false}, Case{"1", false, false}, Case{"null", false, false}}) {
        // A new value for each case, since a refused input would otherwise leave the previous
        // case's result in place.
        COptionalJSONSerializableBool b;
        b.FromJSON(Parse(c.json));
        EXPECT_EQ(b.IsSet(), c.set) << c.json;
        EXPECT_EQ(b.GetValue(), c.value) << c.json;
    }
}

TEST(OptionalJSON, MembersAddedGetAndSetOnlyByKind)
{
    COptionalJSONSerializableObject o;
    EXPECT_FALSE(o.AddString(""));
    EXPECT_FALSE(o.AddBool(nullptr));
    EXPECT_FALSE(o.AddObject("child", nullptr));
    // The nullptr becomes an empty std::function, which AddVector refuses.
    EXPECT_FALSE(o.AddVector("list", nullptr));
    EXPECT_FALSE(o.SetString("", "x"));
    // The refused AddVector left no member called "list", so there is nothing to set.
    EXPECT_FALSE(o.SetVector("list", {}));

    ASSERT_TRUE(o.AddString("s"));
    auto child = std::make_shared<COptionalJSONSerializableObject>();
    child->AddBool("b");
    ASSERT_TRUE(o.AddObject("child", child));
    EXPECT_FALSE(o.SetBool("s", true)) << "wrong kind";
    EXPECT_FALSE(o.SetString("child", "x")) << "wrong kind";
    CStringA text;
    EXPECT_FALSE(o.GetString("child", text));
    // Having members is not enough: "s" has no value and neither does the child's "b".
    EXPECT_FALSE(o.IsSet());

    // The very object that was added comes back, not a copy.
    EXPECT_EQ(o.GetObject("child"), child);
    EXPECT_NE(o.GetObject("s"), nullptr) << "another kind gives a new empty object";
    EXPECT_FALSE(o.GetObject("missing")->IsSet());

    // Set through the test's own pointer, which works because the parent shares the child.
    child->SetBool("b", true);
    EXPECT_TRUE(o.IsSet()) << "a present member of a member object";
    ASSERT_TRUE(o.SetObject("child", nullptr));
    EXPECT_FALSE(child->IsSet()) << "an empty pointer clears the member";
    auto other = std::make_shared<COptionalJSONSerializableObject>();
    // From here on the parent holds the other object and no longer refers to the first child.
    ASSERT_TRUE(o.SetObject("child", other));
    EXPECT_EQ(o.GetObject("child"), other);
}

TEST(OptionalJSON, EqualsAndCopyFrom)
{
    auto a = MakeContact();
    auto b = MakeContact();
    // Two contacts with the same names and nothing set are equal.
    EXPECT_TRUE(a->Equals(*b));
    // "busy" takes a JSON boolean here, although it is written as text.
    a->FromJSON(Parse(R"({"name":"n","busy":true,"phones":[{"number":"1"}]})"));
    EXPECT_FALSE(a->Equals(*b));
    b->CopyFrom(*a);
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_TRUE(b->Equals(*a));

    // The copy is deep: changing the copy's list element leaves the source alone.
    COptionalJSONSerializableVector::Elements phones;
    ASSERT_TRUE(b->GetVector("phones", phones));
    // The list was copied out of b but its elements are b's own, so this changes b.
    std::static_pointer_cast<COptionalJSONSerializableObject>(phones[0])->SetString("number", "2");
    EXPECT_FALSE(a->Equals(*b));

    COptionalJSONSerializableString s;
    // The string asks whether the other value is a string, and an object answers no.
    s.CopyFrom(*a);  // another kind: unchanged
    EXPECT_FALSE(s.IsSet());
    EXPECT_FALSE(s.Equals(*a));
    b->Clear();
    EXPECT_FALSE(b->IsSet());
}
