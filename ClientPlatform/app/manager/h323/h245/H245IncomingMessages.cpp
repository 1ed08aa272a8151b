// CH245Controller's receiving half: the far end's tunnelled H.245
// messages, the primitives of the entities they reach, and the commands
// and indications that no entity takes.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"

namespace H245 {

namespace {

// Compared with m_context.ceseOut.state, whereas the constant of the same value on the next line
// is compared with a result's primitive. The two must not be swapped or merged.
constexpr uint32_t kImCeseIdle = 200;
constexpr uint32_t kImSetAcknowledged = 200;
constexpr uint32_t kImSetRejected = 201;
constexpr uint32_t kImMsdAnswered = 50;
constexpr uint32_t kImMsdFailed = 51;
constexpr uint32_t kImMsdComplete = 52;

// The kinds QxH245LookupSE reports, used as case labels in ProcessEntityMessage. The numbers have
// gaps, and a kind without a name here lands in the default case, which only logs.
enum EImEntityKind : int32_t {
    kImCeseOut = 0,
    kImCeseIn = 1,
    kImMsdse = 2,
    kImLcseOut = 3,
    kImLcseIn = 4,
    kImMrseIn = 7,
    kImMrseOut = 8
};

// Splits status codes by size, not by zero: 0x3FFFFFFF still counts as passed, 0x40000000 and
// above as failed.
bool ImFailed(QxStatus status)
{
    return status >= 0x40000000u;
}

} // namespace

// One tunnelled octet string can hold several messages back to back. The loop relies on the parser
// moving data and length past each message it decodes; an empty string does nothing.
void CH245Controller::processIncomingMsg(const std::vector<uint8_t>& octets)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::processIncomingMsg()\n");
    const uint8_t* data = octets.data();
    uint32_t length = static_cast<uint32_t>(octets.size());
    while (length > 0) {
        asn1per::Value* message = nullptr;
        // A decoding failure ends the loop, so the octets after it are dropped, while messages
        // decoded earlier in the same string have already taken effect.
        if (QxStatus status = QxH245ParseMsg(&m_context, &message, &m_h245Coding, &data, &length);
            ImFailed(status) || !message) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SIGNAL,
                "ERROR: CH245Controller::processIncomingMsg: QxH245ParseMsg FAIL %x. Error message= %s.\n", status,
                m_h245Coding.world.ErrorText().c_str());
            // The parser can leave a message behind even when it reports failure. It is freed here
            // because the break skips the normal free below.
            if (message)
                QxASN1FreePDU(&m_h245Coding, message);
            break;
        }
        // The message is lent by reference and freed right after this call, so no handler may keep
        // a reference into it.
        ProcessMessage(*message);
        if (QxStatus status = QxASN1FreePDU(&m_h245Coding, message); status != 0)
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::FreePDU: QxASN1FreePDU FAIL %d\n",
                                   static_cast<int>(status));
    }
}

// Routes one decoded message. If the lookup finds a state entity, ProcessEntityMessage also
// decides about sending; otherwise commands and indications are handled directly and the buffer is
// flushed here.
void CH245Controller::ProcessMessage(const asn1per::Value& message)
{
    int32_t kind = QX_H245_FREE;
    QxH245SE* se = nullptr;
    QxH245LookupSE(&m_context, &message, &kind, &se);
    if (se) {
        ProcessEntityMessage(kind, *se, message);
        return;
    }
    if (message.Chosen() == "command")
        ProcessCommand(message.Alternative());
    else if (message.Chosen() == "indication")
        ProcessIndication(message.Alternative());
    // Sends what a command handler may have built, together with any answer left waiting by an
    // earlier entity message. A request or response that found no entity reaches this line without
    // other work.
    SendBuffer();
}

