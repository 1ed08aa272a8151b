// The station data download after the login acceptance: four
// switch-information requests (release, feature access codes, station,
// buttons) as non-standard messages, each answered by the call server and
// retried by the NSD Retry Timer; the answers go into the station data
// store, and the FAC list goes on the bus once the download is done.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASSwitchRelease.h"
#include "manager/h323/ras/RASTransactions.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"

#include <string>

namespace H323 {

namespace {

constexpr int kDownloadCategory = Utils::LOG_CAT_SIGNAL;
// Steps count from 0 and request types from 1, so the types 1 to 4 belong to the steps 0 to 3, and
// a step of 4 means that nothing is left to ask for.
constexpr int kLastSwitchInfoStep = 4;
constexpr int kSharedStationControl = 2;

// Switch-information response results.
constexpr int kRequestComplete = 1;
constexpr int kMoreData = 2;

Utils::CLogger* DownloadLog()
{
    return Utils::Log();
}

std::string DownloadText(const std::vector<uint8_t>& octets)
{
    return std::string(octets.begin(), octets.end());
}

} // namespace

// Picks the feature types whose access codes postFACDownloaded puts on the bus. The first run has
// a gap: 95 and 97 are in it, 96 is not.
bool CRASControl::IsBroadcastFeatureType(int featureType)
{
    switch (featureType) {
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 97:
    case 98:
    case 99:
    case 230:
    case 231:
    case 232:
    case 300:
        return true;
    default:
        return false;
    }
}

// Sends only the first request. Each later one follows from processSwitchInfoResponse once the
// answer before it has been stored, so the step and the FAC count must be back at zero before the
// chain starts.
void CRASControl::startStationDataDownload()
{
    m_switchInfoStep = 0;
    m_facsReceived = 0;
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : getConfiguration().\n");
    DownloadLog()->LogInfo(kDownloadCategory,
                           "RAS : Initial login: Initiated station data download from the server.\n");
    // The download starts without a store too; the extension is then simply not recorded, and
    // processStationInfo is the step that stops for lack of one.
    if (H323Control::CStationInfo* store = m_host->StationData())
        store->extension = m_extension;
    sendSwitchInfoRequest();
}

// Builds and sends the request for the current step, then keeps it for expiredNsdRetryTimer to
// send again. On false the registration has already been reported as failed, with the build error
// or with 31.
bool CRASControl::sendSwitchInfoRequest()
{
    auto request = std::make_unique<ras::NSMMsg>(m_rasContext);
    // The step becomes the request type by adding 1, and the FAC count tells how many codes are
    // already stored. After a first batch of 40 codes with more to come, step 1 is asked again as
    // type 2 with a count of 40.
    const int built = request->Build(m_requestSequenceNumber, m_switchInfoStep + 1, m_facsReceived, m_session.get());
    if (built != 0) {
        DownloadLog()->LogError(
            kDownloadCategory,
            L"ERROR: RAS : Unable to create RAS message to send Switch Info Request. %d. Error message= %s.\n", built,
            CH323ResultTexts::GetInstance()->GetRegistrationFailureText(built).GetString());
        registrationFailed(built, true);
        return false;
    }
    if (m_requestSequenceNumber == 2)
        m_lastReceivedSequenceNumber = 0;
    const int sent = sendWithRebuilds(*request);
    // Results 0 and 2 both count as sent; any other value ends the registration.
    if (sent != 0 && sent != 2) {
        stopTransactionTimer();
        registrationFailed(31, true);
        return false;
    }
    // Has to come before the new request is stored: with a timer running, the stop also drops the
    // stored request, and after the move that would be the new one. It also sets the retry count
    // back to zero for the new request.
    stopNsdRetryTimer();
    m_storedSwitchInfoRequest = std::move(request);
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : startNsdRetryTimer().\n");
    CH323Timer::Instance().startTimer(kNsdRetryTimer, &m_nsdRetryTimer, nullptr, kNsdRetrySeconds,
                                      ras::RASTimerCallback);
    return true;
}

// Ends the whole retry cycle, not just the timer: the stored request and the count go with it.
// With no timer held it returns early and leaves both as they are, so callers that need them
// cleared in that case do it themselves.
void CRASControl::stopNsdRetryTimer()
{
    DownloadLog()->LogDebug(kDownloadCategory, "RAS : stopNsdRetryTimer(). running: %d\n",
                            int(m_nsdRetryTimer != nullptr));
    if (m_nsdRetryTimer == nullptr)
        return;
    CH323Timer::Instance().cancelTimer(m_nsdRetryTimer);
    m_nsdRetryTimer = nullptr;
    m_storedSwitchInfoRequest.reset();
    m_nsdRetryCount = 0;
}

// Sends the stored request again until the limit is reached. A cancelled registration is only
// reported to the observer; used-up retries fail it with 42, and a send that does not go out fails
// it with 31.
void CRASControl::expiredNsdRetryTimer()
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : expiredNsdRetryTimer(). State= %s.\n", getStateName());
    if (m_cancelledByUser) {
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : Registration was cancelled by the user.\n");
        m_storedSwitchInfoRequest.reset();
        m_nsdRetryCount = 0;
        m_observer->RegistrationCancelled();
        return;
    }
    // The count goes up before the test, so the expiry that reaches the limit sends nothing. With
    // a limit of 3, for example, the first two expiries send again and the third gives up.
    ++m_nsdRetryCount;
    const bool exhausted = m_nsdRetryCount >= kNsdRetryLimit;
    if (exhausted || !m_storedSwitchInfoRequest) {
        DownloadLog()->LogError(kDownloadCategory, exhausted
                                                       ? "ERROR: RAS : NSD message retries are exhausted.\n"
                                                       : "ERROR: RAS: There is no valid non-standard data to send.\n");
        m_storedSwitchInfoRequest.reset();
        m_nsdRetryCount = 0;
        // Both other timers are stopped before the failure is reported, so neither is left running
        // for a registration that has been given up.
        stopKeepAliveTimer();
        stopTransactionTimer();
        registrationFailed(42, true);
        return;
    }
    // The stored message itself goes out again, not a newly built one, so it remains the request
    // whose sequence number processNSM compares with the answer.
    if (const int sent = sendWithRebuilds(*m_storedSwitchInfoRequest); sent != 0 && sent != 2) {
        DownloadLog()->LogError(kDownloadCategory, "ERROR: RAS : Couldn't send the NSD message.\n");
        m_storedSwitchInfoRequest.reset();
        m_nsdRetryCount = 0;
        stopKeepAliveTimer();
        stopTransactionTimer();
        registrationFailed(31, true);
        return;
    }
    // The timer is started anew after each successful resend, which keeps the cycle going until an
    // answer is accepted or the limit is reached.
    CH323Timer::Instance().startTimer(kNsdRetryTimer, &m_nsdRetryTimer, nullptr, kNsdRetrySeconds,
                                      ras::RASTimerCallback);
}

