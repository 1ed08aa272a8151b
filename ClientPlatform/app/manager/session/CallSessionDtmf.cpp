// DTMF of a call: key presses with local feedback, digits sent in the call,
// digits buffered until the call is answered, the digits and access code
// dialled after the number, and the dial tone. Digits sent in a row are
// queued and paced by the manager's DTMF timer.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/SessionObserver.h"
#include "media/MediaManager.h"

namespace Control {

namespace {

// The session manager's key codes: 19 to 28 the digits 0 to 9, 29 "*",
// 30 "#"; and the key tones: 23 to 32 the digits, 33 "*", 34 "#".
constexpr int32_t kDtmfFirstKey = 19;
constexpr int32_t kDtmfLastKey = 30;
constexpr int32_t kDtmfToneZero = 23;
constexpr int32_t kDtmfToneStar = 33;
constexpr int32_t kDtmfTonePound = 34;
const wchar_t kDtmfKeyText[] = L"0123456789*#";

// The waits around digits sent in a row.
constexpr int32_t kDtmfDigitSpacingMs = 250;
constexpr int32_t kDtmfBufferedStartMs = 100;

bool DtmfIsKey(int32_t key)
{
    return key >= kDtmfFirstKey && key <= kDtmfLastKey;
}

etTONE_TYPE DtmfKeyTone(int32_t key)
{
    return kDtmfToneZero + (key - kDtmfFirstKey);
}

// The key's character as text; empty for an unknown key.
Utils::CStringW DtmfKeyText(int32_t key)
{
    Utils::CStringW text;
    if (DtmfIsKey(key))
        text.AppendChar(kDtmfKeyText[key - kDtmfFirstKey]);
    return text;
}

} // namespace

etTONE_TYPE CCallSession::DigitToTone(wchar_t digit)
{
    if (digit >= L'0' && digit <= L'9')
        return kDtmfToneZero + (digit - L'0');
    if (digit == L'*')
        return kDtmfToneStar;
    if (digit == L'#')
        return kDtmfTonePound;
    return -1;
}

bool CCallSession::OnEventDigitPressed(int32_t key, bool localFeedback)
{
    Utils::CLogger* log = Utils::Log();
    const Utils::CStringW keyText = DtmfKeyText(key);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: OnEventDigitPressed(digit= '%s', bProvideLocalFeedback= %d).",
                 m_sessionId, keyText.GetString(), localFeedback ? 1 : 0);
    EndTone(0);
    if (!DtmfIsKey(key)) {
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unrecognized digit press.", m_sessionId);
        return true;
    }
    const etTONE_TYPE tone = DtmfKeyTone(key);
    Media::IAudioManager* audio = m_mediaManager ? m_mediaManager->GetAudioManager() : nullptr;
    const int32_t state = m_state.GetState();

    if (state == CSessionState::Active) {
        if (audio) {
            if (localFeedback) {
                m_toneId = audio->PlayDTMF(tone, -1);
                if (m_toneId == 0) {
                    log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to play DTMF tone.",
                                  m_sessionId);
                    return true;
                }
            }
            if (IsDtmfPending()) {
                m_dtmfQueue.push_back({tone, 0, EDtmfSource::Key});
            } else if (!audio->SendDTMF(tone, &m_mediaSession)) {
                log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to send DTMF tone.",
                              m_sessionId);
                return true;
            }
        }
        if (m_collectingConferenceCode) {
            if (tone == kDtmfTonePound) {
                // "#" ends the code: a meet-me conference can take the call
                // over unless an advanced conference server is configured.
                const bool noConferenceFactory = Config::CConfigurationManager::GetInstance()
                                                     ->GetStringValue(Config::Param::ConferenceFactoryURI, L"")
                                                     .IsEmpty();
                if (noConferenceFactory && m_observer)
                    m_observer->SessionPromotableToConference(this, m_collectedConferenceCode);
                m_collectingConferenceCode = false;
                m_collectedConferenceCode.Empty();
            } else if (tone != kDtmfToneStar) {
                m_collectedConferenceCode += keyText;
            }
        }
        return false;
    }

    if (localFeedback && audio)
        m_toneId = audio->PlayDTMF(tone, -1);
    const Utils::CStringW stateName = m_state.GetStateName();
    if (state == CSessionState::Ringing || state == CSessionState::Starting ||
        state == CSessionState::LineReservingDigitStringComplete) {
        // A "#" before any digit would only end a dial string: not sent later.
        if (tone == kDtmfTonePound && m_bufferedDigits.GetCount() == 0) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"Call[%d]: OnEventDigitPressed: state=%s. Skipped buffering the digit '%s'.", m_sessionId,
                         stateName.GetString(), keyText.GetString());
        } else {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: state=%s. Buffer the digit '%s'.",
                         m_sessionId, stateName.GetString(), keyText.GetString());
            m_bufferedDigits.Add(tone);
        }
        return false;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: invalid state=%s.", m_sessionId,
                 stateName.GetString());
    return false;
}

int32_t CCallSession::OnEventDigitReleased(int32_t key)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: OnEventDigitReleased(digit= '%s').", m_sessionId,
                          DtmfKeyText(key).GetString());
    EndTone(0);
    return 0;
}

int32_t CCallSession::SendBufferedDTMF()
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"SendBufferedDTMF");
    const unsigned count = m_bufferedDigits.GetCount();
    if (count == 0)
        return 0;
    if (!m_mediaManager || !m_mediaManager->GetAudioManager()) {
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: Unable to send DTMF tone.", m_sessionId);
        m_bufferedDigits.DeleteAll();
        return 1;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: Number of DTMF digits to send %d.", m_sessionId,
                 static_cast<int>(count));
    EndTone(0);
    // The first digit gives the answered call's media a moment to start.
    for (unsigned i = 0; i < count; ++i)
        m_dtmfQueue.push_back(
            {*m_bufferedDigits.GetAt(static_cast<int>(i)), i == 0 ? kDtmfBufferedStartMs : 0, EDtmfSource::Buffered});
    m_bufferedDigits.DeleteAll();
    SendQueuedDTMF();
    return 0;
}