// Runs the entity's state machine, encodes the answer it may give, then passes the primitive it
// may deliver to the handler for that kind. The flags are independent: a result can ask for a
// send, a delivery, both or neither.
void CH245Controller::ProcessEntityMessage(int32_t kind, QxH245SE& se, const asn1per::Value& message)
{
    asn1per::Value answer =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    QxH245Result result;
    // The stack writes its answer through this pointer into the local value, so the answer has to
    // be encoded before this method returns.
    result.message = &answer;
    const QxStatus status = QxH245ProcMessage(&m_context, &se, &message, &m_timers, nullptr, this, &result);
    if (ImFailed(status)) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            "ERROR: CH245Controller::processIncomingMsg: QxH245ProcMessage FAIL %x. Error message= %s.\n", status,
            m_h245Coding.world.ErrorText().c_str());
        return;
    }
    // Unlike a failed status, the error flag does not end the processing: an answer can still be
    // sent and a primitive delivered. h245_ocese_logic tests the same flag again.
    if ((result.flags & QX_H245_ERROR) != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CH245Controller::processIncomingMsg: QxH245ProcMessage ERROR %x %x\n", status,
                               result.error);
    if ((result.flags & QX_H245_SEND) != 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::processIncomingMsg: Sending Result message\n");
        // Encoded before the handler runs, so that this answer stands ahead of whatever the
        // handler adds to the buffer, such as the acknowledgement from BuildCapsAck.
        m_buffer.Encode(m_context, m_h245Coding, answer);
    }
    // An answer without a primitive waits in the buffer for the next send.
    if ((result.flags & QX_H245_DELIVER) == 0)
        return;
    // Stays 0 for the kinds that are only logged, so their answers are still sent below.
    int handled = 0;
    switch (kind) {
    case kImCeseOut:
        handled = h245_ocese_logic(result);
        break;
    case kImCeseIn:
        handled = h245_icese_logic(result, message);
        break;
    case kImMsdse:
        handled = h245_msdse_logic(result, se);
        break;
    case kImLcseOut:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_olcse_logic\n");
        break;
    case kImMrseIn:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_imrse_logic\n");
        break;
    case kImMrseOut:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_omrse_logic\n");
        break;
    case kImLcseIn:
        handled = h245_ilcse_logic(result, message);
        break;
    default:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_unhandled_logic\n");
        break;
    }
    // A handler returns nonzero to keep this send from happening: h245_icese_logic returns 1 after
    // it has flushed the buffer itself, and the failure codes 2, 3 and 5 also skip it.
    if (handled == 0)
        SendBuffer();
}

// Handles the far end's verdict on our own capability set. An acknowledgement either opens the way
// to the channel proposal or, if another set was asked for meanwhile, starts the next exchange.
int CH245Controller::h245_ocese_logic(const QxH245Result& result)
{
    if ((result.flags & QX_H245_ERROR) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller::h245_ocese_logic - Result Error\n");
        return 2;
    }
    if (result.primitive == kImSetAcknowledged) {
        m_sendState.SetState(CTCSState::kAckValid);
        // ProcessCommand sets this flag when a new set is requested while the previous one is
        // still unanswered. Now that the answer is here, the state goes back to kNull and the
        // deferred set is built; the channel proposal waits for its acknowledgement.
        if (m_capsPending) {
            m_capsPending = false;
            m_sendState.SetState(CTCSState::kNull);
            BuildCaps(!m_msdDone);
        } else {
            // One of three places that try the proposal. The others are the end of master/slave
            // determination and the arrival of the far end's set, because these can finish in
            // different orders.
            StartOLCProcedures();
        }
        return 0;
    }
    if (result.primitive == kImSetRejected) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_ocese_logic: cap set REJECT\n");
        // The send state is not raised to kAckValid here, so a rejected set does not by itself
        // satisfy StartOLCProcedures.
        return 3;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller::_ocese_logic: unrecognized ind %d\n",
                           static_cast<int>(result.primitive));
    return 0;
}

// Tracks master/slave determination in m_msdDone, one of the three conditions StartOLCProcedures
// checks.
int CH245Controller::h245_msdse_logic(const QxH245Result& result, const QxH245SE& se)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_msdse_logic\n");
    switch (result.primitive) {
    case kImMsdAnswered:
        // An answer is not yet the outcome, so the condition is cleared until the complete
        // primitive arrives.
        m_msdDone = false;
        return 0;
    case kImMsdComplete:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, se.determination == QX_H245_MSD_MASTER
                                                         ? L"CH245Controller::QX_H245_MSDSE_MASTER \n"
                                                         : L"CH245Controller::QX_H245_MSDSE_SLAVE \n");
        // Has to be set before the next call, which tests it and would otherwise return without
        // proposing a channel.
        m_msdDone = true;
        StartOLCProcedures();
        return 0;
    case kImMsdFailed:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_msdse_logic: m/s REJECT %x\n", se.cause);
        return 5;
    default:
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_msdse_logic: unrecognized ind %x\n",
                              result.primitive);
        return 0;
    }
}

