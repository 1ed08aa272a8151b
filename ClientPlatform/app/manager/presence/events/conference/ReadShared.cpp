// The readers of the parts that several elements hold: executions, URI
// entries, the extended features with their name/value entries, and the
// description extension.
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/ReadHelpers.h"

namespace SipEvents {

using namespace ConferenceRead;

namespace {

// The entries named prefix + entryName (each given entryPrefix) and the
// "unused" number of extended features.
void ReadFeatures(XML::CMarkup& xml, CExtended_features& features, const wchar_t* entryName,
                  const Utils::CStringW& entryPrefix)
{
    // A reference to the features' own prefix, which the caller sets before reading. It matches
    // the entry elements, while entryPrefix matches the name and value inside them.
    const Utils::CStringW& p = features.conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, p, entryName)) {
            ReadAppended(xml, features.data,
                         [&](CName_value_type& entry) { entry.conferenceInfoPrefix = entryPrefix; });
        } else if (IsTag(tag, p, L"unused")) {
            features.unused = xml.GetDataInt();
            features.unusedPresent = true;
        }
    });
}

// The table entry holds pointers to members, and ext.*field picks the member of this object that
// the element fills. Integers and enumerations share the number pointer.
void ReadExtensionField(XML::CMarkup& xml, const CDescriptionExtField& field, CKw_conference_description_ext_type& ext)
{
    switch (field.kind) {
    case CDescriptionExtField::BOOLEAN:
        ext.*field.boolean = xml.GetDataBool();
        break;
    case CDescriptionExtField::INTEGER:
        ext.*field.number = xml.GetDataInt();
        break;
    case CDescriptionExtField::ENUMERATION:
        // With three texts in the vocabulary the second one gives 1; a text outside the list gives
        // -1, and the field still counts as present.
        ext.*field.number = field.vocabulary->Code(xml.GetElemData());
        break;
    case CDescriptionExtField::TEXT:
        ext.*field.text = xml.GetElemData();
        // Leaves before the flag is set: a text field is not tracked as present, and its writer
        // does not ask for a flag.
        return;
    }
    ext.*field.present = true;
}

} // namespace

void CExecution_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, p, L"when")) {
            // The flag tells that the element was there, also when its
            // text is no date.
            Utils::CStringW text = xml.GetElemData();
            when.Parse(text.Trim());
            whenPresent = true;
        } else {
            // The result is not needed, as a child that is neither reason nor by is simply
            // skipped.
            ReadTextChild(xml, tag, p, {{L"reason", &reason}, {L"by", &by}});
        }
    });
}

void CUri_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p, {{L"uri", &uri}, {L"display-text", &displayText}, {L"purpose", &purpose}}))
            return;
        if (IsTag(tag, p, L"modified")) {
            // The nested execution matches its own children by prefix, so it must get one before
            // it is read.
            modified.conferenceInfoPrefix = p;
            ReadInto(xml, modified);
            modifiedPresent = true;
        } else if (tag.Contains(L"kw-passcode-type")) {
            passcodeType = PasscodeTypeFromText(xml.GetElemData());
            passcodeTypePresent = true;
        } else if (tag.Contains(L"conference-password")) {
            // No flag goes with the password; an empty text stands for none, and the writer tests
            // for that.
            conferencePassword = xml.GetElemData();
        }
    });
}

// A name with any number of values: the values are appended in document order, while a repeated
// name replaces the earlier one.
void CName_value_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, p, L"name"))
            name = xml.GetElemData();
        else if (IsTag(tag, p, L"value"))
            values.Add(xml.GetElemData());
    });
}

void CExtended_conference_features::readXML(XML::CMarkup& xml)
{
    // The entries and the name and value elements inside them share one prefix.
    ReadFeatures(xml, *this, L"conference-data", conferenceInfoPrefix);
}

void CExtended_user_features::readXML(XML::CMarkup& xml)
{
    // The user-data elements are matched with the features' prefix, but the name and value inside
    // them with an empty one.
    ReadFeatures(xml, *this, L"user-data", Utils::CStringW());
}

// Looks each child up in the field table and stops at the first match; a child not in the table is
// ignored. The order of the children in the document does not matter.
void CKw_conference_description_ext_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        for (int i = 0; i < kDescriptionExtFieldCount; ++i) {
            if (IsTag(tag, p, kDescriptionExtFields[i].name)) {
                ReadExtensionField(xml, kDescriptionExtFields[i], *this);
                return;
            }
        }
    });
}

} // namespace SipEvents
