// CLineSet: responses generated from a received request with a status code,
// with the headers the code and the caller's records ask for.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The codes whose responses may tell the far end when to try again.
bool TakesRetryAfter(int32_t code)
{
    for (int32_t listed : {404, 413, 480, 486, 500, 503, 600, 603}) {
        if (code == listed)
            return true;
    }
    return false;
}

// The Reason of a 380 (and of a response with attributes but no contact
// record): the line appearance is in use.
void AddLineInUseReason(CSipMessage& response, bool causeAsText)
{
    response.SetReasonHeader("sip");
    response.SetReasonParam(0, "text", "\"Line Appearance In Use\"");
    if (causeAsText)
        response.SetReasonParam(0, "cause", "1");
    else
        response.SetReasonParam(0, "cause", 1);
}

bool AnswersLoggedMethod(const char* method)
{
    for (const char* name : {"BYE", "INVITE", "NOTIFY"}) {
        if (method != nullptr && std::strcmp(method, name) == 0)
            return true;
    }
    return false;
}

} // namespace

int32_t CLineSet::GenerateResponse(const SResponseContactInfo* contact, SessionCtxt* line, CSipMessage* request,
                                   int32_t code, const char* reason, const char* toTag,
                                   const SResponseAttributes* attributes, int32_t retryAfter, bool addCapabilities)
{
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (response == nullptr || request == nullptr || response->CreateResponse(code, reason, request) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GenerateResponse Internal Error: Cannot create response.\n");
        CSipMessage::DeleteSipMessage(response);
        return -1;
    }
    if (!IsBlank(toTag))
        response->SetToTag(toTag);
    if (retryAfter >= 0 && TakesRetryAfter(code))
        response->SetRetryAfterHeader(retryAfter);
    if (code == 380)
        AddLineInUseReason(*response, false);

    const bool hasTags = attributes != nullptr && attributes->featureTags != nullptr && attributes->featureTagCount > 0;
    if (contact != nullptr) {
        if (attributes == nullptr || hasTags)
            response->SetContactInfo(0, mLineSetName.GetText(), contact->port, contact->transport,
                                     hasTags ? attributes->featureTags : nullptr,
                                     hasTags ? attributes->featureTagCount : 0);
    } else if (attributes != nullptr) {
        AddLineInUseReason(*response, true);
        response->SetContactInfo(0, mLineSetName.GetText(), mLocalPort, mTransport,
                                 hasTags ? attributes->featureTags : nullptr,
                                 hasTags ? attributes->featureTagCount : 0);
    }
    if (attributes != nullptr && !IsBlank(attributes->language))
        response->AddLanguageHeader(attributes->language);

    if (addCapabilities) {
        response->SetAllowedHeaders(AllowedMethods());
        response->SetSupportedHeader(SupportedTags());
        response->InsertUnknownHdrAtIndex("Accept-Encoding", "identity", 0);
        response->InsertUnknownHdrAtIndex("Accept", "text/plain", 0);
    }

    const int32_t result = SendResponse(line, response, request, 1);
    if (result == 0 && AnswersLoggedMethod(response->GetCSeqMethodName())) {
        LineLog()->LogEvent(Utils::LOG_CAT_ZHSIP, 1, L"%hs %hs SIP response code %d sent to %hs", ".TEL", "SIP-707",
                            static_cast<int>(code), request->GetRemoteAddress());
    }
    CSipMessage::DeleteSipMessage(response);
    if (result == -1)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GenerateResponse Internal Error: Cannot send SIP message.\n");
    return result;
}

} // namespace ZHSIP