// Takes a message through state, cancellation, decoding, sequence number and kind, in that order.
// The retry timer is stopped only after the last of these checks, so a late or unrelated message
// that is ignored does not end the wait for the real answer.
bool CRASControl::processNSM(const ras::RASIncomingMsg& message)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processNSM(). State= %s\n", getStateName());
    const int state = getState();
    // Registered is accepted beside registering because a non-standard message can also arrive
    // after the login; it then meets the milder error handling below.
    if (state != eRASCS_REGISTERING && state != eRASCS_REGISTERED) {
        DownloadLog()->LogInfo(kDownloadCategory,
                               "RAS : processNSM: NSM received while in '%s' state. Ignoring NSD response...\n",
                               getStateName());
        return false;
    }
    if (m_cancelledByUser) {
        DownloadLog()->LogInfo(kDownloadCategory, "RAS :processNSM: Registration cancelled by the user.\n");
        m_observer->RegistrationCancelled();
        return false;
    }
    CNsdMessage nsd;
    int processed = 0;
    if (nsd.Accept(message.Body().At("nonStandardData")) != 0) {
        DownloadLog()->LogError(kDownloadCategory, "ERROR: RAS : processNSM: Invalid NSD Message.\n");
        // Gives a message that was not accepted the same non-zero mark as one that failed in
        // processing, so that one block below handles both.
        processed = -1;
    } else if ((processed = nsd.ProcIncomingMessage()) != 0) {
        DownloadLog()->LogError(kDownloadCategory, "ERROR: RAS : processNSM: procIncomingMsg failed. Error code=%d.\n",
                                processed);
    }
    if (processed != 0) {
        // While registering, the download cannot go on without this answer, so the registration
        // fails with 32.
        if (state == eRASCS_REGISTERING) {
            registrationFailed(32, true);
            return false;
        }
        // Nothing of an undecodable message can be used once registered.
        DownloadLog()->LogError(kDownloadCategory,
                                "ERROR: RAS : processNSM: Received this error when already registered with the switch. "
                                "Ignoring the NSD message...\n");
        return true;
    }
    // The stored request holds the number that was really sent. The member is the fallback for
    // when no request is waiting.
    const uint16_t expected =
        m_storedSwitchInfoRequest ? m_storedSwitchInfoRequest->SequenceNumber() : m_requestSequenceNumber;
    // A mismatch is no failure. If 12 is expected and a late answer with 11 comes in, it is logged
    // and dropped, and the request stays stored for the next expiry.
    if (message.Result().sequenceNumber != expected) {
        DownloadLog()->LogError(
            kDownloadCategory,
            "ERROR: RAS: processNSM: Not the desired NSM sequence number. Expecting= %d, received=  %d.\n",
            int(expected), int(message.Result().sequenceNumber));
        return true;
    }
    // Kind 6 is the one whose body processSwitchInfoResponse can read; other kinds are dropped
    // with the retry timer still running.
    if (nsd.Kind() != 6) {
        DownloadLog()->LogInfo(kDownloadCategory,
                               "RAS : processNSM: Unexpected non standard nessage received from the server (msg id= "
                               "%d). Ignoring the message...\n",
                               int(nsd.Kind()));
        return true;
    }
    stopNsdRetryTimer();
    // Repeated because stopNsdRetryTimer clears the request and the count only while it holds a
    // timer; the next request has to start with neither left over.
    m_storedSwitchInfoRequest.reset();
    m_nsdRetryCount = 0;
    return processSwitchInfoResponse(nsd.Message().Alternative());
}

