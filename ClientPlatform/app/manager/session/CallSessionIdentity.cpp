// Who the far end of a call is (contact, asserted identity, display name,
// conference focus, user-to-user data), the call's dialog and the INFO
// messages of the call.
#include "manager/session/CallSession.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/NumberFormatTable.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"

namespace Control {

namespace {

const wchar_t kIsFocusProperty[] = L"isfocus";

// The whole text (without a scheme) is a dotted IPv4 address.
bool IdentityIsBareIPv4(const Utils::CStringW& text)
{
    return Utils::ParseDottedIPv4(Utils::CURI(text).GetAddressNoScheme());
}

// Digits, with an optional leading "+".
bool IdentityIsNumber(const Utils::CStringW& text)
{
    // The index start steps over a leading plus, so "+4711" is checked from its second character.
    // A lone "+" has length 1, which is not above start 1, and is refused, as is empty text.
    int start = text.GetAt(0) == L'+' ? 1 : 0;
    if (text.GetLength() <= start)
        return false;
    for (int i = start; i < text.GetLength(); ++i)
        if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9')
            return false;
    return true;
}

// One non-empty field out of the six is enough. UpdateCallData relies on this to leave the stored
// user-to-user data alone when an event brings a structure with nothing in it.
bool IdentityHasUUIData(const CUserToUserInformation& data)
{
    return !data.XKLD.IsEmpty() || !data.XKLD2.IsEmpty() || !data.ZUOP.IsEmpty() || !data.InKXZTime.IsEmpty() ||
           !data.CollectedDigits.IsEmpty() || !data.KXZName.IsEmpty();
}

// When the destination is only a dotted address and the asserted identity
// names the same user on a host name, the asserted identity is the better
// address of the far end.
void IdentityPreferAssertedIdentity(CCallSession& session)
{
    const Utils::CURI destination(session.GetDestinationURL());
    const Utils::CURI asserted(session.GetDestinationPAIURL());
    // Both addresses are replaced when the destination host is a dotted address, an asserted
    // identity exists on a host name, and the users match. User 4711 at a dotted address with 4711
    // asserted on a host name is switched; with 4712 asserted nothing changes, since that could be
    // another party.
    if (!destination.IsHostIPv4() || session.GetDestinationPAIURL().IsEmpty() || asserted.IsHostIPv4() ||
        asserted.GetUser() != destination.GetUser())
        return;
    session.SetRemoteContactURL(session.GetDestinationPAIURL());
    session.SetDestinationURL(session.GetDestinationPAIURL());
}

} // namespace

// Takes the first entry of each list. As a side effect it stores the asserted identity in
// m_destinationPAIURL, which ReadRemoteDisplayName and IdentityPreferAssertedIdentity read later,
// so call it before them. An event without an asserted identity leaves the former one in place.
// The focus flag comes from the contact alone and is false when the fallback address is returned.
Utils::CStringW CCallSession::ReadContactURL(const Utils::CArray<Msg::CURLData>& pais,
                                             const Utils::CArray<Msg::CURLData>& contacts,
                                             const Utils::CStringW& fallback, bool& isFocus)
{
    if (pais.GetCount() > 0) {
        m_destinationPAIURL = pais.GetAt(0)->url;
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"ReadContactURL: Pai: %ls.", m_destinationPAIURL.GetString());
    }
    if (contacts.GetCount() == 0) {
        isFocus = false;
        return fallback;
    }
    isFocus = contacts.GetAt(0)->isfocus;
    return contacts.GetAt(0)->url;
}

