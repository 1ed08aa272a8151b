// The request processing of CExtAppManager: every request of a client, on
// that client's reader thread with the manager's lock held.
#include "external/extapp/ExtAppManager.h"

#include "external/extapp/ExtAppManagerLock.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "external/extapp/ExtAppRegistry.h"
#include "manager/media/AudioManager.h"
#include "manager/media/MediaManager.h"
#include "manager/media/VideoManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace ExtAppAPI {

namespace {

enum eRequestCode : int {
    CODE_REGISTER = 4,
    CODE_UNREGISTER = 5,
    CODE_DISCONNECT = 6,
    CODE_GET_CALLS = 7,
    CODE_CREATE = 8,
    CODE_TERMINATE = 9,
    CODE_ACCEPT = 10,
    CODE_IGNORE = 11,
    CODE_MUTE = 12,
    CODE_DTMF = 13,
    CODE_HOLD = 14,
    CODE_VIDEO = 15,
    CODE_AUDIO_DEVICE = 16,
    CODE_BLOCK_CAMERA = 17,
};

constexpr int32_t kAudioMicrophone = 1;
constexpr int32_t kAudioPlayback = 0;

Utils::CStringA Missing(const char* member)
{
    Utils::CStringA text(member);
    text += " is missing";
    return text;
}

template <class T>
std::shared_ptr<T> As(const std::shared_ptr<CExternalAppRequest>& request)
{
    return std::dynamic_pointer_cast<T>(request);
}

// A number text of the request as the core takes it: -1 when not a number.
int32_t Number(const Utils::CStringA& text)
{
    bool ok = false;
    const int32_t value = text.ToInt(&ok);
    return ok ? value : -1;
}

} // namespace

void CExtAppManager::OnRequest(const std::shared_ptr<CExternalAppRequest>& request)
{
    if (!request) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring NULL request!\n");
        return;
    }
    if (!request->GetContext()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring request witn NULL context!\n");
        return;
    }
    SendResult(request, HandleRequest(request));
}

void CExtAppManager::SendResult(const std::shared_ptr<CExternalAppRequest>& request, const SResult& result)
{
    if (result.answer) {
        if (!result.answer->Send()) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to send response!\n");
            CloseContext(request->GetContext());
        }
    } else if (result.error) {
        if (!result.error->Send()) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to error response!\n");
            CloseContext(request->GetContext());
        }
    } else if (request->GetCode() != CODE_UNREGISTER && request->GetCode() != CODE_DISCONNECT) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP,
                               "Request processing completed for %s without error or response.\n ",
                               request->GetTypeName().GetString());
    }
}

CExtAppManager::SResult CExtAppManager::HandleRequest(const std::shared_ptr<CExternalAppRequest>& request)
{
    SResult result;
    if (request->GetTransactionId().IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid request (%s) - %s is missing!\n",
                               request->GetTypeName().GetString(), CExternalAppMessage::kTransactionId);
        result.error = CreateErrorFor(request, 406, Missing(CExternalAppMessage::kTransactionId));
        return result;
    }
    switch (request->GetCode()) {
    case CODE_REGISTER:
        return Register(request);
    case CODE_UNREGISTER:
    case CODE_DISCONNECT:
        Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, "Disconnect request received.\n");
        CloseContext(request->GetContext());
        return result;
    case CODE_AUDIO_DEVICE:
        if (!m_mediaManager) {
            result.error = CreateErrorFor(request, 503, "Media Service not available");
            return result;
        }
        return ActiveAudioDevices(request);
    case CODE_VIDEO:
        return VideoRefusal(request, "Unable to perform Video Update!\n", "Unable to perform video update");
    case CODE_BLOCK_CAMERA:
        return VideoRefusal(request, "Unable to perform block camera request!\n", "Unable to perform camera block");
    case CODE_GET_CALLS: {
        result.answer = CreateResponseFor(request);
        if (auto calls = std::dynamic_pointer_cast<CExternalAppGetCallsResponse>(result.answer))
            for (const auto& entry : m_calls)
                calls->AddCall(*entry.second);
        return result;
    }
    case CODE_CREATE:
        return CreateCall(request);
    case CODE_TERMINATE:
    case CODE_ACCEPT:
    case CODE_IGNORE:
    case CODE_MUTE:
    case CODE_DTMF:
    case CODE_HOLD:
        return HandleCallRequest(request);
    default:
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unknown request type: %s\n",
                               request->GetTypeName().GetString());
        result.error = CreateErrorFor(request, 415, "Unknown request type");
        return result;
    }
}

