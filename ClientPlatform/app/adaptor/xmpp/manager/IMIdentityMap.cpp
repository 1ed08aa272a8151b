// CInstantMsgManager: SIP addresses and contacts mapped to XMPP
// identifiers, the buddies of the contact list mirrored into the roster,
// and the IM contact requests.
#include "adaptor/xmpp/manager/InstantMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"

#include <algorithm>

namespace InstantMsg {

using Utils::CStringW;
using Utils::LOG_CAT_IM;

namespace {

Utils::CLogger* ImIdentityLog()
{
    return Utils::Log();
}

// The text after the first ":", all of it without one.
CStringW ImIdentityAfterColon(const CStringW& text)
{
    const int at = text.Find(L':');
    return at < 0 ? text : text.Mid(at + 1);
}

CStringW ImIdentityUserPart(const CStringW& id)
{
    const int at = id.Find(L'@');
    return at < 0 ? id : id.Left(at);
}

// The host of an address: after "@" up to the first "/"; empty without "@".
CStringW ImIdentityHost(const CStringW& address)
{
    const int at = address.Find(L'@');
    if (at < 0)
        return CStringW();
    const CStringW host = address.Mid(at + 1);
    const int slash = host.Find(L'/');
    return slash < 0 ? host : host.Left(slash);
}

} // namespace

// Feeds two tables: m_identityMap, from SIP address to XMPP id, and m_contactXMPPIds, from contact
// id to XMPP id. A known key has its XMPP id replaced, so repeated reports do not pile up.
void CInstantMsgManager::AddIMIdentityEntry(const CSIPXMPPAddress& entry)
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::AddIMIdentityEntry sSIPUri[%ls] sXMPPId[%ls]\n",
                              entry.sSIPUri.GetString(), entry.sXMPPId.GetString());
    bool updated = false;
    for (unsigned i = 0; i < m_identityMap.GetCount() && !updated; ++i) {
        CSIPXMPPAddress& known = *m_identityMap.GetAt(static_cast<int>(i));
        if (known.sSIPUri == entry.sSIPUri) {
            known.sXMPPId = entry.sXMPPId;
            updated = true;
        }
    }
    if (!updated)
        m_identityMap.Add(entry);
    CContact contact;
    contact.URI = entry.sSIPUri;
    // An address that belongs to no contact stays in the first table only.
    if (Contacts().GetContactFromHandle(contact) != 0 || contact.id < 0)
        return;
    for (auto& node : m_contactXMPPIds) {
        if (node.first == contact.id) {
            node.second = entry.sXMPPId;
            return;
        }
    }
    m_contactXMPPIds.emplace_back(contact.id, entry.sXMPPId);
}

CStringW CInstantMsgManager::FindIMIdentity(const CStringW& address) const
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::FindIMIdentity %s\n", address.GetString());
    CStringW found;
    bool hit = false;
    for (unsigned i = 0; i < m_identityMap.GetCount() && !hit; ++i) {
        const CSIPXMPPAddress& entry = *m_identityMap.GetAt(static_cast<int>(i));
        if (entry.sXMPPId.Contains(address) || entry.sSIPUri == address) {
            found = entry.sXMPPId;
            hit = true;
        }
    }
    if (!hit) {
        const CStringW first = m_identityMap.GetCount() > 0 ? m_identityMap.GetAt(0)->sXMPPId : CStringW();
        if (ImIdentityHost(address) == ImIdentityHost(first))
            found = address;
    }
    return ImIdentityAfterColon(found);
}

