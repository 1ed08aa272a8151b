// Unregistration both ways: the station's URQ with its UCF or URJ, and the
// gatekeeper's URQ with the logout request it carries, answered by a UCF.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASEvent.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/security/CryptoSession.h"

namespace H323 {

namespace {

// Ends a registration from either side. For the station's own request, sendURQ stops the session's
// work, enters the unregistering state and sends; the matching UCF or URJ then settles the state
// and posts UNREGISTRATION_FINISHED with a result code. For a gatekeeper's request, processURQ
// works out a code and whether to register again, goes idle, answers with a UCF and tells the
// observer. Both directions share the RAS state, the crypto session and the forceLogout flag in
// the prepared values, while the sequence number ties replies to the station's request.
constexpr int kUnregistrationCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kUnregistrationEvents = Utils::LOG_CAT_H323EVENTS;

Utils::CLogger* UnregistrationLog()
{
    return Utils::Log();
}

// The station's reason byte of a URQ: a forced logout or an ordinary one.
constexpr uint8_t kForcedLogoutReason = 1;
constexpr uint8_t kLogoutReason = 0;

} // namespace

// Returns 2 when the URQ went out and a reply is awaited, and 1 when the state forbids it or the
// build or send failed. skipStateCheck is for a URQ to a server other than the registered one.
int CRASControl::sendURQ(bool forceLogout, bool skipStateCheck)
{
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    // Stored before the state check, so it is remembered even if no URQ follows; processURQ and
    // sendUCF read it later to report a manual logout.
    prepared.forceLogout = forceLogout;
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : sendURQ(force logout= %s).\n",
                                 forceLogout ? "true" : "false");
    const int state = getState();
    // A registration still in progress may be withdrawn too, not just a completed one.
    if (!skipStateCheck && state != eRASCS_REGISTERED && state != eRASCS_REGISTERING) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : sendURQ: Not in correct RAS state. Current state: %s\n", getStateName());
        return 1;
    }
    // The station's own unregistration ends its session's work; a URQ to
    // the server of another module (the state check skipped) leaves the
    // registration with its own server as it is.
    if (!skipStateCheck) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS sendURQ: Stopping the Video if a ongoing session exist.\n");
        m_host->StopVideo();
        if (m_ttsListener) {
            closeTTSListeningSocket();
            stopShortKeepAliveTimer();
            m_ttsInUse = false;
        }
        stopNsdRetryTimer();
    }
    // Build is given the session and sendRASMsg refuses to send without one, so one is created
    // here if none is left.
    if (!m_session)
        newPasswordSession();
    auto urq = std::make_unique<ras::URQMsg>(m_rasContext);
    const int built =
        urq->Build(m_requestSequenceNumber, forceLogout ? kForcedLogoutReason : kLogoutReason, m_session.get());
    // Every failed build drops the request and returns 1; codes 31 and 62 merely skip the error
    // line here. The state has not been changed yet at this point.
    if (built != 0) {
        if (built != 31 && built != 62)
            UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : sendURQ: build failed (%d).\n", built);
        cancelRASRequest();
        return 1;
    }
    // Points into the object that urq owns. keepRequest below takes over the unique_ptr without
    // moving the object, so the pointer holds for as long as the request is kept. sendURQTo uses
    // it as its lookup key.
    m_storedURQ = &urq->Message();
    // Set before the send because processUCF and processURJ act only in the unregistering state; a
    // reply that met the old state would be ignored.
    setState(eRASCS_UNREGISTERING);
    if (m_requestSequenceNumber == 2)
        m_lastReceivedSequenceNumber = 0;
    m_host->CloseSignalingChannel(0, 0);
    const int sent = sendWithRebuilds(*urq);
    // The request is kept whatever the send returned. After the move urq is empty and must not be
    // used again.
    keepRequest(std::move(urq));
    if (sent == 0 || sent == 2)
        return 2;
    UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : sendURQ: sendRASMsg failed.\n");
    return 1;
}

// Sends an ordinary, unforced URQ to the given server by borrowing m_currentGatekeeper for the
// call. Returns what sendURQ returns.
int CRASControl::sendURQTo(const CGKAddress& server)
{
    const CGKAddress current = m_currentGatekeeper;
    // Only the destination fields are replaced; the others, localAddress among them, keep the
    // values of the current gatekeeper.
    m_currentGatekeeper.addressText = server.addressText;
    m_currentGatekeeper.ipAddress = server.ipAddress;
    m_currentGatekeeper.port = server.port;
    const asn1per::Value* previous = m_storedURQ;
    const int sent = sendURQ(false, true);
    // Remembers the destination for resendRASMsg, which would otherwise repeat the URQ to the
    // registered server. A null or unchanged pointer means this call stored no new request, so
    // there is nothing to record.
    if (m_storedURQ != nullptr && m_storedURQ != previous)
        m_requestServers[m_storedURQ] = m_currentGatekeeper;
    // Restored on failure as well, so the registered server is current again in either case.
    m_currentGatekeeper = current;
    return sent;
}

