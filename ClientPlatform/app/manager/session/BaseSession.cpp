/*
 * Gives a session its identity and keeps its named properties, its remote party's names and its
 * contact. The constructors with a destination URL store the addresses first and then run the
 * contact lookup, which reads them. A contact that is found supplies the preferred name, and
 * GetRemoteUser puts that name before the signaled display name and the formatted URL. The session
 * counter is a plain global without a lock, so sessions must be created on one thread.
 */
#include "manager/session/BaseSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/ContactDirectory.h"
#include "manager/session/NumberFormatTable.h"

#include <algorithm>

namespace Control {

namespace {

// Sessions are created on the master signaling manager's thread only.
int32_t g_nextSessionId = 1;

// Works on a copy and takes out every double quote, not only an enclosing pair.
Utils::CStringW WithoutQuotes(const Utils::CStringW& text)
{
    Utils::CStringW result = text;
    result.Remove(L'"');
    return result;
}

const wchar_t* TrueOrFalse(bool value)
{
    return value ? L"true" : L"false";
}

} // namespace

int32_t CBaseSession::TakeNextSessionId()
{
    // The value before the increment is handed out: with the counter at 1 the caller gets 1 and
    // the next one gets 2.
    return g_nextSessionId++;
}

void CBaseSession::ResetSessionIdCounter(int32_t next)
{
    g_nextSessionId = next;
}

CBaseSession::CBaseSession() : m_sessionId(TakeNextSessionId()) {}

CBaseSession::CBaseSession(const Utils::CStringW& destinationURL, const Utils::CStringW& remoteDisplayName,
                           bool anonymousLineSet)
    : m_destinationURL(destinationURL), m_remoteDisplayName(WithoutQuotes(remoteDisplayName)),
      m_sessionId(TakeNextSessionId()), m_anonymousLineSet(anonymousLineSet)
{
    m_localURL = Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipUserAccount, L"");
    // The lookup needs a handle, so an empty destination leaves the contact id at -1 and the
    // preferred name empty.
    if (!m_destinationURL.IsEmpty())
        LookUpContact(m_destinationURL);
}

// The id comes from the caller, who must see to it that it does not clash with one from the
// counter.
CBaseSession::CBaseSession(const Utils::CStringW& localURL, const Utils::CStringW& destinationURL, int32_t sessionId,
                           const Utils::CStringW& remoteDisplayName)
    : m_destinationURL(destinationURL), m_localURL(localURL), m_remoteDisplayName(WithoutQuotes(remoteDisplayName)),
      m_sessionId(sessionId)
{
    if (!m_destinationURL.IsEmpty())
        LookUpContact(m_destinationURL);
}

void CBaseSession::OnSignalingEvent(const Msg::CSignalBaseEvent&)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CBaseSession::OnSignalingEvent(). Base class implementation called.");
}

// --- properties ---------------------------------------------------------------------

void CBaseSession::SetProperty(const Utils::CStringW& name, const Utils::CStringW& value)
{
    // Replacing the value in place keeps names unique, which lets RemoveProperty stop at the first
    // match.
    for (CSessionProperty& property : m_properties) {
        if (property.GetName() == name) {
            property.SetValue(value);
            return;
        }
    }
    m_properties.emplace_back(name, value);
}

// The default is returned only when the property is absent; one stored with an empty value returns
// the empty text.
Utils::CStringW CBaseSession::GetProperty(const Utils::CStringW& name, const Utils::CStringW& defaultValue) const
{
    Utils::CStringW value;
    return GetProperty(name, value) ? value : defaultValue;
}

bool CBaseSession::GetProperty(const Utils::CStringW& name, Utils::CStringW& value) const
{
    // The output is written only on a match, so the caller's value survives a miss.
    for (const CSessionProperty& property : m_properties) {
        if (property.GetName() == name) {
            value = property.GetValue();
            return true;
        }
    }
    return false;
}

bool CBaseSession::HasProperty(const Utils::CStringW& name) const
{
    Utils::CStringW value;
    return GetProperty(name, value);
}

bool CBaseSession::RemoveProperty(const Utils::CStringW& name)
{
    auto found = std::find_if(m_properties.begin(), m_properties.end(),
                              [&name](const CSessionProperty& property) { return property.GetName() == name; });
    if (found == m_properties.end()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"SESSION[%d]: RemoveProperty: Property '%ls' is not found.",
                               m_sessionId, name.GetString());
        return false;
    }
    m_properties.erase(found);
    return true;
}

// --- names and contact ----------------------------------------------------------------

void CBaseSession::SetPreferredName(const Utils::CStringW& firstName, const Utils::CStringW& lastName)
{
    // With one name given, that name stands alone without a stray space; with both empty the
    // preferred name is cleared.
    if (!firstName.IsEmpty() && !lastName.IsEmpty())
        m_preferredRemoteDisplayName = firstName + L" " + lastName;
    else if (!lastName.IsEmpty())
        m_preferredRemoteDisplayName = lastName;
    else
        m_preferredRemoteDisplayName = firstName;
}

void CBaseSession::UpdateContact(const Utils::CStringW& handle)
{
    LookUpContact(handle);
}

void CBaseSession::LookUpContact(const Utils::CStringW& handle)
{
    // Without a directory the contact id and the preferred name stay as they are.
    IContactDirectory* directory = GetContactDirectory();
    if (!directory)
        return;
    SContactName contact;
    // A miss with no known extension changes nothing, so an earlier contact is kept. With an
    // extension a second handle is tried, and a miss there resets the contact id to -1 but leaves
    // the preferred name.
    if (!directory->FindContactByHandle(handle, contact)) {
        if (m_remoteUserExtension.IsEmpty())
            return;
        const Utils::CStringW byExtension = m_remoteUserExtension + L"@" + Utils::CURI(m_destinationURL).GetHost();
        if (!directory->FindContactByHandle(byExtension, contact)) {
            m_contactId = -1;
            return;
        }
    }
    m_contactId = contact.contactId;
    SetPreferredName(contact.firstName, contact.lastName);
}

Utils::CStringW CBaseSession::GetRemoteUser() const
{
    // Either name is enough to skip the number formatting, which is applied to the destination URL
    // only when both are empty.
    if (!m_preferredRemoteDisplayName.IsEmpty() || !m_remoteDisplayName.IsEmpty())
        return GetPreferredOrDisplayUser();
    return CNumberFormatTable::GetInstance().FormatNumber(m_destinationURL);
}

Utils::CStringW CBaseSession::GetPreferredOrDisplayUser() const
{
    if (!m_preferredRemoteDisplayName.IsEmpty())
        return Utils::CURI(m_preferredRemoteDisplayName).GetUser();
    return Utils::CURI(m_remoteDisplayName).GetUser();
}

// --- flags ------------------------------------------------------------------------------

void CBaseSession::SetGenerateEvents(bool generate)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: SetGenerateEvents: generate events= %ls.",
                           m_sessionId, TrueOrFalse(generate));
    m_generateEvents = generate;
}

void CBaseSession::SetGenerateCallHistoryRecord(bool generate)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"SESSION[%d]: SetGenerateCallHistoryRecord: generate call history record= %ls.",
                           m_sessionId, TrueOrFalse(generate));
    m_generateCallHistoryRecord = generate;
}

} // namespace Control