// Stores one answer and decides what follows: the same step again, the next step, or the end of
// the download. It returns false when the answer was refused or could not be stored, and true
// otherwise, also when the user has cancelled meanwhile.
bool CRASControl::processSwitchInfoResponse(const asn1per::Value& response)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processSwitchInfoResponse(). State= %s\n", getStateName());
    // An answer without a result field counts as complete, so it moves the download on by one
    // step.
    const int result = response.Has("result") ? int(response.At("result").number) : kRequestComplete;
    if (result == kRequestComplete)
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : processSwitchInfoResponse: Request complete.\n");
    else if (result == kMoreData)
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : processSwitchInfoResponse: More data will come.\n");
    else if (result >= 3 && result <= 5) {
        DownloadLog()->LogError(
            kDownloadCategory,
            "ERROR: RAS : processSwitchInfoResponse: Response is not successful. RequestResult=%d.\n", result);
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : NSD Query for phone configuration ended in failure.\n");
        registrationFailed(30, true);
        return false;
    }
    const asn1per::Value& data = response.At("response");
    // The number of the chosen alternative counts from 0. Alternative 1 becomes type 2, the
    // feature access codes, and is accepted only while the step is 1.
    const int type = int(data.number + 1);
    // The answer must fit the step that is open. Its sequence number has already matched, so a
    // wrong type is treated as a failed download and not as a late message.
    if (type < 1 || type > kLastSwitchInfoStep || type != m_switchInfoStep + 1) {
        if (type < 1 || type > kLastSwitchInfoStep)
            DownloadLog()->LogError(kDownloadCategory,
                                    "ERROR: RAS : processSwitchInfoResponse: Unknown switch info response type: %x. "
                                    "Ignoring the field...\n",
                                    type);
        else
            DownloadLog()->LogError(kDownloadCategory,
                                    "ERROR: RAS: processSwitchInfoResponse: Unexpected response: type %x\n", type);
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : NSD Query for phone configuration ended in failure.\n");
        registrationFailed(30, true);
        return false;
    }
    bool stored = false;
    switch (type) {
    case 1:
        stored = processSwitchRelease(DownloadText(data.Alternative().octets));
        // After a link recovery the release check is enough: the other three steps are left out
        // and no FAC event is posted.
        if (stored && m_linkRecovery) {
            DownloadLog()->LogInfo(kDownloadCategory,
                                   "RAS : processSwitchInfoResponse: Skipping FAC and button retrieval...\n");
            // Cleared here so that a later full login does not skip its download as well.
            m_linkRecovery = false;
            setState(eRASCS_REGISTERED);
            if (!m_ttsInUse)
                m_observer->RegistrationDone(true);
            return true;
        }
        break;
    case 2:
        stored = processFAC(data.Alternative());
        break;
    case 3:
        stored = processStationInfo(data.Alternative());
        break;
    default:
        stored = processButtonInfo(data.Alternative());
        break;
    }
    // The step has not moved yet, so a failed store leaves it on the type that failed.
    if (!stored)
        return false;
    // Looked at after the store step, before anything more is sent: the chain simply stops here,
    // with no further request and no change to registered.
    if (m_cancelledByUser) {
        DownloadLog()->LogInfo(kDownloadCategory, "RAS: processSwitchInfoResponse: registration cancelled. return\n");
        return true;
    }
    // The step stays the same, so the next request asks for the same type again. For access codes
    // it carries the count that processFAC has just raised.
    if (result == kMoreData) {
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : Server indicated more NSD data.\n");
        sendSwitchInfoRequest();
        return true;
    }
    if (result == kRequestComplete) {
        // The step goes up before the comparison. After type 1 it becomes 1 and type 2 is
        // requested; after type 4 it becomes 4, which is no longer below the last step, and the
        // download ends.
        if (++m_switchInfoStep < kLastSwitchInfoStep) {
            DownloadLog()->LogInfo(kDownloadCategory,
                                   "RAS : processSwitchInfoResponse: Sending next get switch info request. Info type: "
                                   "%d.\n",
                                   m_switchInfoStep);
            sendSwitchInfoRequest();
            return true;
        }
        DownloadLog()->LogInfo(kDownloadCategory, "RAS : NSD Query for phone configuration ended successfully.\n");
        // Set before the observer is told, so that a call back into this object from there already
        // finds it registered.
        setState(eRASCS_REGISTERED);
        // With server-opened signalling the registration alone is not enough, because the server
        // still has to connect to the listening port; the observer is told to wait for that.
        if (m_ttsInUse)
            m_observer->RegistrationDoneWaitForConnection();
        else
            m_observer->RegistrationDone(true);
    }
    postFACDownloaded();
    return true;
}