// Returns true only when this UCF completes the station's own unregistration. A late or repeated
// one gives false and changes nothing: with request 7 outstanding, a UCF numbered 6 stops at the
// first check, and a second UCF numbered 7 finds the state idle.
bool CRASControl::processUCF(const ras::RASIncomingMsg& message)
{
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processUCF. State= %s\n", getStateName());
    if (message.Result().sequenceNumber != m_requestSequenceNumber) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : UCF sequence number (%d) is not the expected number (%d).\n",
                                     message.Result().sequenceNumber, m_requestSequenceNumber);
        return false;
    }
    const int state = getState();
    if (state == eRASCS_UNREGISTERING) {
        // The state is idle before the event is posted, so whoever handles the event finds the
        // unregistration complete.
        setState(eRASCS_IDLE);
        stopKeepAliveTimer();
        Msg::PostRASEvent(Msg::CH323RASEvent::UNREGISTRATION_FINISHED, 0);
        return true;
    }
    if (state == eRASCS_IDLE)
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : UCF received while in 'idle' state. Ignoring the message...\n");
    else
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : UCF received while not in 'unregistering' state (current state= %s).\n",
                                     getStateName());
    return false;
}

// Applies the same two checks as processUCF, sequence number and then state, before the reason is
// looked at.
void CRASControl::processURJ(const ras::RASIncomingMsg& message)
{
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURJ(). State= %s\n", getStateName());
    if (message.Result().sequenceNumber != m_requestSequenceNumber) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : URJ sequence number (%d) is not the desired one (%d).\n",
                                     message.Result().sequenceNumber, m_requestSequenceNumber);
        return;
    }
    const int state = getState();
    if (state != eRASCS_UNREGISTERING) {
        if (state == eRASCS_IDLE)
            UnregistrationLog()->LogInfo(
                kUnregistrationCategory,
                "RAS : processURJ: URJ received while in 'idle' state. Ignoring the message...\n");
        else
            UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                         "RAS : processURJ: URJ received while not in 'unregistering' state (current "
                                         "state= %s).\n",
                                         getStateName());
        return;
    }
    // The decoded choice index counts from 0 while the cases count from 1: index 1 becomes reason
    // 2, call in progress, which gives code 2 and keeps the registration.
    const int reason = int(message.Body().At("rejectReason").number + 1);
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURJ(): Reject reason: %d.\n", reason);
    // Defaults for reasons without a code of their own: undefined, permission denied and unknown
    // ones all report 63 and end idle.
    int code = 63;
    int next = eRASCS_IDLE;
    switch (reason) {
    case 1:
        UnregistrationLog()->LogError(kUnregistrationCategory,
                                      "ERROR: RAS : processURJ: Unregistration rejected - not currently registered.\n");
        // The gatekeeper holds no registration, which is what was asked for, so this reports 0
        // just as a UCF does.
        code = 0;
        break;
    case 2:
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURJ: Call in progress.\n");
        code = 2;
        // The one rejection that leaves the station registered; the keep-alive timer is therefore
        // not stopped below.
        next = eRASCS_REGISTERED;
        break;
    case 3:
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURJ: Undefined reason.\n");
        break;
    case 4:
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURJ: Permission denied.\n");
        break;
    case 5:
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURJ: Security denial.\n");
        code = 4;
        break;
    default:
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURJ: Unknown reason.\n");
        break;
    }
    setState(next);
    if (next == eRASCS_IDLE)
        stopKeepAliveTimer();
    // Posted for a refusal as well, so the handler must read the code: 2 means that the station is
    // still registered.
    Msg::PostRASEvent(Msg::CH323RASEvent::UNREGISTRATION_FINISHED, code);
}