// Picks a candidate name, replaces it when it is useless, cleans it and stores it in
// m_remoteDisplayName. Without an asserted identity the contact's text comes before the fallback;
// with one, its text comes first, then the address, then an extension. Callers that report a
// change must save the old name beforehand, because it is overwritten here.
void CCallSession::ReadRemoteDisplayName(const Utils::CArray<Msg::CURLData>& pais,
                                         const Utils::CArray<Msg::CURLData>& contacts,
                                         const Utils::CStringW& fallbackDisplay, int32_t updateMode,
                                         const Utils::CStringW& replacement)
{
    Utils::CStringW name;
    if (pais.GetCount() == 0) {
        name = contacts.GetCount() > 0 && !contacts.GetAt(0)->displayText.IsEmpty() ? contacts.GetAt(0)->displayText
                                                                                    : fallbackDisplay;
    } else {
        if (m_destinationURL.IsEmpty())
            m_destinationURL = m_destinationPAIURL;
        name = pais.GetAt(0)->displayText;
        if (name.IsEmpty()) {
            name = Utils::CURI(m_destinationURL).GetUriNoDisplay();
            Utils::CStringW extension;
            ExtractQoextValue(pais.GetAt(0)->parameters, extension);
            // An extension from the asserted identity's parameters takes the place of the address
            // when the user part is a plain number. A user part with letters stays, and the stored
            // m_remoteUserExtension is then not touched.
            if (IdentityIsNumber(Utils::CURI(name).GetUser()) && !extension.IsEmpty()) {
                m_remoteUserExtension = extension;
                name = extension;
            }
        }
    }

    // No name, or only an address: keep a better one.
    if (name.IsEmpty() || IdentityIsBareIPv4(name)) {
        // Mode 0 keeps the name the session already has. Another mode takes the replacement,
        // provided it is neither empty nor a bare address itself; otherwise the present name stays
        // here too.
        if (updateMode == 0 || replacement.IsEmpty() || IdentityIsBareIPv4(replacement))
            name = m_remoteDisplayName;
        else
            name = replacement;
    }

    if (!name.IsEmpty()) {
        name.Remove(L'"');
        name.Replace(L"%23", L"#");
        name.Replace(L"%2A", L"*");
        // The configured domain is cut off together with the one character before it. With the
        // domain "lab", the name "4711@lab" gives position 5, and Left(4) leaves "4711". A name
        // that starts with the domain gives position 0 and is kept whole.
        const Utils::CStringW domain =
            Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipDomain, L"");
        const int at = domain.IsEmpty() ? -1 : name.Find(domain);
        if (at > 0)
            name = name.Left(at - 1);
        name = CNumberFormatTable::GetInstance().FormatNumber(name);
    }
    m_remoteDisplayName = name;
}

// Returns true when the contact names another party. The same user at a new address, or a contact
// that is only an address, updates the stored addresses and returns false, so a caller does not
// announce a new party for a mere move.
bool CCallSession::UpdateRemoteContact(const Utils::CStringW& contactURL)
{
    bool changed = false;
    if (contactURL.IsEmpty()) {
        // Nothing to learn: the far end's addresses stay as they are.
    } else if (IsAddressOnlyContact(contactURL) ||
               Utils::CURI(contactURL).GetUser() == Utils::CURI(m_remoteContactURL).GetUser()) {
        m_remoteContactURL = contactURL;
        SetDestinationURL(m_remoteContactURL);
    } else {
        // Another party now.
        m_preferredRemoteDisplayName.Empty();
        SetDestinationURL(contactURL);
        // The address passed on is read back from m_destinationURL, so SetDestinationURL has to
        // come first; in the other order the former party's address would be used.
        UpdateContact(Utils::CURI(m_destinationURL).GetUriNoDisplay());
        m_remoteContactURL = m_destinationURL;
        changed = true;
    }
    IdentityPreferAssertedIdentity(*this);
    return changed;
}

// Copies over what the event carries and leaves the rest, so an empty argument means "no news",
// not "clear". The result is true for data that arrived, even when it equals the stored value.
bool CCallSession::UpdateCallData(const Utils::CStringW& collectedDigits, const Utils::CStringW& uuiInfo,
                                  const Utils::CStringW& rawUuiInfo, const CUserToUserInformation& uuiData)
{
    bool changed = false;
    if (!collectedDigits.IsEmpty()) {
        const Utils::CStringW digits = ExtractCollectedDigits(collectedDigits);
        // When no digits can be extracted, the text is kept as received, so non-empty input is not
        // lost.
        m_collectedDigits = digits.IsEmpty() ? collectedDigits : digits;
        changed = true;
    }
    if (!uuiInfo.IsEmpty()) {
        m_uuiInfo = uuiInfo;
        changed = true;
    }
    if (!rawUuiInfo.IsEmpty()) {
        m_rawUuiInfo = rawUuiInfo;
        changed = true;
    }
    if (IdentityHasUUIData(uuiData)) {
        SetUUIData(uuiData);
        changed = true;
    }
    return changed;
}