void CH245Controller::ProcessCommand(const asn1per::Value& command)
{
    const std::string_view kind = command.Chosen();
    // Only the generic form is answered. A request for specific capabilities matches no branch
    // below and is ignored.
    if (kind == "sendTerminalCapabilitySet" && command.Alternative().Chosen() == "genericRequest") {
        m_sendState.SetState(CTCSState::kNull);
        if (m_videoAvailable && !m_video.CallInfo().IsVideoStoppedByUser()) {
            // A new set is built only while the outgoing entity is idle. Otherwise the request is
            // remembered in a single flag, so several requests during one exchange lead to one
            // further set, built when the acknowledgement comes.
            if (m_context.ceseOut.state == kImCeseIdle) {
                Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::isOceseIdle - FALSE\n");
                BuildCaps(!m_msdDone);
            } else {
                m_capsPending = true;
            }
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller::processIncomingMsg: Video is not "
                                                          L"available and video negotiation is being stopped\n");
            // Without usable video, or after the user stopped it, the far end is answered with an
            // empty set and the session is reset. The buffer is flushed by ProcessMessage after
            // this method returns.
            BuildNullCaps();
            m_video.CallInfo().ResetSession();
        }
    } else if (kind == "flowControlCommand") {
        const asn1per::Value& flow = command.Alternative();
        const asn1per::Value& scope = flow.At("scope");
        const asn1per::Value& restriction = flow.At("restriction");
        // Obeys only a numeric limit on our own transmit channel. A limit for another channel or
        // scope, or a restriction of another kind, is just logged.
        if (scope.Chosen() == "logicalChannelNumber" && scope.Alternative().number == CH245VideoControl::kTxChannel &&
            restriction.Chosen() == "maximumBitRate") {
            // A local variable is needed because ModifyBitrate takes a reference and may overwrite
            // it with the stored rate. The incoming number is in the H.245 unit of 100 bit/s, so
            // 3840 means 384 kbit/s.
            uint32_t rate = static_cast<uint32_t>(restriction.Alternative().number);
            m_video.ModifyBitrate(rate);
        } else {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                  L"CH245Controller::QX_flowControlCommand_chosen: Unknown Command\n");
        }
    } else if (kind == "miscellaneousCommand") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::IncomingMsg: QX_miscellaneousCommand_chosen\n");
        if (command.Alternative().At("type").Chosen() == "videoFastUpdatePicture")
            m_video.CallInfo().SendFullPicture();
    }
}

void CH245Controller::ProcessIndication(const asn1per::Value& indication)
{
    const std::string_view kind = indication.Chosen();
    if (kind == "flowControlIndication") {
        // The far end's announced rate is informative here: it is logged and changes no state.
        const asn1per::Value& restriction = indication.Alternative().At("restriction");
        if (restriction.Chosen() == "maximumBitRate")
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                  L"CH245Controller::IncomingMsg: Flow Control indication received %d\n",
                                  static_cast<int>(restriction.Alternative().number));
        return;
    }
    if (kind != "miscellaneousIndication") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::IncomingMsg: ignoring indication\n");
        return;
    }
    const asn1per::Value& misc = indication.Alternative();
    const auto channel = static_cast<uint16_t>(misc.At("logicalChannelNumber").number);
    const std::string_view type = misc.At("type").Chosen();
    const bool active = type == "logicalChannelActive";
    if (!active && type != "logicalChannelInactive") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"CH245Controller::IncomingMsg: Unknown Miscellaneous Indication received\n");
        return;
    }
    // Both tests matter. A receive channel number left from an earlier channel must not move a
    // receiver that is idle; such an indication falls through to the audio log below and changes
    // no video state.
    if (channel == m_video.CallInfo().GetRxChannel() && !m_video.RxState().Is(COLCState::kIdle)) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SIGNAL,
            active ? L"CH245Controller::IncomingMsg: Video logical Channel Active indication received\n"
                   : L"CH245Controller::IncomingMsg: Video logical Channel InActive indication received\n");
        if (active)
            m_video.ProcessLCActive(channel);
        else
            m_video.ProcessLCInactive(channel);
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          active ? L"Audio: Far End UnMuted Audio\n" : L"Audio: Far End Muted Audio\n");
}

// Proposes the transmit channel once our set is acknowledged, the far end's set is accepted and
// master/slave determination is done. It may be called too early: with one condition open it
// returns, and the event that completes the last one calls it again.
void CH245Controller::StartOLCProcedures()
{
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SIGNAL, "H245: CH245Controller::StartOLCProcedures() SentCaps %s, RecvCaps %s, MSD %d\n",
        CTCSState::Name(m_sendState.State()), CTCSState::Name(m_recvState.State()), m_msdDone ? 1 : 0);
    if (m_sendState.State() != CTCSState::kAckValid || m_recvState.State() != CTCSState::kAckValid || !m_msdDone)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"CH245Controller::StartOLCProcedures() Ready to Start OLC Procedures\n");
    const Utils::CBaseMediaConnection* connection = m_video.CallInfo().Connection();
    // The states alone are not enough, since a proposal needs at least one far end video format to
    // choose from.
    if (!connection || connection->farEndCapabilities.GetFormatCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::StartOLCProcedures() received NULL Caps\n");
        return;
    }
    // The fresh session id goes into the proposal and later lets processFastStartVideoAcceptance
    // tell its answer from one to an older proposal.
    CLogicalChannel channel(m_olcCoding, CLogicalChannel::GetNextVideoSessionId(), 1);
    // On success this also moves the transmitter to opening, so a second call while that proposal
    // is pending fails here and sends nothing.
    if (!m_video.prepareFastStartProposal(channel)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"StartOLCProcedures - unable to build fastStartProposal\n");
        return;
    }
    m_fastStartSender(channel.Output(), true);
}

} // namespace H245
