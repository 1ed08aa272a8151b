// CH323Controller: the moves through the gatekeeper list, the scheduling of
// the next attempt and the decisions after each discovery and registration
// failure.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/signal/H323Controller.h"

#include <functional>
#include <initializer_list>

namespace H323Control {
namespace {

constexpr int kFailoverLog = Utils::LOG_CAT_H323EVENTS;

// The retry delays of the configuration, by use.
enum EFailoverDelay {
    // The values are indexes into retryDelays, so their order must match the configuration's.
    kShortRetryDelay = 0,
    kAddressRetryDelay = 1,
    kMovedServerDelay = 2,
    kSameServerDelay = 3,
    kOnCallDelay = 4
};

// The delay is in seconds; NextRegistration converts it to milliseconds.
int FailoverDelay(const H323::CH323Config& config, EFailoverDelay delay)
{
    return config.retryDelays[delay];
}

bool FailoverIsOneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

// An initializer_list does not own its numbers, it refers to an array. The entries therefore
// belong in a table of static lifetime, as below, and should not be copied out of a temporary.
struct SFailoverResult {
    std::initializer_list<int> reasons;
    int result;
};

const SFailoverResult kFailoverResults[] = {
    {{1}, 400},
    {{2}, 401},
    {{3}, 406},
    {{4, 6, 18}, 45},
    {{5, 7}, 65},
    {{8}, 4},
    {{11, 12}, 404},
    {{15}, 405},
    {{21, 23}, 403},
    {{27, 31, 60, 62, 63}, 25},
    {{28, 29, 56, 58}, 12},
    {{44}, 6},
    {{45}, 5010},
    {{46, 47, 48, 59}, 9},
    {{54}, 35},
    {{55}, 402},
};

} // namespace

// Returns the first entry that lists the reason: 18 is found with 4 and 6 and gives 45. A reason
// without an entry, such as 9, gives -1, which NotifyRegistrationFailure reports as 1.
int CH323Controller::RegistrationFailureResult(int reason)
{
    for (const SFailoverResult& entry : kFailoverResults) {
        if (FailoverIsOneOf(reason, entry.reasons))
            return entry.result;
    }
    return -1;
}

// The final flag goes into the log; the report sent on is the same with or without it.
void CH323Controller::NotifyRegistrationFailure(int reason, bool final)
{
    Utils::Log()->LogInfo(kFailoverLog, L"NotifyRegistrationFailure: reasonCode: %d, bFinalError: %d\n", reason, final);
    int result = RegistrationFailureResult(reason);
    if (result < 0) {
        Utils::Log()->LogError(kFailoverLog, L"NotifyRegistrationFailure: Unknown/Unhandled RAS failure code: %d\n",
                               reason);
        result = 1;
    }
    Utils::Log()->LogInfo(kFailoverLog, L"NotifyRegistrationFailure: reasonCode: %d, Error message: %ls.\n", result,
                          H323::GetH323ResultText(result).GetString());
    Report(4, result);
}

// Being back at the first address of the first server means the whole list has been tried once.
// RASDiscoveryFailed reads this flag to end a login started by the user.
void CH323Controller::NoteWrap()
{
    H323::CGKAgent& list = *m_currentServers;
    if (list.CurrentServerIndex() == 0 && list.GetCurrentServer().currentIndex == 0)
        m_listNotWrapped = false;
}

// The common frame for moves through the list. Exceptions from the list become reported failure
// reasons, and moved then stays false, so an exception and a plain false end in the same cleanup.
bool CH323Controller::ListMove(const std::function<bool()>& move, bool noteWrap)
{
    bool moved = false;
    try {
        moved = move();
    } catch (const H323::CGKNAPTInEffectOrExtNotSupportedException&) {
        NotifyRegistrationFailure(57, true);
    } catch (const H323::CGKExtensionNotSupportedException&) {
        NotifyRegistrationFailure(6, true);
    } catch (const H323::CGKNAPTInEffectException&) {
        NotifyRegistrationFailure(55, true);
    } catch (const H323::CGKEmptyServerListException&) {
        NotifyRegistrationFailure(54, true);
    } catch (const H323::CGKEmptyAddressListException&) {
        NotifyRegistrationFailure(54, true);
    }
    // ResetIdle cancels the registration here, which is why callers can simply return on false.
    if (!moved) {
        ResetIdle();
        return false;
    }
    if (noteWrap)
        NoteWrap();
    return true;
}

// Moves by address and notes a wrap. With stayWithCurrentServer the search is kept to the server
// in use, as needed during a call.
bool CH323Controller::MoveToNextAddress(bool stayWithCurrentServer, bool ignoreReachStatus, bool moveToPrimary)
{
    Utils::Log()->LogInfo(kFailoverLog,
                          L"H323: MoveToNextAddress(bStayWithCurrentServer= %ls, bIgnoreReachStatus= %ls, "
                          L"bMoveToPrimary= %ls).\n",
                          stayWithCurrentServer ? L"true" : L"false", ignoreReachStatus ? L"true" : L"false",
                          moveToPrimary ? L"true" : L"false");
    return ListMove(
        [&] { return m_currentServers->SelectNextAddress(stayWithCurrentServer, ignoreReachStatus, moveToPrimary); },
        true);
}

bool CH323Controller::MoveToNextServer(bool primaryOnly)
{
    Utils::Log()->LogInfo(kFailoverLog, L"H323: MoveToNextServer().\n");
    if (!ListMove([&] { return m_currentServers->SelectNextServer(primaryOnly); }, true))
        return false;
    // Started after a successful move, since a failed one has already been reset to idle.
    StartPrimaryServerSearchTimer(true);
    return true;
}

bool CH323Controller::MoveToPrimaryServer()
{
    Utils::Log()->LogInfo(kFailoverLog, L"H323: MoveToPrimaryServer().\n");
    // Returning to the primary may land on the first address without having gone through the list,
    // so it must not count as a wrap.
    return ListMove([&] { return m_currentServers->MoveToPrimaryServer(); }, false);
}

void CH323Controller::ResetIdle()
{
    Utils::Log()->LogInfo(kFailoverLog, L"H323: ResetIdle().\n");
    m_currentServers->ClearMarksAndFlags();
    H323::CRASControl::GetInstance()->cancelRegistration(false);
}

// Returns true when an attempt has been scheduled. The order matters: a cancelled or non-retrying
// registration must not move the list, and the report and timer follow once a move has succeeded.
bool CH323Controller::NextRegistration(int reason, bool stayWithSameAddress, bool moveToPrimary, int delaySeconds)
{
    Utils::Log()->LogInfo(kFailoverLog,
                          L"H323: NextRegistration(stay with same address= %d, move to primary server= %d, delay "
                          L"registration= %d).\n",
                          stayWithSameAddress, moveToPrimary, delaySeconds);
    if (m_cancelled) {
        Utils::Log()->LogInfo(kFailoverLog, L"NextRegistration: registration cancelled\n");
        return false;
    }
    // A delay below one second becomes 101 ms, so the next attempt still runs from the timer and
    // not inside this call; 5 becomes 5000 ms.
    const int milliseconds = delaySeconds < 1 ? 101 : delaySeconds * 1000;
    if (!m_autoRetry) {
        Utils::Log()->LogInfo(kFailoverLog, L"NextRegistration: No AutoRetry so just give up\n");
        // Reason 0 means that the caller has nothing to report.
        if (reason != 0)
            NotifyRegistrationFailure(reason, true);
        return false;
    }
    if (!stayWithSameAddress) {
        // During a call the move stays within the current server, whatever moveToPrimary says.
        // Without one, that argument chooses between the primary server and the next address.
        if (m_host.IsUserOnCall()) {
            if (!MoveToNextAddress(true, false, false)) {
                Utils::Log()->LogInfo(kFailoverLog, L"MoveToNextAddress failed.\n");
                return false;
            }
            Utils::Log()->LogInfo(kFailoverLog, L"Retry with next address. Delay: %d\n", milliseconds);
        } else if (moveToPrimary ? !MoveToPrimaryServer() : !MoveToNextAddress(false, false, false)) {
            return false;
        }
    }
    Report(10, 0);
    StartReRegistrationTimer(milliseconds);
    return true;
}

// Ends the attempts: the list is cleared of marks and returned to the primary server. Code 6 is
// reported as itself and other codes as reason 44, so code 27 ends as result 6.
void CH323Controller::GiveUp(int code)
{
    m_currentServers->ClearMarksAndFlags();
    MoveToPrimaryServer();
    NotifyRegistrationFailure(code == 6 ? 6 : 44, false);
}

// Makes its own move through the list, depending on the code, and then schedules with
// stayWithSameAddress true, because NextRegistration would otherwise move a second time.
void CH323Controller::RASDiscoveryFailed(int code)
{
    Utils::Log()->LogInfo(kFailoverLog, L"H323: RASDiscoveryFailed(error code= %d). Error message= %ls.\n", code,
                          H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code).GetString());
    bool moved = false;
    if (code == 4 && H323::CRASControl::GetInstance()->CryptoSession() == nullptr) {
        // A denial without a security session: the same server again.
        moved = true;
    } else if (code == 4 || code == 5) {
        // The mark belongs to the address that failed, so it has to be set before the move changes
        // which one is current.
        m_currentServers->MarkCurrentAddress();
        moved = MoveToNextServer(false);
    } else if (FailoverIsOneOf(code, {6, 31, 60})) {
        // These codes end the attempts with two reports: code 31 first gives result 25 and then,
        // through GiveUp, result 6.
        NotifyRegistrationFailure(code, true);
        GiveUp(code);
        return;
    } else if (code == 35) {
        // A login by the user stops after one pass through the list, while automatic attempts go
        // round again.
        if (m_userInitiatedLogin && !m_listNotWrapped) {
            ResetIdle();
            NotifyRegistrationFailure(44, true);
            return;
        }
        moved = MoveToNextAddress(false, false, false);
    } else if (code == 55) {
        // Recorded before the move, so that the search for the next server can take it into
        // account.
        m_currentServers->SetNAPTInEffect();
        moved = MoveToNextServer(false);
    } else if (FailoverIsOneOf(code, {27, 28, 29, 56, 58, 63})) {
        moved = MoveToNextServer(false);
    } else {
        Utils::Log()->LogInfo(kFailoverLog, L"Unrecognized discovery failure code. Proceeding with registration...\n");
        NotifyRegistrationFailure(code, false);
        GiveUp(code);
        return;
    }
    if (!moved) {
        GiveUp(code);
        return;
    }
    NextRegistration(0, true, false, FailoverDelay(m_config, kShortRetryDelay));
}