CExtAppManager::SResult CExtAppManager::Register(const std::shared_ptr<CExternalAppRequest>& request)
{
    SResult result;
    const auto registration = As<CExternalAppRegisterRequest>(request);
    const ContextPtr context = request->GetContext();
    if (!registration || registration->GetApplicationId().IsEmpty()) {
        const Utils::CStringA text = Missing("applicationId");
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid request (%s) - %s\n", request->GetTypeName().GetString(),
                               text.GetString());
        result.error = CreateErrorFor(request, 406, text);
        return result;
    }
    const auto& registered = context->GetRegistration();
    if (registered && (registered->GetApplicationId() != registration->GetApplicationId() ||
                       registered->GetTypeName() != registration->GetTypeName())) {
        Utils::CStringA text("applicationId '");
        text += registered->GetApplicationId();
        text += "' is already registered";
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Conflicting request (%s) - %s\n",
                               request->GetTypeName().GetString(), text.GetString());
        result.error = CreateErrorFor(request, 409, text);
        return result;
    }
    result.answer = CreateResponseFor(request);
    if (!result.answer) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to create register response!\n");
        return result;
    }
    context->SetRegistration(registration);
    return result;
}

CallPtr CExtAppManager::FindCall(const std::shared_ptr<CExternalAppRequest>& request, SResult& result)
{
    const auto callRequest = As<CExternalAppCallRequest>(request);
    bool number = false;
    const int32_t id = callRequest ? callRequest->GetCallId().ToInt(&number) : -1;
    if (!number) {
        result.error = CreateErrorFor(request, 400, Missing("callId"));
        return nullptr;
    }
    auto it = m_calls.find(id);
    if (it == m_calls.end()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to find call with call id: %d!\n", id);
        result.error = CreateErrorFor(request, 404, "Call ID doesn't match any existing calls");
        return nullptr;
    }
    return it->second;
}

CExtAppManager::SResult CExtAppManager::HandleCallRequest(const std::shared_ptr<CExternalAppRequest>& request)
{
    SResult result;
    const CallPtr call = FindCall(request, result);
    if (!call)
        return result;
    const char* type = request->GetTypeName().GetString();
    switch (request->GetCode()) {
    case CODE_TERMINATE:
        result.answer = CreateCallResponseFor(request, call);
        if (auto answer = std::dynamic_pointer_cast<CExternalAppCallResponse>(result.answer))
            answer->SetCallState("ending");
        call->Terminate();
        break;
    case CODE_ACCEPT:
        result.answer = CreateCallResponseFor(request, call);
        call->Accept();
        break;
    case CODE_IGNORE:
        result.answer = CreateCallResponseFor(request, call);
        call->Ignore();
        break;
    case CODE_MUTE: {
        const auto muted = As<CExternalAppMuteCallRequest>(request)->GetMuted();
        if (!muted.first) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid Request(%s) - %s is missing! \n", type, "muted");
            result.error = CreateErrorFor(request, 406, Missing("muted"));
            break;
        }
        result.answer = CreateCallResponseFor(request, call);
        call->Mute(muted.second);
        break;
    }
    case CODE_DTMF: {
        const Utils::CStringA digits = As<CExternalAppPlayDTMFRequest>(request)->GetDtmfString();
        if (digits.IsEmpty()) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid request(%s) - %s is missing\n", type, "dtmfstring");
            result.error = CreateErrorFor(request, 406, Missing("dtmfstring"));
            break;
        }
        result.answer = CreateCallResponseFor(request, call);
        call->PlayDTMF(digits);
        break;
    }
    case CODE_HOLD: {
        const auto held = As<CExternalAppHoldCallRequest>(request)->GetHeld();
        if (!held.first) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid request(%s) - %s is missing\n", type, "held");
            result.error = CreateErrorFor(request, 406, Missing("held"));
            break;
        }
        result.answer = CreateCallResponseFor(request, call);
        call->Hold(held.second);
        break;
    }
    default:
        break;
    }
    return result;
}

