// Control::CSessionManager: the dial pad and the soft phone's hook. A
// button press feeds the digits of an off-hook call; a digit event goes to
// the off-hook call, the active call or the active conference; a button
// release sends its DTMF by INFO on the active call; the hook mode takes
// the digit collector off or on hook.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/AudioMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"

namespace Control {
namespace {

// Dial-pad buttons: 19 to 28 the digits 0 to 9, 29 "*", 30 "#".
constexpr int32_t kDialPadFirstButton = 19;
constexpr int32_t kDialPadLastButton = 30;
constexpr int32_t kHookRegisteredState = 5;
constexpr int32_t kDtmfInfoDurationMs = 100;
// The INFO content kind of "application/dtmf-relay".
constexpr int32_t kButtonContentDtmfRelay = 6;

bool IsDialPadButton(int32_t button)
{
    return button >= kDialPadFirstButton && button <= kDialPadLastButton;
}

// The character of a dial-pad button; 0 for any other button.
wchar_t DialPadCharacter(int32_t button)
{
    static const wchar_t kCharacters[] = L"0123456789*#";
    return IsDialPadButton(button) ? kCharacters[button - kDialPadFirstButton] : L'\0';
}

} // namespace

void CSessionManager::OnEventButtonPressed(const Msg::CButtonPressedEvent& event)
{
    if (!m_pOffHookDialedSession || m_pOffHookDialedSession->IsEditDialing() || !IsDialPadButton(event.button) ||
        m_bWidgetHandlesButtons)
        return;
    // The digit event that follows the press is then skipped.
    m_bDigitConsumed = true;
    m_pOffHookDialedSession->OnEventDigitPressed(event.button, true);
}

void CSessionManager::OnEventDigitPressed(const Msg::CDigitPressedEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnEventDigitPressed(). Digit= %lc.",
                          static_cast<wint_t>(DialPadCharacter(event.digit)));
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnEventDigitPressed: m_bStarted = %d, Invalid State.", 0);
        return;
    }
    if (m_pOffHookDialedSession) {
        if (m_bDigitConsumed)
            m_bDigitConsumed = false;
        else
            m_pOffHookDialedSession->OnEventDigitPressed(event.digit, true);
    } else if (auto* active = static_cast<CCallSession*>(m_pSessionList->GetActiveCallSession(true))) {
        active->OnEventDigitPressed(event.digit, true);
    } else if (auto* conference = dynamic_cast<CBaseConferenceSession*>(m_pSessionList->GetActiveConferenceSession())) {
        conference->OnEventDigitPressed(event.digit);
    }
    m_bOnHookDialing = false;
}

void CSessionManager::OnEventButtonReleased(const Msg::CButtonReleasedEvent& event)
{
    const wchar_t digit = DialPadCharacter(event.button);
    if (digit == L'\0')
        return;
    CCallSessionBase* active = m_pSessionList->GetActiveCallSession(false);
    if (!active)
        return;
    Utils::CStringW body;
    body.Format(L"Signal=%lc\r\nDuration=%d", static_cast<wint_t>(digit), kDtmfInfoDurationMs);
    SendInfoToSession(active->GetSessionId(), body, kButtonContentDtmfRelay);
}

void CSessionManager::OnRequestSetPhoneHookMode(const Msg::CSetPhoneHookModeRequest& request)
{
    Msg::CSetPhoneHookModeResponse response;
    response.OffHook = request.OffHook;
    if (GetRegState() != kHookRegisteredState) {
        SetResponseInfo(response, request, 1);
        response.reason = L"Is not registrated yet";
        GetMessageManager()->SendMessage(&response, request.senderId);
        return;
    }
    SetResponseInfo(response, request, 0);
    response.reason = L"Success";
    if (m_pDialPlanManager) {
        if (!request.OffHook) {
            if (m_pDialPlanManager->IsOffHook()) {
                m_pOffHookDialedSession = nullptr;
                m_pDialPlanManager->GoOnHook();
            }
        } else if (!m_pDialPlanManager->IsOffHook()) {
            // A missing off-hook session counts as not edit-dialing.
            if (m_pOffHookDialedSession)
                m_pOffHookDialedSession->GoOffHook(false);
            if (!m_pOffHookDialedSession || !m_pOffHookDialedSession->IsEditDialing())
                m_pDialPlanManager->GoOffHook();
        }
    }
    GetMessageManager()->SendMessage(&response, request.senderId);
}

} // namespace Control
