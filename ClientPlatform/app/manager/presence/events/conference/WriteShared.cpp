// The writers of the parts that several elements hold: executions, URI
// entries, the extended features with their name/value entries, and the
// description extension.
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/WriteHelpers.h"

namespace SipEvents {

using namespace ConferenceWrite;

namespace {

// Adds q + elementName at the current level with one q + entryName element
// per entry and the "unused" number, and returns to that level.
void WriteFeatures(XML::CMarkup& xml, CExtended_features& features, const wchar_t* elementName,
                   const wchar_t* entryName)
{
    // This one prefix names the features element, its entries and their contents: with "x:" the
    // result is x:conference-data holding x:name and x:value.
    const Utils::CStringW& q = features.conferenceInfoPrefix;
    if (!AddInto(xml, q + elementName))
        return;
    for (unsigned i = 0; i < features.data.GetCount(); ++i) {
        CName_value_type& entry = *features.data.GetAt(static_cast<int>(i));
        // Replaces whatever prefix the entry had from reading, because the entry's writer builds
        // its element names from it.
        entry.conferenceInfoPrefix = q;
        WriteInto(xml, q + entryName, entry);
    }
    if (features.unusedPresent)
        xml.AddElemInt((q + L"unused").GetString(), features.unused);
    // Reached only after AddInto has succeeded, so each step in is matched by one step out.
    xml.OutOfElem();
}

void WriteExtensionField(XML::CMarkup& xml, const Utils::CStringW& name, const CDescriptionExtField& field,
                         const CKw_conference_description_ext_type& ext)
{
    // Texts have no flag to test, so the element is added even when the text is empty.
    if (field.kind == CDescriptionExtField::TEXT) {
        xml.AddElem(name.GetString(), (ext.*field.text).GetString());
        return;
    }
    // A field that was neither read nor set leaves no element, which keeps false and zero distinct
    // from not given.
    if (!(ext.*field.present))
        return;
    switch (field.kind) {
    case CDescriptionExtField::BOOLEAN:
        xml.AddElemBool(name.GetString(), ext.*field.boolean);
        break;
    case CDescriptionExtField::INTEGER:
        xml.AddElemInt(name.GetString(), ext.*field.number);
        break;
    // Texts have returned above, so enumerations arrive here. A code outside the vocabulary, such
    // as the -1 of an unknown text, is written as an empty element.
    default:
        xml.AddElem(name.GetString(), field.vocabulary->Text(ext.*field.number).GetString());
        break;
    }
}

} // namespace

// The time depends on its flag, while reason and by are added even when empty.
void CExecution_type::writeXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    // The time is formatted in UTC to whole seconds; the Z in the pattern is literal text that
    // marks it as UTC.
    if (whenPresent)
        xml.AddElem((p + L"when").GetString(), when.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ").GetString());
    xml.AddElem((p + L"reason").GetString(), reason.GetString());
    xml.AddElem((p + L"by").GetString(), by.GetString());
}

// Uses three prefixes: the standard one, descriptionExtPrefix for the pass-code type and
// xconPrefix for the password. They must be set before the call, as list writers that use
// KeepPrefixes do not supply them.
void CUri_type::writeXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    xml.AddElem((p + L"uri").GetString(), uri.GetString());
    xml.AddElem((p + L"display-text").GetString(), displayText.GetString());
    xml.AddElem((p + L"purpose").GetString(), purpose.GetString());
    if (modifiedPresent) {
        modified.conferenceInfoPrefix = p;
        WriteInto(xml, p + L"modified", modified);
    }
    if (passcodeTypePresent)
        xml.AddElem((descriptionExtPrefix + L"kw-passcode-type").GetString(),
                    PasscodeTypeToText(passcodeType).GetString());
    // An empty password means none, so no element is added for it.
    if (!conferencePassword.IsEmpty())
        xml.AddElem((xconPrefix + L"conference-password").GetString(), conferencePassword.GetString());
}

void CName_value_type::writeXML(XML::CMarkup& xml)
{
    const Utils::CStringW& r = conferenceInfoPrefix;
    xml.AddElem((r + L"name").GetString(), name.GetString());
    // Each value gets an element of its own, in list order, which is how the reader collects them.
    for (unsigned i = 0; i < values.GetCount(); ++i)
        xml.AddElem((r + L"value").GetString(), values.GetAt(static_cast<int>(i))->GetString());
}

// Unlike the other writers, this one adds its own element. Callers therefore call it at the
// parent's level and not through WriteInto, which would wrap it in a second element.
void CExtended_conference_features::writeXML(XML::CMarkup& xml)
{
    WriteFeatures(xml, *this, L"extended-conference-features", L"conference-data");
}

void CExtended_user_features::writeXML(XML::CMarkup& xml)
{
    WriteFeatures(xml, *this, L"extended-user-features", L"user-data");
}

// Called inside the extension element. The fields come out in table order, whatever order they
// were read in.
void CKw_conference_description_ext_type::writeXML(XML::CMarkup& xml)
{
    for (int i = 0; i < kDescriptionExtFieldCount; ++i)
        WriteExtensionField(xml, conferenceInfoPrefix + kDescriptionExtFields[i].name, kDescriptionExtFields[i], *this);
}

} // namespace SipEvents