// Marks the failed address, then handles a registration during a call on its own path. Without a
// call, the code decides between stopping, changing server and repeating the same address.
void CH323Controller::RegistrationFailed(int code)
{
    Utils::Log()->LogInfo(kFailoverLog, L"RegistrationFailed. errorCode: %d. Error message= %ls.\n", code,
                          H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code).GetString());
    // Has to precede the moves below, which change the current address.
    if (code < 22)
        m_currentServers->MarkCurrentAddress();
    // This flag governs the reports during a call; the branches for a station without a call make
    // their own.
    bool display = FailoverIsOneOf(code, {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 15, 17, 18, 20, 21, 27,
                                          30, 31, 32, 33, 34, 45, 46, 47, 48, 49, 50, 51, 52, 53, 59, 62, 23});
    const bool final = code == 23 || code == 31;
    if (code == 21 && m_linkRecoveryOn && H323::CRASControl::GetInstance()->getState() < H323::eRASCS_REGISTERED) {
        display = false;
        Utils::Log()->LogError(kFailoverLog, L"H323: RegistrationFailed(): b_SC_PhoneNotRegistered= %d.\n", 1);
    }
    Utils::Log()->LogInfo(kFailoverLog, L"H323: RegistrationFailed(): display error= %d.\n", int(display));
    // During a call, codes 23 and 31 end the attempts. The others continue with the next address
    // of the same server after the on-call delay.
    if (IsUserOnCall()) {
        if (display)
            NotifyRegistrationFailure(code, final);
        if (!final)
            NextRegistration(code, false, false, FailoverDelay(m_config, kOnCallDelay));
        return;
    }
    if (FailoverIsOneOf(code, {1, 2, 4, 18, 31, 49, 50, 51, 52, 53, 62})) {
        // The list is prepared for a later login from the primary server, but no attempt is
        // scheduled here.
        m_currentServers->ClearMarksAndFlags();
        m_currentServers->MoveToPrimaryServer();
        NotifyRegistrationFailure(code, true);
    } else if (FailoverIsOneOf(code, {23, 46, 47, 48, 59, 64})) {
        // Reports the failure and leaves the list where it is, with no further attempt.
        NotifyRegistrationFailure(code, true);
    } else if (FailoverIsOneOf(code, {3, 8, 9, 11, 12, 13, 15, 20})) {
        // On failure ListMove has already cancelled the registration, and the code itself is not
        // reported.
        if (!MoveToNextServer(false))
            return;
        NextRegistration(code, true, false, FailoverDelay(m_config, kMovedServerDelay));
        NotifyRegistrationFailure(code, false);
    } else if (code == 5 || code == 7) {
        NotifyRegistrationFailure(code, false);
    } else if (FailoverIsOneOf(code, {10, 17, 27, 30, 32, 33, 34, 45})) {
        // The pending request is cancelled before the server changes, so that it does not go on
        // alongside the new attempt.
        H323::CRASControl::GetInstance()->cancelRASRequest();
        const bool moved = MoveToNextServer(false);
        if (moved)
            NextRegistration(code, true, false, FailoverDelay(m_config, kSameServerDelay));
        // After a move this is the one report and the next attempt is scheduled. Without a move a
        // second, final report follows once the list is back at the primary server.
        NotifyRegistrationFailure(code, false);
        if (moved)
            return;
        m_currentServers->ClearMarksAndFlags();
        m_currentServers->MoveToPrimaryServer();
        NotifyRegistrationFailure(code, true);
    } else if (FailoverIsOneOf(code, {14, 16, 19})) {
        // Repeats the same address after 101 ms. The code is reported just when automatic retry is
        // off.
        NextRegistration(code, true, false, 0);
    } else if (code == 21) {
        NotifyRegistrationFailure(code, false);
        if (MoveToNextServer(false))
            NextRegistration(code, true, false, FailoverDelay(m_config, kMovedServerDelay));
    } else if (code == 22) {
        Utils::Log()->LogInfo(kFailoverLog, L"H323: 'Call not present' error received while registering with no "
                                            L"call. Proceeding with next attempt.\n");
        if (MoveToNextServer(false))
            NextRegistration(code, true, false, FailoverDelay(m_config, kShortRetryDelay));
    } else {
        Utils::Log()->LogError(kFailoverLog,
                               L"H323: Unknown registration failure error (= %d) is received from RAS control. Error "
                               L"message= %ls.\n",
                               code,
                               H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code).GetString());
        // No move has been made yet, so stayWithSameAddress is false and NextRegistration picks
        // the next address itself. Code 55, for example, ends up here.
        NextRegistration(code, false, false, FailoverDelay(m_config, kShortRetryDelay));
    }
}

} // namespace H323Control