int32_t CCallSession::ProcessRemoteUpdateContactInfoEvent(const Msg::CSignalRemoteUpdateContactInfoEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteUpdateContactInfoEvent(). State= %ls.", m_sessionId,
                 m_state.GetStateName().GetString());

    bool isFocus = false;
    const Utils::CStringW contactURL = ReadContactURL(event.pais, event.contacts, event.from, isFocus);
    const Utils::CStringW previousContact = m_remoteContactURL;
    // The old name is saved before ReadRemoteDisplayName overwrites m_remoteDisplayName; the
    // comparison below depends on this copy.
    const Utils::CStringW previousName = m_remoteDisplayName;
    ReadRemoteDisplayName(event.pais, event.contacts, event.fromDisplayText, 1, event.fromDisplayText);
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CALL[%d]: ProcessRemoteUpdateContactInfoEvent: Current remote contact URL= %ls, new remote contact "
                 L"URL= %ls, current remote display name= %ls, new remote display name= %ls.",
                 m_sessionId, previousContact.GetString(), contactURL.GetString(), previousName.GetString(),
                 m_remoteDisplayName.GetString());

    bool changed = UpdateRemoteContact(contactURL);
    if (!m_remoteDisplayName.IsEmpty() && m_remoteDisplayName != previousName)
        changed = true;
    IdentityPreferAssertedIdentity(*this);

    if (!isFocus && HasProperty(kIsFocusProperty)) {
        RemoveProperty(kIsFocusProperty);
        ClearConferenceId();
        m_preferredRemoteDisplayName.Empty();
        changed = true;
    } else if (isFocus) {
        // An event with the focus flag counts as a change each time, even when the property was
        // already set. The preferred name is cleared, and is filled with the far end's name just
        // for a call that has not been connected and is not in a conference.
        SetProperty(kIsFocusProperty, L"on");
        m_preferredRemoteDisplayName.Empty();
        if (m_connectCount == 0 && !IsInConference())
            m_preferredRemoteDisplayName = m_remoteDisplayName;
        changed = true;
    }
    if (event.privacy != m_privacyIdSet) {
        m_privacyIdSet = event.privacy;
        changed = true;
    }
    // The empty second argument leaves m_uuiInfo as it is, because this event supplies the raw
    // user-to-user text and the parsed data.
    if (UpdateCallData(event.collectedDigits, Utils::CStringW(), event.usertouser, event.userToUserInformation))
        changed = true;

    if (changed)
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionUpdated(this, true, true);
    // The flag is raised after the observer has been told of the update, and its own test here
    // keeps the conference indication from being logged again on later events.
    if (isFocus && changed && !m_remotePartyIsFocus && !IsInConference()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: ProcessRemoteUpdateContactInfoEvent: Incoming conference call indication.",
                     m_sessionId);
        m_remotePartyIsFocus = true;
    }
    LogSessionInfo();
    return 0;
}

bool CCallSession::IsFocusOrBridge() const
{
    return HasProperty(kIsFocusProperty) || GetProperty(L"sipJoinType", Utils::CStringW()) == L"bridge";
}

Utils::CStringW CCallSession::GetDialogId() const
{
    Utils::CStringW callId;
    Utils::CStringW localTag;
    Utils::CStringW remoteTag;
    // A missing signal interface and a failed query end alike: an empty id is returned and the
    // dialog stored earlier stays untouched. The members are written after success, so
    // GetStoredDialogId does not return a half-read dialog.
    if (!m_signalInterface || m_signalInterface->GetLineDialogInfo(m_uaLineId, callId, localTag, remoteTag) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unable to get dialog ID", m_sessionId);
        return Utils::CStringW();
    }
    // The session keeps the dialog it last read (GetStoredDialogId); the
    // session itself is never a const object.
    CCallSession& self = const_cast<CCallSession&>(*this);
    self.m_dialogCallId = callId;
    self.m_dialogLocalTag = localTag;
    self.m_dialogRemoteTag = remoteTag;
    return GetStoredDialogId();
}

Utils::CStringW CCallSession::GetStoredDialogId() const
{
    Utils::CStringW id;
    id.Format(L"%ls;local-tag=%ls;remote-tag=%ls", m_dialogCallId.GetString(), m_dialogLocalTag.GetString(),
              m_dialogRemoteTag.GetString());
    return id;
}

// Media control content is acted on first, then the body goes to the observer whatever its type.
// The observer therefore also sees the messages that the session has handled itself.
int32_t CCallSession::ProcessRemoteInfoEvent(const Msg::CSignalRemoteInfoEvent& event)
{
    if (event.contentType == Msg::CSignalRemoteInfoEvent::CONTENT_MEDIA_CONTROL)
        ProcessMediaControlUpdate(event.body);
    if (ISessionObserver* observer = ReportingObserver())
        observer->IncomingInfo(this, event.body);
    return 0;
}

bool CCallSession::SendData(const Utils::CStringW& body, int32_t contentKind)
{
    int32_t cseq = 0;
    // The sequence number the interface hands back is local and dropped; callers learn success or
    // failure and nothing more.
    if (!m_signalInterface || m_signalInterface->SendData(m_uaLineId, body, contentKind, cseq) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: SendData: Unable to send data across the session.",
                               m_sessionId);
        return false;
    }
    return true;
}

} // namespace Control