CExtAppManager::SResult CExtAppManager::CreateCall(const std::shared_ptr<CExternalAppRequest>& request)
{
    SResult result;
    const auto create = As<CExternalAppCreateCallRequest>(request);
    const ContextPtr context = request->GetContext();
    if (create->GetRemotePartyNumber().IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Invalid request(%s) - %s is missing\n",
                               request->GetTypeName().GetString(), "remotePartyNumber");
        result.error = CreateErrorFor(request, 400, Missing("remotePartyNumber"));
        return result;
    }
    Msg::CCreateSessionRequest session;
    session.mediaType = 0;
    session.remoteAddress = Utils::MultiByteToWideString(create->GetRemotePartyNumber());
    if (!create->GetConferenceId().IsEmpty())
        session.conferenceId.Set(Number(create->GetConferenceId()));
    if (!create->GetLineAppearanceId().IsEmpty())
        session.lineAppearanceId.Set(Number(create->GetLineAppearanceId()));
    if (!create->GetLineAppearanceOwner().IsEmpty())
        session.lineAppearanceOwner.Set(Utils::MultiByteToWideString(create->GetLineAppearanceOwner()));
    if (!create->GetSubject().IsEmpty())
        session.subject = Utils::MultiByteToWideString(create->GetSubject());
    // Numbered here, so that the answer is known before the request goes.
    session.requestId = GetMessageManager()->NextRequestId();
    const int requestId = static_cast<int>(session.requestId);
    CGenericCallSessionInformation record;
    record.conferenceId = session.conferenceId.IsSet() ? session.conferenceId.Get() : -1;
    record.callState = L"initiated";
    record.RemotePartyNumber = session.remoteAddress;
    m_creating[requestId] = record;
    context->StartPending(requestId);
    m_listener.SendRequest(&session);

    // Other clients' requests and the core's messages (the answer among
    // them, which lists the call) go on meanwhile.
    bool answered = false;
    CLock::Released(*this, [&] { answered = context->WaitPending(kCreateWaitMs); });
    m_creating.erase(requestId);

    const int32_t connectionId = context->GetCreatedConnectionId();
    if (!answered || connectionId == -1) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to create a call!\n");
        result.error = CreateErrorFor(request, 500, "Call creation failed");
    } else {
        // Listed when the answer came. A call that has ended since is
        // answered from its record and not listed again.
        const auto it = m_calls.find(connectionId);
        record.connectionId = connectionId;
        const CallPtr call = it != m_calls.end() ? it->second
                                                 : std::make_shared<CExternalAppCall>(
                                                       std::make_shared<CGenericCallSessionInformation>(record), m_audio);
        call->SetSubject(create->GetSubject());
        result.answer = CreateCallResponseFor(request, call);
    }
    context->ResetPending();
    return result;
}

CExtAppManager::SResult CExtAppManager::ActiveAudioDevices(const std::shared_ptr<CExternalAppRequest>& request)
{
    SResult result;
    Media::CAudioManager* audio = m_mediaManager->GetAudioManager();
    if (!audio || !audio->IsAvailable()) {
        result.error = CreateErrorFor(request, 500, "Media Service not ready");
        return result;
    }
    Utils::CStringW microphone;
    Utils::CStringW playback;
    audio->GetCurrentDevice(microphone, kAudioMicrophone);
    audio->GetCurrentDevice(playback, kAudioPlayback);
    result.answer = CreateResponseFor(request);
    if (auto devices = std::dynamic_pointer_cast<CExternalAppActiveAudioDeviceResponse>(result.answer)) {
        const auto named = [](const Utils::CStringW& name) {
            auto device = CreateMediaResource();
            device->SetDeviceName(Utils::WideToUtf8(name));
            return device;
        };
        devices->SetPlaybackDevice(named(playback));
        devices->SetRecordingDevice(named(microphone));
    }
    return result;
}

CExtAppManager::SResult CExtAppManager::VideoRefusal(const std::shared_ptr<CExternalAppRequest>& request,
                                                     const char* log, const char* text)
{
    SResult result;
    Media::CVideoManager* video = m_mediaManager ? m_mediaManager->GetVideoManager() : nullptr;
    if (video && video->IsAvailable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "%s", log);
        result.error = CreateErrorFor(request, 500, text);
    } else {
        result.error = CreateErrorFor(request, 503, "Media Service not available");
    }
    return result;
}

std::shared_ptr<CExternalAppResponse> CExtAppManager::CreateResponseFor(
    const std::shared_ptr<CExternalAppRequest>& request)
{
    if (!request) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to create response for Request: Request = nullptr!\n");
        return nullptr;
    }
    const Utils::CStringA name = m_relations.GetResponseName(request->GetTypeName());
    if (name.IsEmpty())
        return nullptr;
    auto response = CreateResponse(name);
    if (response)
        response->CopyContextFrom(request);
    return response;
}

std::shared_ptr<CExternalAppResponse> CExtAppManager::CreateCallResponseFor(
    const std::shared_ptr<CExternalAppRequest>& request, const CallPtr& call)
{
    auto response = std::dynamic_pointer_cast<CExternalAppCallResponse>(CreateResponseFor(request));
    if (response)
        response->SetCall(*call);
    return response;
}

std::shared_ptr<CExternalAppError> CExtAppManager::CreateErrorFor(const MessagePtr& request, unsigned code,
                                                                  const Utils::CStringA& text)
{
    const Utils::CStringA name = m_relations.GetErrorName(request->GetVersion());
    if (name.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to get proper error version name for: %s\n",
                               request->GetTypeName().GetString());
        return nullptr;
    }
    auto error = CreateError(name, code, text, Utils::CStringA());
    if (error)
        error->CopyContextFrom(request);
    return error;
}

} // namespace ExtAppAPI
