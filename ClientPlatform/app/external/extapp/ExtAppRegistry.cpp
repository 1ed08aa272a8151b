#include "external/extapp/ExtAppRegistry.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "external/extapp/ExtAppRequests.h"

#include <map>
#include <string>

namespace ExtAppAPI {

namespace {

using namespace MessageTable;

template <class T>
MessagePtr Make(const SEntry& entry)
{
    return std::make_shared<T>(entry.code, entry.version, Utils::CStringA(entry.typeName));
}

MessagePtr MakeOf(const SEntry& entry)
{
    switch (entry.shape) {
    case SHAPE_ERROR:
        return Make<CExternalAppError>(entry);
    case SHAPE_CALLEVENT:
        return Make<CExternalAppUpdateEvent>(entry);
    case SHAPE_DEVICEEVENT:
        return Make<CExternalAppAudioDeviceChangedEvent>(entry);
    case SHAPE_REGISTER:
        return Make<CExternalAppRegisterRequest>(entry);
    case SHAPE_REQUEST:
        return Make<CExternalAppRequest>(entry);
    case SHAPE_CREATE:
        return Make<CExternalAppCreateCallRequest>(entry);
    case SHAPE_CALLREQUEST:
        return Make<CExternalAppCallRequest>(entry);
    case SHAPE_MUTE:
        return Make<CExternalAppMuteCallRequest>(entry);
    case SHAPE_DTMF:
        return Make<CExternalAppPlayDTMFRequest>(entry);
    case SHAPE_HOLD:
        return Make<CExternalAppHoldCallRequest>(entry);
    case SHAPE_VIDEO:
        return Make<CExternalAppUpdateVideoRequest>(entry);
    case SHAPE_BLOCKCAMERA:
        return Make<CExternalAppBlockCameraRequest>(entry);
    case SHAPE_PLAINRESPONSE:
        return Make<CExternalAppResponse>(entry);
    case SHAPE_CALLRESPONSE:
        return Make<CExternalAppCallResponse>(entry);
    case SHAPE_CALLSRESPONSE:
        return Make<CExternalAppGetCallsResponse>(entry);
    case SHAPE_DEVICERESPONSE:
        return Make<CExternalAppActiveAudioDeviceResponse>(entry);
    }
    return nullptr;
}

const std::map<std::string, const SEntry*>& Registry()
{
    static const std::map<std::string, const SEntry*> registry = [] {
        std::map<std::string, const SEntry*> names;
        for (const SEntry& entry : kEntries)
            names.emplace(entry.typeName, &entry);
        return names;
    }();
    return registry;
}

} // namespace

const SEntry* FindMessageType(const Utils::CStringA& typeName)
{
    const auto& registry = Registry();
    auto it = registry.find(std::string(typeName.GetString(), static_cast<size_t>(typeName.GetLength())));
    return it == registry.end() ? nullptr : it->second;
}

MessagePtr CreateMessage(const Utils::CStringA& typeName)
{
    const SEntry* entry = FindMessageType(typeName);
    return entry ? MakeOf(*entry) : nullptr;
}

MessagePtr DeserializeMessage(const Utils::CStringA& typeName, const Json::Value& body)
{
    if (body.isNull() || !body.isObject()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "CExternalAppMessage::DeserializeMessage(): Nothing to deserialize!\n");
        return nullptr;
    }
    MessagePtr message = CreateMessage(typeName);
    if (!message) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "CExternalAppMessage::DeserializeMessage(): Unknown message!\n");
        return std::make_shared<CExternalAppUnknownMessage>(typeName);
    }
    message->FromJSON(body);
    return message;
}

std::shared_ptr<CExternalAppError> CreateError(const Utils::CStringA& typeName, unsigned errorCode,
                                               const Utils::CStringA& errorMessage,
                                               const Utils::CStringA& displayMessage)
{
    auto error = std::dynamic_pointer_cast<CExternalAppError>(CreateMessage(typeName));
    if (error)
        error->Fill(errorCode, errorMessage, displayMessage);
    return error;
}

std::shared_ptr<CExternalAppResponse> CreateResponse(const Utils::CStringA& typeName)
{
    return std::dynamic_pointer_cast<CExternalAppResponse>(CreateMessage(typeName));
}

std::shared_ptr<CExternalAppEvent> CreateEvent(const Utils::CStringA& typeName)
{
    return std::dynamic_pointer_cast<CExternalAppEvent>(CreateMessage(typeName));
}

} // namespace ExtAppAPI
