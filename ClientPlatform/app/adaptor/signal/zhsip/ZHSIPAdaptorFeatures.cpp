// The SIP adaptor's feature calls (a call to a feature URI of the server,
// on a line of its own, possibly naming the dialog it acts on) and INFO
// data within a call.
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/ContentTypes.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/support/NameValueList.h"

#include <memory>

namespace {

constexpr int32_t kNoFeatureExpiry = -1;

} // namespace

int32_t CZHSIPAdaptor::InternalInvokeFeature(const CStringW& featureUri, int32_t targetLineId,
                                             const Utils::CArray<CStringW>& contactParameters, int32_t expiry)
{
    Utils::CLogger* log = Utils::Log();
    const CStringW uri = CallAddress::WithAnyScheme(featureUri, m_userRecord.sipPrefix);
    const int32_t lineId = StartSession(false);
    if (lineId == -1 || !InternalProvisionConnection(uri, lineId))
        return -1;

    const CNarrowTexts parameters(contactParameters);
    for (int32_t i = 0; i < parameters.Count(); ++i)
        log->LogInfo(Utils::LOG_CAT_SIGADAP, "contact param[%d]= %s.\n", static_cast<int>(i + 1),
                     parameters.At(static_cast<size_t>(i)));

    // A feature that acts on another call names that call's dialog.
    std::unique_ptr<ZHSIP::CNameValueList> targetDialog;
    if (targetLineId >= 0) {
        CStringW callId;
        CStringW localTag;
        CStringW remoteTag;
        if (GetLineDialogInfo(targetLineId, callId, localTag, remoteTag) != 0) {
            log->LogError(Utils::LOG_CAT_SIGADAP, "unable to retrieve target dialog for session %d\n", targetLineId);
            return -1;
        }
        Utils::CStringA value;
        value.Format("%ls;local-tag=%ls;remote-tag=%ls", callId.GetString(), localTag.GetString(),
                     remoteTag.GetString());
        targetDialog = std::make_unique<ZHSIP::CNameValueList>();
        targetDialog->Add("Target-Dialog", value.GetString());
    }

    const CNarrowText narrowUri(uri);
    const uint32_t result = LineMgr_LineMakeCall(LineSetName(false), lineId, narrowUri.Get(), nullptr, 0,
                                                 targetDialog.get(), 0, nullptr, nullptr, parameters.Data(),
                                                 parameters.Count(), expiry, 0, 0, nullptr, nullptr, 0, 0, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "InvokeZTLFeature: LineMakeCall() to %s failed.  Error: %s\n",
                      CNarrowText(CallAddress::Loggable(uri)).Get(), LineManagerResult::Text(result));
        return -1;
    }
    return lineId;
}

int32_t CZHSIPAdaptor::InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "InvokeZTLFeature(feature URI= %ls).\n",
                          CallAddress::Loggable(featureUri).GetString());
    return InternalInvokeFeature(featureUri, targetLineId, Utils::CArray<CStringW>(), kNoFeatureExpiry);
}

int32_t CZHSIPAdaptor::StartSCSession(const CStringW& featureUri)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "StartSCSession(feature URI= %ls).\n",
                 CallAddress::Loggable(featureUri).GetString());
    const CStringW uri = CallAddress::WithAnyScheme(featureUri, m_userRecord.sipPrefix);
    const int32_t lineId = StartSession(false);
    if (lineId == -1 || !InternalProvisionConnection(uri, lineId))
        return -1;
    const CNarrowText narrowUri(uri);
    const uint32_t result =
        LineMgr_LineMakeCall(LineSetName(false), lineId, narrowUri.Get(), nullptr, 0, nullptr, 0, nullptr, nullptr,
                             nullptr, 0, kNoFeatureExpiry, 0, 0, nullptr, nullptr, 0, 0, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "StartSCSession: LineMakeCall() to %s failed.  Error: %s\n",
                      CNarrowText(CallAddress::Loggable(uri)).Get(), LineManagerResult::Text(result));
        return -1;
    }
    return lineId;
}

int32_t CZHSIPAdaptor::SendData(int32_t lineId, const CStringW& body, int32_t contentKind, int32_t& cseq)
{
    Utils::CLogger* log = Utils::Log();
    Utils::CStringA contentType;
    const int32_t typeError = ContentCodeToType(contentKind, contentType);
    if (typeError != 0) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "Attempting to Transmit Info Message with Unsupported Content Type.");
        return typeError;
    }
    // The body may carry what the agent keyed in (digits, card numbers), so
    // only its type and length are logged.
    const Utils::CStringA utf8Body = Utils::WideToUtf8(body);
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "SendData(session id= %d): INFO body of type %s, %d bytes.\n", lineId,
                 contentType.GetString(), utf8Body.GetLength());
    ZHSIP::sLMContent content;
    content.contentType = contentType.GetString();
    content.data = utf8Body.GetString();
    content.length = utf8Body.GetLength();
    const uint32_t result = LineMgr_LineInfo(LineSetName(false), lineId, &content, 1, &cseq, m_adaptorId);
    if (!LineManagerResult::Failed(result))
        return Config::kResultSuccess;
    if (LineManagerResult::IsError(result, LineManagerResult::kLineStateMismatch))
        return Config::kResultLineStateMismatch;
    log->LogError(Utils::LOG_CAT_SIGADAP, "SendData failed.  Error: %s\n", LineManagerResult::Text(result));
    if (LineManagerResult::IsError(result, LineManagerResult::kInvalidLineNumber))
        return Config::kResultSessionNotFound;
    if (LineManagerResult::IsError(result, LineManagerResult::kCannotCreateRequest))
        return Config::kResultBadRequestMessage;
    return Config::kResultFailed;
}
