#pragma once
// ZHSIP::CMutexList: a CLinkedList guarded by a re-entrant lock for lists
// that several threads walk.
//
// Insert, Remove and RemoveAt run under the lock. GetFirst takes the lock and
// keeps it; EndIteration clears the cursor and releases it. A walk therefore
// holds the lock from its GetFirst to its EndIteration, IndexOf, GetAt and
// Find included, and a thread that walks must end the iteration, also when it
// leaves early. FindAndHold that finds an element returns with the lock
// held, for the caller to end the iteration. The holder may insert and
// remove during its walk.
#include "sipua/support/LinkedList.h"

#include "core/base/ZHSyncLock.h"

namespace ZHSIP {

class CMutexList : public CLinkedList {
public:
    CMutexList() = default;
    ~CMutexList() override;

    int32_t Insert(void* element, int32_t position) override;
    int32_t Remove(void* element) override;
    void* RemoveAt(int32_t position) override;
    void* GetFirst() override;
    // Releases the lock that the walk's GetFirst took; a thread that holds
    // no walk's lock releases nothing.
    void EndIteration() override;

private:
    com::qelto::sip::ZHSyncLock m_lock;
    // How often GetFirst took the lock without its EndIteration yet; changed
    // only by the lock's holder.
    int32_t m_walkLocks = 0;
};

} // namespace ZHSIP
