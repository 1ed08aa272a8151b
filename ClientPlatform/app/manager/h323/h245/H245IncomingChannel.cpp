// CH245Controller: the far end's tunnelled openLogicalChannel request. Video
// opens by fast start; a requested video channel's format is only offered
// to the call information as its receive profile.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323MediaHelper.h"
#include "manager/h323/h245/H245Controller.h"
#include "media/VideoFormat.h"

#include <memory>

namespace H245 {

namespace {

constexpr uint32_t kIcChannelRequested = 150;
constexpr uint32_t kIcChannelClosed = 151;
constexpr uint32_t kIcChannelRequestedAgain = 152;

} // namespace

// Returns what ProcessEntityMessage reads as its handled code: 0 lets the reply already encoded in
// the buffer go out, while the 2 for an unexpected message holds it back.
int CH245Controller::h245_ilcse_logic(const QxH245Result& result, const asn1per::Value& message)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_h245_ilcse_logic()\n");
    // Neither primitive needs work on the video side, but returning 0 still flushes a reply that
    // was encoded before this call.
    if (result.primitive == kIcChannelClosed || result.primitive == kIcChannelRequestedAgain)
        return 0;
    if (result.primitive != kIcChannelRequested) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_olcse_logic: unrecognized ind %x\n",
                              result.primitive);
        return 0;
    }
    if (message.Chosen() != "request" || message.Alternative().Chosen() != "openLogicalChannel") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_ilcse_logic: 0 mscm!\n");
        return 2;
    }
    const asn1per::Value& dataType =
        message.Alternative().Alternative().At("forwardLogicalChannelParameters").At("dataType");
    // A channel that is not video changes nothing in the call information, and its reply is still
    // sent.
    if (dataType.Chosen() != "videoData")
        return 0;
    std::unique_ptr<Utils::CVideoFormat> format(CH323MediaHelper::parseH261Format(dataType.Alternative()));
    // The null test comes first because the parser can return no format. A refused or unparsed
    // format is only logged, so the result stays 0 and the reply is sent either way.
    if (!format || !m_video.CallInfo().SetRxProfile(*format))
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_h245_ilcse_logic() videoData parse failure\n");
    return 0;
}

} // namespace H245
