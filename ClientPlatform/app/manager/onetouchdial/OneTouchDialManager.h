#pragma once
// OneTouchDial::COneTouchDialManager: the one-touch dial buttons of the
// profile-manager source, each held under a local button id of the
// manager's own. Every list the source delivers is merged into the entries;
// a user's change of a button goes to the source and, once accepted, into
// the entries; each change is announced with a
// Msg::COneTouchButtonListUpdatedEvent. The favorites manager looks buttons
// up by local id and by location.
//
// Threads: the bus side runs on "tDefaultListener" (the manager has no
// listener of its own). The source delivers its lists on its own thread:
// the callback only posts them as a Msg::CSetOneTouchButtonListRequest, so
// every merge runs on the default listener too. Lookups run on their
// callers' threads.
//
// Locks: the list lock guards the entries, the source and the counters; the
// pending lock guards the count of delivered lists not merged yet and the
// changes the user made meanwhile. Order: list lock, then pending lock.
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ButtonRecords.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/onetouchdial/IOneTouchDialDataAdaptor.h"

#include <cstdint>

namespace Msg {
class CChangeOneTouchButtonRequest;
class CSetOneTouchButtonListRequest;
} // namespace Msg

namespace OneTouchDial {

// One button held: its local id, the generation of the source that
// delivered it, and the button with the source's id.
struct COneTouchDialContainer {
    int32_t localButtonId = 0;
    int32_t sourceGeneration = 0;
    COneTouchButton button;
};

class COneTouchDialManager : public IMessageListenerObserver, public IOneTouchDialDataObserver {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kNoSource = 5006;

    // The process-wide manager, made on the first call.
    static COneTouchDialManager& GetInstance();

    COneTouchDialManager() = default;
    ~COneTouchDialManager() override;
    COneTouchDialManager(const COneTouchDialManager&) = delete;
    COneTouchDialManager& operator=(const COneTouchDialManager&) = delete;

    // Observes the default listener (categories 28, 1, 8); true.
    bool Initialize();
    // Leaves the default listener; true.
    bool Terminate();

    // A new source (or none) starts a new generation; the same source again
    // changes nothing. The manager moves its observer from the old source
    // to the new one.
    void SetDataSource(IOneTouchDialDataAdaptor* source);
    IOneTouchDialDataAdaptor* GetDataSource()
    {
        ZH_LOCK_SCOPE(m_listLock);
        return m_dataSource;
    }

    // The button held under the local id in button.buttonId (above 0), with
    // that local id: 0; otherwise 1 and the button unchanged.
    int GetOneTouchButton(COneTouchButton& button);
    // The first button, of any generation, at button.buttonLocation (not
    // below 0), with its local id: 0; otherwise 1.
    int GetOneTouchButtonByLocation(COneTouchButton& button);
    // A user's change of the button under the local id in button.buttonId:
    // sent to the source with the stored source id, location and read-only
    // flag. 5006 without a source, 1 for an unknown id, else the source's
    // result.
    int UpdateOneTouchButtonInfo(const COneTouchButton& button);

    // The source's callback: posts the list to the bus for the merge.
    void OnOneTouchDialListUpdated(const Utils::CArray<COneTouchButton>& list) override;
    // Merges a delivered list into the entries and announces the change.
    void ProcessSetOneTouchButtonListRequest(const Msg::CSetOneTouchButtonListRequest& request);

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // A copy of the entries, for tests and diagnostics.
    Utils::CArray<COneTouchDialContainer> GetEntries();

private:
    // Positions in the entries; -1 when none (or for an id of 0 or less).
    int FindOneTouchButton(int32_t localId) const;
    int FindOneTouchButton(int32_t generation, int32_t sourceId) const;
    int FindOneTouchButtonByLocation(int32_t location) const;
    // The entry's button at the position, with its local id: 0; 1 for -1.
    int CopyOut(int index, COneTouchButton& button) const;
    // The entry of the generation with the button's source id takes the
    // button: 0; none: 1.
    int UpdateOneTouchButton(int32_t generation, const COneTouchButton& button);
    void AddOneTouchButton(const COneTouchButton& button);
    void ProcessChangeOneTouchButtonRequest(const Msg::CChangeOneTouchButtonRequest& request);
    // Empties the entries and restarts the local ids (the user logged out).
    void ClearEntries();
    static void SendListUpdatedEvent();

    int32_t m_sourceGeneration = -1;
    IOneTouchDialDataAdaptor* m_dataSource = nullptr;
    int32_t m_nextLocalButtonId = 1;
    int32_t m_nextSourceGeneration = 1;
    com::qelto::sip::ZHSyncLock m_listLock;
    Utils::CArray<COneTouchDialContainer> m_entries;
    int m_pendingListUpdates = 0;
    com::qelto::sip::ZHSyncLock m_pendingLock;
    Utils::CArray<COneTouchButton> m_pendingChanges;
};

} // namespace OneTouchDial