// Checks the release before the rest of the download: first whether the station can work with it
// at all, then whether shared control may go together with server-opened signalling.
bool CRASControl::processSwitchRelease(const std::string& release)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processSwitchRelease(switch release: '%s').\n", release.c_str());
    // "R009x.04.0.116.0" reads as 9, 4 and 116 and passes; with build 115 it is refused with 45. A
    // text that cannot be read is refused in the same way.
    if (!ras::IsCompatibleSwitchRelease(release)) {
        DownloadLog()->LogError(kDownloadCategory, "ERROR: RAS : processSwitchRelease: incompatible switch release.\n");
        registrationFailed(45, true);
        return false;
    }
    H323Control::CStationInfo* store = m_host->StationData();
    // Having no store is not an error here; the release is then checked but not kept.
    if (store != nullptr && !store->SaveSwitchRelease(Utils::CStringA(release.c_str()))) {
        DownloadLog()->LogError(kDownloadCategory, "ERROR: SaveSwitchRelease failed.\n");
        return false;
    }
    // Matters only for shared control with the feature both in use and allowed. "R015x.01.0.845.0"
    // reads as 15 and 1 and is refused, since release 15 needs a minor number above 1.
    if (ras::PreparedValues().stationMode == kSharedStationControl && m_ttsInUse && m_ttsAllowed &&
        !ras::SupportsSharedControlTTS(release)) {
        m_observer->SetTTSInUse(false);
        m_ttsInUse = false;
        // Keeps the feature off for the next attempt: processGCFFeatures looks for the offer only
        // while this is set. It is cleared before the failure is reported, so a new attempt
        // started from there already goes without it.
        m_ttsAllowed = false;
        cancelActiveOperations();
        registrationFailed(16, true);
        return false;
    }
    // A release that passes lifts an earlier refusal, so the next GCF may offer the feature again.
    m_ttsAllowed = true;
    return true;
}

// Copies the set type and the three module codes into a record for the store. The codes are cut to
// the width of their fields, 16 bits for the set type and 8 for each module.
bool CRASControl::processStationInfo(const asn1per::Value& info)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processStationInfo().\n");
    H323Control::CStationInfo* store = m_host->StationData();
    if (store == nullptr) {
        DownloadLog()->LogError(kDownloadCategory, "processStationInfo: m_pStationInfo null\n");
        return false;
    }
    H323Control::SStationTypeInfo record;
    record.setType = uint16_t(info.At("setType").number);
    record.moduleA = uint8_t(info.At("moduleA").number);
    record.moduleB = uint8_t(info.At("moduleB").number);
    record.moduleC = uint8_t(info.At("moduleC").number);
    // The language is optional. The flag tells a language that was sent, even one with the value
    // 0, from one that was not.
    if (info.Has("displayLanguage")) {
        record.flags |= H323Control::SStationTypeInfo::kLanguagePresent;
        record.displayLanguage = uint16_t(info.At("displayLanguage").number);
    }
    if (!store->SavePhoneType(&record)) {
        registrationFailed(47, true);
        return false;
    }
    return true;
}