// Handles a URQ in any state, but only a registered or registering station reads its reason,
// answers it with a UCF and gives up its session.
void CRASControl::processURQ(const ras::RASIncomingMsg& message)
{
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: State= %s\n", getStateName());
    const ras::SRASPreparedValues& prepared = ras::PreparedValues();
    const int state = getState();
    // Both sides unregistered at once. The station's own request is reported finished with 0, and
    // control then falls through to the branch for states other than registered and registering,
    // which goes idle and also tells the observer.
    if (state == eRASCS_UNREGISTERING) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                     "RAS : processURQ: URQ received while in 'unregistering' state.\n");
        Msg::PostRASEvent(Msg::CH323RASEvent::UNREGISTRATION_FINISHED, 0);
        if (prepared.forceLogout) {
            UnregistrationLog()->LogInfo(kUnregistrationEvents,
                                         L"Unregistered from %s due to a manually-invoked procedure",
                                         m_currentGatekeeper.addressText.GetString());
            UnregistrationLog()->LogError(kUnregistrationCategory,
                                          L"Unregistered from %s due to a manually-invoked procedure\n",
                                          m_currentGatekeeper.addressText.GetString());
        }
    }
    UnregistrationLog()->LogInfo(kUnregistrationCategory,
                                 "RAS : processURQ: Stopping the Video if a on going session exist.\n");
    m_host->StopVideo();
    // Without a registration there is nothing to evaluate: the outstanding request is cancelled,
    // the observer gets code 25 without re-registration, and no UCF is sent.
    if (state != eRASCS_REGISTERED && state != eRASCS_REGISTERING) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: URQ received while in '%s' state.\n",
                                     getStateName());
        cancelRASRequest();
        setState(eRASCS_IDLE);
        m_observer->UnregistrationReceived(25, false);
        return;
    }
    stopNsdRetryTimer();
    stopKeepAliveTimer();
    m_host->CloseSignalingChannel(0, 74);
    const asn1per::Value& urq = message.Body();
    // 63 stands unless the reason or the logout request below sets another code. reRegister can
    // become true only through a logout request.
    int code = 63;
    bool reRegister = false;
    if (urq.Has("reason")) {
        // The index counts from 0 here too: index 0 is reason 1 and gives code 25, index 1 is
        // reason 2 and gives code 24.
        const int reason = int(urq.At("reason").number + 1);
        UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : URQ: Reason: %d.\n", reason);
        switch (reason) {
        case 1:
            UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: Reregistration required.\n");
            code = 25;
            break;
        case 2:
            UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: TTL required.\n");
            code = 24;
            break;
        case 3:
            UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: Security denial.\n");
            code = 4;
            break;
        case 4:
            UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: Undefined reason.\n");
            break;
        default:
            UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : processURQ: unknown URQ reason.\n");
            break;
        }
    }
    // Evaluated after the plain reason because a logout request in it may override the code. If it
    // cannot be decoded, the error is logged, the code so far is kept and the UCF is still sent.
    if (urq.Has("nonStandardData")) {
        UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : processURQ: NonStandard data present.\n");
        CNsdMessage nsd;
        if (nsd.Accept(urq.At("nonStandardData")) != 0 || nsd.ProcIncomingMessage() != 0) {
            UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : Invalid URQ Nsd Message.\n");
        } else if (nsd.Kind() == 2) {
            const asn1per::Value& logout = nsd.Message().Alternative();
            if (logout.Has("logoutReason")) {
                const int reasonCode = int(logout.At("logoutReason").number);
                UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : Logout request reason code= %d.\n",
                                             reasonCode);
                // 2009 and 2016 give code 26 and no re-registration. Any other logout reason asks
                // for re-registration, and only 2018 also changes the code. For example, URQ
                // reason index 1 with logout reason 2010 ends as code 24 with reRegister true.
                if (reasonCode == 2009 || reasonCode == 2016) {
                    code = 26;
                } else {
                    reRegister = true;
                    if (reasonCode == 2018)
                        code = 25;
                }
            }
            if (logout.Has("reasonText")) {
                // The octets carry no terminating zero, so they are copied into a string before
                // being printed with %s.
                const std::vector<uint8_t>& text = logout.At("reasonText").octets;
                UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : Logout request reason text= %s.\n",
                                             std::string(text.begin(), text.end()).c_str());
            }
        }
    }
    setState(eRASCS_IDLE);
    // The order matters: the UCF is built with m_session and sendRASMsg refuses to send without
    // it, so deleteRASSession has to come last.
    sendUCF(message.Result().sequenceNumber);
    m_observer->UnregistrationReceived(code, reRegister);
    deleteRASSession();
}

// The UCF repeats the sequence number of the gatekeeper's URQ, not the station's own
// m_requestSequenceNumber, because that is how the gatekeeper matches it.
void CRASControl::sendUCF(uint16_t urqSequenceNumber)
{
    UnregistrationLog()->LogInfo(kUnregistrationCategory, "RAS : sendUCF().\n");
    ras::UCFMsg ucf(m_rasContext);
    const int built = ucf.Build(urqSequenceNumber, m_session.get());
    if (built != 0) {
        UnregistrationLog()->LogError(kUnregistrationCategory,
                                      "ERROR: RAS : sendUCF: Unable to build message. %d. Error message= %s.\n", built,
                                      "build failed");
        return;
    }
    // The UCF lives only in this function and is not passed to keepRequest, since no reply to it
    // is expected.
    const int sent = sendWithRebuilds(ucf);
    if (sent != 0 && sent != 2)
        UnregistrationLog()->LogError(kUnregistrationCategory, "ERROR: RAS : sendUCF: sendRASMsg failed for UCF.\n");
    // Reached after a failed send as well, but not after a failed build, which returns above.
    if (ras::PreparedValues().forceLogout)
        UnregistrationLog()->LogInfo(kUnregistrationEvents,
                                     L"Unregistered from %s due to a manually-invoked procedure\n",
                                     m_currentGatekeeper.addressText.GetString());
}

} // namespace H323
