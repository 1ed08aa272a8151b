/*
 * Turns the text of a registration-information document into a CRegistrationStateEvent. Parse
 * checks the root and walks the registrations with a single markup cursor; for each contact it
 * steps in, lets ReadRegInfoContact fill a new record, steps out and appends it. Small helpers map
 * state and event words to the enum values and repair display names. Because the cursor is shared,
 * every IntoElem on a contact or its children needs its OutOfElem, or the search for the next
 * sibling would start at the wrong level.
 */
#include "manager/signal/RegistrationStateEvent.h"

#include "core/xml/Markup.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace SipEvents {

namespace {

// Other or missing words give STATE_NONE and do not fail the parse.
int32_t RegInfoContactState(const Utils::CStringW& text)
{
    if (text == L"active")
        return CRegistrationContact::STATE_ACTIVE;
    if (text == L"terminated")
        return CRegistrationContact::STATE_TERMINATED;
    return CRegistrationContact::STATE_NONE;
}

// The table must keep the order of CRegistrationContact::eEvent, as the result is the index plus
// one: "expired" at index 4 gives 5, EVENT_EXPIRED.
int32_t RegInfoContactEvent(const Utils::CStringW& text)
{
    static const wchar_t* const kEvents[] = {L"registered",  L"created",   L"refreshed",    L"shortened", L"expired",
                                             L"deactivated", L"probation", L"unregistered", L"rejected"};
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kEvents / sizeof kEvents[0]); ++i) {
        if (text == kEvents[i])
            return i + 1;
    }
    return CRegistrationContact::EVENT_NONE;
}

// A display name with characters above 128 is taken as bytes that were
// widened one by one: every character below 256 becomes one byte again
// (larger ones are dropped) and the bytes are converted back with the
// process's locale. A byte string the locale cannot convert keeps the text.
Utils::CStringW RegInfoDisplayName(const Utils::CStringW& text)
{
    // A character of exactly 128 does not count as wide. The test below 0 matters where wchar_t is
    // signed.
    bool wide = false;
    for (int i = 0; i < text.GetLength(); ++i)
        wide = wide || text.GetAt(i) > 128 || text.GetAt(i) < 0;
    if (!wide)
        return text;
    // For example, the characters C3 and BC (hexadecimal) become two bytes, which a UTF-8 locale
    // converts to the single letter ü.
    std::string bytes;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text.GetAt(i);
        if (ch >= 0 && ch < 256)
            bytes.push_back(static_cast<char>(ch));
    }
    // The first call has no target and only counts the characters; -1 reports bytes that are
    // invalid in the locale. The buffer below gets one more element for the terminating null.
    const size_t length = std::mbstowcs(nullptr, bytes.c_str(), 0);
    if (length == static_cast<size_t>(-1))
        return text;
    std::vector<wchar_t> converted(length + 1);
    std::mbstowcs(converted.data(), bytes.c_str(), converted.size());
    return Utils::CStringW(converted.data(), static_cast<int>(length));
}

// Reads the contact that is the markup's current element; false for a
// probation contact without retry-after.
bool ReadRegInfoContact(XML::CMarkup& markup, CRegistrationContact& contact)
{
    contact.state = RegInfoContactState(markup.GetElemAttrib(L"state"));
    contact.event = RegInfoContactEvent(markup.GetElemAttrib(L"event"));
    contact.durationRegistered = markup.GetElemAttrib(L"duration-registered").ToInt();
    contact.expires = markup.GetElemAttrib(L"expires").ToInt();
    const Utils::CStringW retryAfter = markup.GetElemAttrib(L"retry-after");
    // A contact on probation has to say when to try again. Returning false here makes Parse fail
    // for the whole document, not just for this contact.
    if (contact.event == CRegistrationContact::EVENT_PROBATION && retryAfter.IsEmpty())
        return false;
    contact.retryAfter = retryAfter.ToInt();
    contact.id = markup.GetElemAttrib(L"id");
    contact.q = markup.GetElemAttrib(L"q");
    contact.callId = markup.GetElemAttrib(L"callid");
    contact.cseq = markup.GetElemAttrib(L"cseq");

    while (markup.FindChildElem()) {
        markup.IntoElem();
        const Utils::CStringW tag = markup.GetTagName();
        if (tag == L"uri") {
            contact.uri = markup.GetElemData();
        } else if (tag == L"display-name") {
            contact.displayName = RegInfoDisplayName(markup.GetElemData());
        } else if (tag == L"unknown-param") {
            const Utils::CStringW name = markup.GetElemAttrib(L"name");
            // Digits are extracted first, so quotes around the number do not spoil the conversion.
            if (name == L"reg-id")
                contact.regId = markup.GetElemData().ExtractDigits().ToInt();
            else if (name == L"+sip.instance")
                contact.instance = markup.GetElemData();
        }
        markup.OutOfElem();
    }
    return true;
}

} // namespace

// Nothing is cleared at the start, so use a new record for each document: a second call on the
// same one would append to its contacts. A reginfo root without registrations succeeds with none
// added.
bool CRegistrationStateEvent::Parse(const Utils::CStringW& text)
{
    XML::CMarkup markup;
    if (!markup.SetDoc(text) || !markup.FindElem() || markup.GetTagName() != L"reginfo")
        return false;
    // Anything but "full", a missing attribute included, counts as partial.
    partial = markup.GetElemAttrib(L"state") != L"full";
    version = markup.GetElemAttrib(L"version");

    markup.IntoElem();
    while (markup.FindElem(L"registration")) {
        aor = markup.GetElemAttrib(L"aor");
        id = markup.GetElemAttrib(L"id");
        const Utils::CStringW state = markup.GetElemAttrib(L"state");
        // An unknown word leaves registrationState as it was, which may be the value of the
        // preceding registration.
        if (state == L"init")
            registrationState = REGISTRATION_INIT;
        else if (state == L"active")
            registrationState = REGISTRATION_ACTIVE;
        else if (state == L"terminated")
            registrationState = REGISTRATION_TERMINATED;

        while (markup.FindChildElem(L"contact")) {
            markup.IntoElem();
            // Created anew for each contact, so no value from the one before carries over.
            CRegistrationContact contact;
            const bool read = ReadRegInfoContact(markup, contact);
            // Steps out before the result is checked, so the cursor is back at the contact's level
            // either way.
            markup.OutOfElem();
            if (!read)
                return false;
            contacts.Add(contact);
        }
    }
    return true;
}

} // namespace SipEvents