// Saves the codes one by one, so those before a failing one stay in the store. The running count
// is raised only when the whole batch has been saved.
bool CRASControl::processFAC(const asn1per::Value& features)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processFAC(). count=%d\n", int(features.items.size()));
    H323Control::CStationInfo* store = m_host->StationData();
    for (const asn1per::Value& feature : features.items) {
        H323Control::SFeatureInfo record;
        record.accessCode = Utils::CStringA(DownloadText(feature.At("code").octets).c_str());
        record.featureId = uint16_t(feature.At("value").number);
        // A missing store counts as a failed save, but only when there is a code to save; an empty
        // list passes and adds nothing to the count.
        if (store == nullptr || !store->saveFEATURE(&record)) {
            DownloadLog()->LogError(kDownloadCategory, "ERROR: RAS : processFAC: Failed to save FAC.\n");
            registrationFailed(50, false);
            return false;
        }
    }
    // Adds up over the batches: 40 codes and then 12 make 52, and sendSwitchInfoRequest puts that
    // sum into the next request.
    m_facsReceived += uint32_t(features.items.size());
    return true;
}

// Saves each button with whichever of its three optional texts were sent. It stops at the first
// one that fails, and the buttons before it remain saved.
bool CRASControl::processButtonInfo(const asn1per::Value& buttons)
{
    DownloadLog()->LogInfo(kDownloadCategory, "RAS : processButtonInfo(): number of buttons=%d.\n",
                           int(buttons.items.size()));
    H323Control::CStationInfo* store = m_host->StationData();
    if (store == nullptr) {
        DownloadLog()->LogError(kDownloadCategory, "processButtonInfo: m_pstationInfo null\n");
        return false;
    }
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    for (const asn1per::Value& button : buttons.items) {
        // A new record for each button, so that flags and texts of the one before do not carry
        // over.
        H323Control::SButtonInfo record;
        record.buttonType = uint16_t(button.At("value").number);
        record.moduleCode = uint16_t(button.At("module").number);
        record.number = uint16_t(button.At("number").number);
        // Each optional text has its own flag, which lets an empty label that was sent be told
        // from a label that was not.
        if (button.Has("label")) {
            record.flags |= H323Control::SButtonInfo::kLabelPresent;
            record.label = Utils::CStringA(DownloadText(button.At("label").octets).c_str());
        }
        if (button.Has("secondLabel")) {
            record.flags |= H323Control::SButtonInfo::kLabel2Present;
            record.label2 = Utils::CStringA(DownloadText(button.At("secondLabel").octets).c_str());
        }
        if (button.Has("auxiliary")) {
            record.flags |= H323Control::SButtonInfo::kAuxInfoPresent;
            record.auxInfo = Utils::CStringA(DownloadText(button.At("auxiliary").octets).c_str());
        }
        if (!store->SaveButtonInfo(&record)) {
            DownloadLog()->LogError(kDownloadCategory,
                                    "ERROR: RAS : processButtonInfo: Failed to save button %d of module %d.\n",
                                    int(record.number), int(record.moduleCode));
            registrationFailed(52, false);
            return false;
        }
        // Moved on only after a successful save, so these two values name the last button stored.
        // If the third button fails, they still point to the second.
        prepared.lastButtonModule = uint32_t(button.At("module").number);
        prepared.lastButtonNumber = record.number;
    }
    return true;
}

// Reads the codes back from the store, not from the last answer, so codes that came in several
// batches end up in one event. Without a store the event still goes out, with an empty list.
void CRASControl::postFACDownloaded()
{
    Msg::CFACDownloadedEvent event;
    if (H323Control::CStationInfo* store = m_host->StationData())
        for (int slot = 0; slot < H323Control::CStationInfo::kFeatureSlotCount; ++slot) {
            const H323Control::FeatureAccessCodeSlot& entry = store->GetFeatureSlot(slot);
            // Slots with other feature types are passed over, so the event can hold fewer entries
            // than there are slots.
            if (!IsBroadcastFeatureType(entry.featureId))
                continue;
            CFacParameter code;
            code.name = entry.keyWord;
            code.value = entry.accessCode;
            event.data.Add(code);
        }
    GetMessageManager()->SendToSender(&event);
    setState(eRASCS_REGISTERED);
}

} // namespace H323