bool CCallSession::SendRemainingDigitsAndAccessCode()
{
    // The digits dialled after the number, up to the first that is none.
    for (int i = 0; i < m_remainingDigits.GetLength(); ++i) {
        const etTONE_TYPE tone = DigitToTone(m_remainingDigits.GetAt(i));
        if (tone < 0)
            break;
        m_dtmfQueue.push_back({tone, 0, EDtmfSource::Remaining});
    }
    m_remainingDigits.Empty();

    // The access code: each "," adds one pause, waited before the next
    // digit; the code starts after one pause too. Characters without a
    // tone are skipped.
    const int32_t pause =
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::CommaDialingPauseDuration, 1000);
    int32_t pending = pause;
    for (int i = 0; i < m_accessCode.GetLength(); ++i) {
        const wchar_t character = m_accessCode.GetAt(i);
        if (character == L',') {
            pending += pause;
            continue;
        }
        const etTONE_TYPE tone = DigitToTone(character);
        if (tone < 0)
            continue;
        m_dtmfQueue.push_back({tone, pending, EDtmfSource::AccessCode});
        pending = 0;
    }
    m_accessCode.Empty();
    return SendQueuedDTMF();
}

void CCallSession::OnDtmfTimer()
{
    m_dtmfTimerArmed = false;
    if (m_state.GetState() != CSessionState::Active) {
        if (!m_dtmfQueue.empty())
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"Call[%d]: %d queued DTMF digits are not sent: the call is no longer active.",
                                  m_sessionId, static_cast<int>(m_dtmfQueue.size()));
        m_dtmfQueue.clear();
        return;
    }
    SendQueuedDTMF();
}

void CCallSession::CancelQueuedDTMF()
{
    if (!IsDtmfPending())
        return;
    m_dtmfQueue.clear();
    m_dtmfTimerArmed = false;
    if (m_observer)
        m_observer->StopDtmfTimer(m_sessionId);
}

bool CCallSession::SendQueuedDTMF()
{
    Media::IAudioManager* audio = m_mediaManager ? m_mediaManager->GetAudioManager() : nullptr;
    while (!m_dtmfTimerArmed && !m_dtmfQueue.empty()) {
        SQueuedDtmf& next = m_dtmfQueue.front();
        if (next.pauseMs > 0) {
            const int32_t pause = next.pauseMs;
            next.pauseMs = 0;
            ArmDtmfTimer(pause);
            continue;
        }
        const SQueuedDtmf digit = next;
        m_dtmfQueue.pop_front();
        if (!audio || !audio->SendDTMF(digit.tone, &m_mediaSession))
            return FailQueuedDTMF(digit.source);
        if (digit.source == EDtmfSource::Buffered)
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: sent DTMF tone %d.",
                                  m_sessionId, digit.tone);
        // Digits in a row keep their spacing, also from a key pressed next.
        ArmDtmfTimer(kDtmfDigitSpacingMs);
    }
    return true;
}

bool CCallSession::FailQueuedDTMF(EDtmfSource source)
{
    Utils::CLogger* log = Utils::Log();
    switch (source) {
    case EDtmfSource::Key:
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to send DTMF tone.", m_sessionId);
        break;
    case EDtmfSource::Remaining:
        // The answer's digits end here: the access code and buffered
        // digits behind them are not sent either.
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to send Remaining DTMF digits.",
                      m_sessionId);
        DropQueuedDTMF(EDtmfSource::Remaining);
        DropQueuedDTMF(EDtmfSource::AccessCode);
        DropQueuedDTMF(EDtmfSource::Buffered);
        break;
    case EDtmfSource::AccessCode:
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to send Access code.",
                      m_sessionId);
        DropQueuedDTMF(EDtmfSource::AccessCode);
        break;
    case EDtmfSource::Buffered:
        log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: Unable to send DTMF tone.", m_sessionId);
        DropQueuedDTMF(EDtmfSource::Buffered);
        ReportBufferedDTMFFailure();
        break;
    }
    // What is left (keys pressed meanwhile) goes on from the timer.
    if (!m_dtmfQueue.empty())
        ArmDtmfTimer(kDtmfDigitSpacingMs);
    return source != EDtmfSource::Remaining;
}

void CCallSession::DropQueuedDTMF(EDtmfSource source)
{
    for (auto it = m_dtmfQueue.begin(); it != m_dtmfQueue.end();)
        it = it->source == source ? m_dtmfQueue.erase(it) : it + 1;
}

void CCallSession::ArmDtmfTimer(int32_t milliseconds)
{
    // Without a manager nothing times the pause: the rest is not sent.
    if (!m_observer) {
        m_dtmfQueue.clear();
        return;
    }
    m_observer->StartDtmfTimer(this, milliseconds);
    m_dtmfTimerArmed = true;
}

void CCallSession::ReportBufferedDTMFFailure()
{
    if (m_mediaManager && m_mediaManager->GetAudioManager())
        m_mediaManager->GetAudioManager()->PlayTone(kToneReorder, 0);
    if (ISessionObserver* observer = ReportingObserver())
        observer->SessionFailed(this, 1, false);
}

void CCallSession::PlayDialTone()
{
    PlaySessionTone(m_lineAppearanceReservation ? kToneDial : kTonePublicDial);
}

} // namespace Control
