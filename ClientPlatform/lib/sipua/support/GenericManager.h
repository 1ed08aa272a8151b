#pragma once
// CGenericManager: the base of the user agent's managers. It gives each
// manager a running flag and an exclusive processing token.
//
// Every entry into a manager's work takes the token with StartProcessing and
// gives it back with EndProcessing, so one caller at a time works inside the
// manager while the others wait in line; EndProcessing hands the token
// straight to the first of them. StopProcessing closes the manager: waiting
// callers are turned away and the call returns once the holder has finished.
// Waits have no time limit, and the token is not re-entrant: a holder that
// asks again, or stops the manager itself, waits for ever.
#include "sipua/support/LinkedList.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"

#include "core/base/Event.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>

class CGenericManager {
public:
    // StartProcessing on a manager that is not running.
    static constexpr uint32_t kNotRunning =
        ZHSIP::MakeFailureCode(ZHSIP::kGenericManagerModule, 0, ZHSIP::kGenericNotInitialized);
    // StartProcessing of a caller that StopProcessing turned away.
    static constexpr uint32_t kTurnedAway =
        ZHSIP::MakeFailureCode(ZHSIP::kGenericManagerModule, 0, ZHSIP::kGenericAbnormalRelease);

    // Not running, token free; registers the generic manager's result texts
    // when the module registry exists.
    CGenericManager();
    virtual ~CGenericManager() = default;
    CGenericManager(const CGenericManager&) = delete;
    CGenericManager& operator=(const CGenericManager&) = delete;

    virtual uint32_t Init() = 0;
    virtual uint32_t Shutdown() = 0;

    // Marks the manager running; the user agent does so once Init succeeded.
    void SetRunning();
    bool IsRunning();

    // The success code once the caller holds the token, after waiting behind
    // the callers already waiting (queueAtEnd) or ahead of them. The
    // not-running error at once, or the turned-away error when the manager
    // stops while the caller waits; then the caller holds nothing.
    uint32_t StartProcessing(bool queueAtEnd);
    // Gives the token to the first waiting caller, or frees it. Called once
    // after every successful StartProcessing.
    void EndProcessing();
    // The manager stops running; waiting callers are turned away, and the
    // call returns once the holder, if any, has called EndProcessing.
    void StopProcessing();

    // How many callers wait for the token.
    int32_t GetWaiterCount();

private:
    struct SWaiter;

    char m_running = '0';
    // SWaiter records, in the order they get the token.
    ZHSIP::CLinkedList m_waiters;
    com::qelto::sip::ZHSyncLock m_lock;
    char m_busy = '0';
    // Set while the token is free.
    Utils::CEvent m_free;
};