void CInstantMsgManager::OnIdentifyInformationReceived(const Utils::CArray<CSIPXMPPAddress>& identities)
{
    if (identities.GetCount() == 0)
        return;
    if (identities.GetCount() == 1) {
        const CSIPXMPPAddress& entry = *identities.GetAt(0);
        const CStringW own = Configuration().GetStringValue(Config::Param::SipUserAccount, CStringW());
        if (own.IsEmpty())
            ImIdentityLog()->LogDebug(LOG_CAT_IM,
                                      L"CInstantMsgManager::OnIdentifyInformationReceived: Could not get user id\n");
        // A single entry may describe the user's own account. Any other address is simply stored;
        // the own one supplies the id to sign in with.
        if (entry.sSIPUri != own) {
            AddIMIdentityEntry(entry);
        } else if (m_userId.IsEmpty()) {
            m_userId = entry.sXMPPId.SubstringAfter(L"xmpp:");
            Login(SourceSip);
        }
        return;
    }
    // Entries beyond the limit are dropped. A report with several entries goes to the tables only
    // and never starts a login.
    const unsigned count = std::min(identities.GetCount(), static_cast<unsigned>(kIdentityReportLimit));
    for (unsigned i = 0; i < count; ++i)
        AddIMIdentityEntry(*identities.GetAt(static_cast<int>(i)));
}

int CInstantMsgManager::GetContactIdForXMPPId(const CStringW& address) const
{
    int id = -1;
    for (const auto& node : m_contactXMPPIds)
        if (address.Contains(ImIdentityAfterColon(node.second)))
            id = node.first;
    return id;
}

// The contact manager is asked first. If it has no contact with a valid id, the identity map can
// still supply the SIP address; then only the URI is filled in, and without a match there this
// loop changes nothing.
void CInstantMsgManager::FindContactForIMAddress(CContact& contact)
{
    if (Contacts().FindContact_IM(contact) == 0 && contact.id >= 0)
        return;
    for (unsigned i = 0; i < m_identityMap.GetCount(); ++i) {
        const CSIPXMPPAddress& entry = *m_identityMap.GetAt(static_cast<int>(i));
        if (contact.xmppId.Contains(ImIdentityAfterColon(entry.sXMPPId))) {
            contact.URI = entry.sSIPUri;
            return;
        }
    }
}

void CInstantMsgManager::AddRosterContact(const CContact& contact)
{
    // Without a configured IM domain no JID can be formed, so the contact is left out of the
    // roster.
    const CStringW domain = Configuration().GetStringValue(Config::Param::InstantMsgDomain, CStringW());
    if (domain.IsEmpty())
        return;
    // A SIP scheme in front of the user part is no part of the roster's JID.
    const CStringW user = ImIdentityUserPart(contact.URI.IsEmpty() ? contact.userId : contact.URI);
    CInstantMessageContact item;
    item.id = (user.Contains(L":") ? ImIdentityAfterColon(user) : user) + L"@" + domain;
    item.name = contact.displayName;
    WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.AddContact(item); });
}

// Brings the server's roster in line with the buddies of the contact list, which has the last
// word: missing buddies are added, and entries that match no buddy are removed.
void CInstantMsgManager::HandleContactListReceived(const Utils::CArray<CInstantMessageContact>& roster)
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"On CInstantMsgManager::OnContactListReceived...\n");
    if (IsSIPSignaling()) {
        Utils::CArray<CContact> contacts;
        Contacts().GetContacts(contacts);
        // The table is rebuilt from this roster, so entries from before are gone after this point.
        m_contactXMPPIds.clear();
        // A working copy, from which matched entries are struck. What remains at the end has no
        // buddy.
        Utils::CArray<CInstantMessageContact> unmatched = roster;
        for (unsigned i = 0; i < contacts.GetCount(); ++i) {
            const CContact& contact = *contacts.GetAt(static_cast<int>(i));
            // A contact that is no buddy claims no entry, so its roster entry stays in the copy
            // and is removed below.
            if (!contact.isBuddy)
                continue;
            // Nothing is left to compare with, or the roster was empty from the start, so the
            // buddy can only be new to it.
            if (unmatched.GetCount() == 0) {
                AddRosterContact(contact);
                continue;
            }
            int lastMatch = -1;
            for (unsigned j = 0; j < unmatched.GetCount(); ++j) {
                const CInstantMessageContact& entry = *unmatched.GetAt(static_cast<int>(j));
                if (!contact.URI.Contains(ImIdentityUserPart(entry.id)))
                    continue;
                // MakeLower changes the string it is called on, so it works on a copy and the
                // entry keeps its spelling.
                CStringW id = entry.id;
                m_contactXMPPIds.emplace_back(contact.id, id.MakeLower());
                lastMatch = static_cast<int>(j);
            }
            // The entry is taken out only after the inner loop, so its indexes stay valid while it
            // runs.
            if (lastMatch >= 0)
                unmatched.RemoveAt(lastMatch);
            else
                AddRosterContact(contact);
        }
        for (unsigned j = 0; j < unmatched.GetCount(); ++j)
            WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
                return adaptor.RemoveContact(*unmatched.GetAt(static_cast<int>(j)));
            });
    }
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"Finished CInstantMsgManager::OnContactListReceived...\n");
    // Outside the SIP branch: the roster counts as received and the presence is published with
    // other signalling too.
    m_rosterReceived = true;
    PublishSignInPresence();
}

