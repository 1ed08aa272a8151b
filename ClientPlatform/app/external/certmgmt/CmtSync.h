#pragma once
// The two locks of the certificate lists and files. Each is an in-process
// re-entrant lock together with an exclusive flock() on a lock file in the
// certificate folder, so that every process of this user that keeps its
// certificates there takes turns. The lock file is opened once, at the first
// lock, and closed by the delete operation.
//
// Lock 1 guards the identity list and the identity files, lock 2 the live
// trusted list and "trustcerts.txt". A thread may lock either again while it
// holds it; no operation holds both.

enum eCmtLock : int { CMT_LOCK_MYCERT = 1, CMT_LOCK_TRUSTCERT = 2 };
enum eCmtSyncOp : int { CMT_SYNC_RELEASE = 0, CMT_SYNC_LOCK = 1, CMT_SYNC_DELETE = 2 };

// Locks, releases or deletes lock 2 for number 2, lock 1 for any other.
// 0; -1 for a release by a thread that does not hold the lock. A lock file
// that cannot be opened or locked is logged and the in-process lock alone
// is taken.
int cmt_sync(int number, int operation);

// cmt_sync without its log lines, for the list operations that lock many
// times a second.
int cmt_sync_quiet(int number, int operation);

// Holds a lock for a scope.
class CCmtSyncGuard {
public:
    explicit CCmtSyncGuard(int number) : m_number(number) { cmt_sync_quiet(m_number, CMT_SYNC_LOCK); }
    ~CCmtSyncGuard() { cmt_sync_quiet(m_number, CMT_SYNC_RELEASE); }
    CCmtSyncGuard(const CCmtSyncGuard&) = delete;
    CCmtSyncGuard& operator=(const CCmtSyncGuard&) = delete;

private:
    int m_number;
};
