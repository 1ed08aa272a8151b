// The KW and TRQS participant managers' own operations.
#include "manager/conference/KindParticipantManagers.h"

#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/signal/ISignalInterface.h"
#include "message/ConferenceMessages.h"

namespace Control {

namespace {

constexpr int32_t kKindMgrFailed = 1;
constexpr int32_t kKindMgrNotFound = 8;
constexpr int32_t kKindMgrVideoMedia = 6;

} // namespace

// ----- KW -----

int32_t CKWParticipantManager::DropParticipant(const Utils::CStringW& participantId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: DropParticipant(participant= %ls).\n", ConferenceId(),
                          participantId.GetString());
    if (!CcmpAdaptor())
        return kKindMgrFailed;
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    if (!entry) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: DropParticipant(participant= %ls) does not exist.\n",
                              ConferenceId(), participantId.GetString());
        return kKindMgrNotFound;
    }
    return CcmpAdaptor()->DropParticipant(entry->participant.participantAddress.Get(), Resource(), nullptr);
}

int32_t CKWParticipantManager::MoveParticipants(const Utils::CArray<Utils::CStringW>& participantIds,
                                                const Utils::CArray<Utils::CStringW>& addresses,
                                                const CConferenceResource& otherConference)
{
    if (CcmpAdaptor()) {
        for (unsigned i = 0; i < addresses.GetCount(); ++i) {
            if (CcmpAdaptor()->MoveParticipant(0, *addresses.GetAt(static_cast<int>(i)), otherConference, Resource(),
                                               nullptr) != 0)
                return kKindMgrFailed;
        }
    }
    for (unsigned i = 0; i < participantIds.GetCount(); ++i)
        SendConferenceMessageToParticipant(*participantIds.GetAt(static_cast<int>(i)), otherConference);
    return 0;
}

void CKWParticipantManager::SendConferenceMessageToParticipant(const Utils::CStringW& participantId,
                                                               const CConferenceResource& otherConference)
{
    Utils::CStringW address;
    GetParticipantURI(address, participantId);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: SendConferenceMessageToParticipant(): participant= %ls, old conference= %ls, new "
                          L"conference= %ls).\n",
                          ConferenceId(), address.GetString(), otherConference.resourceID.GetString(),
                          Resource().resourceID.GetString());
    const int32_t sessionId = SignalInterface() ? SignalInterface()->StartSession(false) : -1;
    if (sessionId < 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: SendConferenceMessageToParticipant: Line reservation failed.\n",
                              ConferenceId());
        return;
    }
    Msg::CConferenceIdChangedEvent changed;
    changed.oldConference = otherConference;
    changed.newConference = Resource();
    SignalInterface()->SendMsg(changed.Serialize(), address, sessionId, true, false);
}

Utils::CStringW CKWParticipantManager::GetReferredByIdentity() const
{
    return OwnUri() + L";qz-conference-id=" + Resource().participantPassword + L";qz-conference-media=" +
           (MediaKind() == kKindMgrVideoMedia ? L"video" : L"audio");
}

// ----- TRQS -----

int32_t CTRQSParticipantManager::PromoteParticipant(const Utils::CStringW& participantId)
{
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    if (!CcmpAdaptor() || !entry)
        return kKindMgrFailed;
    return CcmpAdaptor()->PromoteParticipant(entry->participant.participantAddress.Get(), Resource(), nullptr);
}

int32_t CTRQSParticipantManager::DemoteModerator(const Utils::CStringW& participantId)
{
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    if (!CcmpAdaptor() || !entry)
        return kKindMgrFailed;
    return CcmpAdaptor()->DemoteParticipant(entry->participant.participantAddress.Get(), Resource(), nullptr);
}

int32_t CTRQSParticipantManager::MoveParticipants(const Utils::CArray<Utils::CStringW>& participantIds,
                                                  const Utils::CArray<Utils::CStringW>& addresses,
                                                  const CConferenceResource& otherConference)
{
    if (!CcmpAdaptor())
        return kKindMgrFailed;
    if (participantIds.GetCount() == 1) {
        const Utils::CStringW address = addresses.GetCount() > 0 ? *addresses.GetAt(0) : Utils::CStringW();
        return CcmpAdaptor()->MoveParticipant(1, address, otherConference, Resource(), this);
    }
    return CcmpAdaptor()->MoveParticipants(addresses, otherConference, Resource(), this);
}

} // namespace Control