void CInstantMsgManager::HandleParticipantsUpdated(const CStringW& sessionId, const Utils::CArray<CStringW>& ids)
{
    Msg::CInstantMessageParticipantsUpdatedEvent updated;
    updated.sessionId = sessionId;
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        CInstantMessageContactIdentity identity;
        identity.identity = *ids.GetAt(static_cast<int>(i));
        // A participant who matches no contact is still reported, with the contact id -1.
        identity.contactId = GetContactIdForXMPPId(identity.identity);
        updated.participants.Add(identity);
    }
    PostMessage(&updated);
}

void CInstantMsgManager::ProcessGetContactListRequest(const Msg::CGetInstantMessageContactsRequest& request)
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessGetContactListRequest..\n");
    Msg::CGetInstantMessageContactsResponse response;
    // The callback fills the response by reference, and its 0 is the status for success. The
    // response is sent whatever the status is.
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
        response.contactList = adaptor.GetContactList();
        return 0;
    });
    SendResponse(&request, &response);
}

void CInstantMsgManager::ProcessAddContactRequest(const Msg::CAddInstantMessageContactRequest& request)
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessAddContactRequest..\n");
    CInstantMessageContact contact;
    // The id is passed on as the request gives it; no domain is added, unlike for the buddies in
    // AddRosterContact.
    contact.id = request.userId;
    contact.name = request.userName;
    Msg::CAddInstantMessageContactResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.AddContact(contact); });
    SendResponse(&request, &response);
}

void CInstantMsgManager::ProcessRemoveContactRequest(const Msg::CRemoveInstantMessageContactRequest& request)
{
    ImIdentityLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessRemoveContactRequest...\n");
    CInstantMessageContact contact;
    contact.id = request.userId;
    Msg::CRemoveInstantMessageContactResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.RemoveContact(contact); });
    SendResponse(&request, &response);
}

void CInstantMsgManager::ProcessContactsAddedEvent(const Msg::CContactsAddedEvent& event)
{
    if (!IsSIPSignaling())
        return;
    for (unsigned i = 0; i < event.contacts.GetCount(); ++i) {
        const CContact& contact = *event.contacts.GetAt(static_cast<int>(i));
        // Applies the buddy rule of HandleContactListReceived to contacts added later, so the
        // roster follows without a new roster report.
        if (contact.isBuddy)
            AddRosterContact(contact);
    }
}

void CInstantMsgManager::ProcessContactListUpdatedEvent(const Msg::CContactListUpdatedEvent& event)
{
    for (unsigned i = 0; i < event.deletedContacts.GetCount(); ++i) {
        // Only the ids of deleted contacts arrive, so the JID to remove has to come from
        // m_contactXMPPIds. A contact not recorded there is skipped, and its roster entry stays.
        const int32_t id = *event.deletedContacts.GetAt(static_cast<int>(i));
        const auto node = std::find_if(m_contactXMPPIds.begin(), m_contactXMPPIds.end(),
                                       [id](const auto& entry) { return entry.first == id; });
        if (node == m_contactXMPPIds.end())
            continue;
        CInstantMessageContact contact;
        contact.id = node->second;
        WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.RemoveContact(contact); });
        // Erased only after its id was copied into the request. The iterator is invalid from here
        // on, which does no harm because the next deleted id starts a new search.
        m_contactXMPPIds.erase(node);
    }
}

} // namespace InstantMsg
