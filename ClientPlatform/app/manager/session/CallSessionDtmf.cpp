// DTMF of a call: key presses with local feedback, digits sent in the call,
// digits buffered until the call is answered, the digits and access code
// dialled after the number, and the dial tone.
#include "manager/session/CallSession.h"

#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionTiming.h"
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
            if (!audio->SendDTMF(tone, &m_mediaSession)) {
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
    ISleeper& sleeper = GetSleeper();
    sleeper.Sleep(kDtmfBufferedStartMs);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: Number of DTMF digits to send %d.", m_sessionId,
                 static_cast<int>(count));
    EndTone(0);
    Media::IAudioManager* audio = m_mediaManager ? m_mediaManager->GetAudioManager() : nullptr;
    for (unsigned i = 0; i < count; ++i) {
        const etTONE_TYPE tone = *m_bufferedDigits.GetAt(static_cast<int>(i));
        if (!audio || !audio->SendDTMF(tone, &m_mediaSession)) {
            log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: Unable to send DTMF tone.",
                          m_sessionId);
            m_bufferedDigits.DeleteAll();
            return 1;
        }
        sleeper.Sleep(kDtmfDigitSpacingMs);
        log->LogInfo(Utils::LOG_CAT_SESSION, L"Call[%d]: SendBufferedDTMF: sent DTMF tone %d.", m_sessionId, tone);
    }
    m_bufferedDigits.DeleteAll();
    return 0;
}

bool CCallSession::SendRemainingDigitsAndAccessCode()
{
    Utils::CLogger* log = Utils::Log();
    ISleeper& sleeper = GetSleeper();
    Media::IAudioManager* audio = m_mediaManager ? m_mediaManager->GetAudioManager() : nullptr;
    auto send = [&](etTONE_TYPE tone) { return audio && audio->SendDTMF(tone, &m_mediaSession); };

    // The digits dialled after the number, up to the first that is none.
    for (int i = 0; i < m_remainingDigits.GetLength(); ++i) {
        const etTONE_TYPE tone = DigitToTone(m_remainingDigits.GetAt(i));
        if (tone < 0)
            break;
        if (!send(tone)) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"Call[%d]: OnEventDigitPressed: Unable to send Remaining DTMF digits.", m_sessionId);
            m_remainingDigits.Empty();
            return false;
        }
        sleeper.Sleep(kDtmfDigitSpacingMs);
    }
    m_remainingDigits.Empty();

    // The access code: each "," adds one pause, waited before the next
    // digit; the code starts after one pause too.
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
        if (pending > 0) {
            sleeper.Sleep(pending);
            pending = 0;
        }
        if (!send(tone)) {
            log->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: OnEventDigitPressed: Unable to send Access code.",
                          m_sessionId);
            break;
        }
        sleeper.Sleep(kDtmfDigitSpacingMs);
    }
    m_accessCode.Empty();
    return true;
}

void CCallSession::PlayDialTone()
{
    PlaySessionTone(m_lineAppearanceReservation ? kToneDial : kTonePublicDial);
}

} // namespace Control
