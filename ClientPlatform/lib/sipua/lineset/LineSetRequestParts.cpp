// CLineSet: the parts every request a line starts is made of: its
// connection, the request itself (new or in its dialog), its branch, From
// tag and Contact, credentials for a held challenge, and its bodies.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Buffer.h"

#include <memory>

namespace ZHSIP {

namespace {

// The boundary of the multipart body of several bodies.
constexpr char kMultipartBoundary[] = "z5x02y7f";

bool HasBody(const sLMContent& body)
{
    return body.length > 0 && body.data != nullptr;
}

// The body as the type of the message's Content-Type, with the content id.
bool AddOneBody(CSipMessage& message, const sLMContent& body, const char* contentId)
{
    CBuffer bytes;
    bytes.Set(body.data, body.length);
    return message.SetBodyContentType(body.contentType != nullptr ? body.contentType : "", nullptr) == 1 &&
           message.AddSingleBody(&bytes, contentId) == 1;
}

} // namespace

bool CLineSet::OpenLineConnection(SessionCtxt& line)
{
    std::shared_ptr<ISIPServer> server = mSipServer;
    if (!server)
        return false;
    if (line.mConnection != nullptr)
        server->CloseConnection(line.mConnection);
    line.mConnection = server->OpenConnection(line.mRemoteHost.GetText(), line.mRemotePort, line.mTransport, mIndex);
    return line.mConnection != nullptr;
}

CSipMessage* CLineSet::NewLineRequest(SessionCtxt& line, const char* method, const char* requestUri,
                                      const char* fromUri, const char* toUri, int32_t cseq, const char* uriParams)
{
    CSipMessage* request = CSipMessage::NewSipMessage();
    if (request == nullptr ||
        request->CreateRequest(method, requestUri, line.mCallID.GetText(), fromUri, toUri, mLocalAddress.GetText(),
                               mLocalPort, line.mTransport, cseq, uriParams) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet: cannot create the %s request for line <%d>\n", method,
                            line.mLineID);
        CSipMessage::DeleteSipMessage(request);
        return nullptr;
    }
    return request;
}

CSipMessage* CLineSet::NewInDialogRequest(SessionCtxt& line, const char* method, const char* uriParams)
{
    CSipMessage* request = CSipMessage::NewSipMessage();
    const int32_t cseq = line.mLocalCSeq + 1;
    if (request == nullptr || line.mDialogRequest == nullptr ||
        request->CreateRequest(line.mDialogRequest, method, mLocalAddress.GetText(), mLocalPort, line.mTransport, cseq,
                               uriParams) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet: cannot create the %s request for line <%d>\n", method,
                            line.mLineID);
        CSipMessage::DeleteSipMessage(request);
        return nullptr;
    }
    line.mLocalCSeq = cseq;
    return request;
}

void CLineSet::MakeDialogTemplate(SessionCtxt& line)
{
    CSipMessage* request = line.mDialogRequest;
    if (request == nullptr)
        return;
    // The routing is read from a copy while the request itself changes.
    auto received = std::make_unique<CSipMessage>();
    received->CloneCSipMessage(*request);
    request->SetRoutingFromMessage(received.get(), true);
    request->RemoveRecordRouteHeaders();
    request->RemoveContactHeaders();
    request->ExchangeFromAndTo();
    SetOwnContact(*request, line.mTransport);
}

void CLineSet::SetNewBranch(SessionCtxt& line, CSipMessage& request, const char* suffix)
{
    CStr branch;
    GenerateBranch(branch, line.mLineID, suffix);
    request.SetViaParam(0, "branch", branch.GetText());
}

void CLineSet::SetNewFromTag(SessionCtxt& line, CSipMessage& request)
{
    GenerateTag(line.mLocalTag, "_F");
    request.SetFromTag(line.mLocalTag.GetText());
}

void CLineSet::SetOwnContact(CSipMessage& message, int32_t transport, bool secure)
{
    CStr contact(secure ? "sips:" : "sip:");
    contact.Append(NameUser().c_str());
    contact.AppendChar('@');
    contact.Append(NameHost().c_str());
    message.SetContactInfo(0, contact.GetText(), mLocalPort, transport, nullptr, 0);
}

void CLineSet::AddCredentials(CSipMessage& request, const char* method)
{
    if (mCredentials == nullptr)
        return;
    CStr uri;
    request.GetRequestUriText(uri);
    request.SetAuthenticateInfo(mCredentials, uri.GetText(), mLoginName.GetText(), mPassword.GetText(), method,
                                mPasswordHash.IsEmpty() ? nullptr : mPasswordHash.GetText());
}

bool CLineSet::AddBodies(CSipMessage& message, const sLMContent* bodies, int32_t count, const char* contentId)
{
    int32_t present = 0;
    for (int32_t i = 0; bodies != nullptr && i < count; ++i)
        present += HasBody(bodies[i]) ? 1 : 0;
    if (present == 0)
        return true;
    if (present > 1 && message.StartMultipartBody(kMultipartBoundary) != 1)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (HasBody(bodies[i]) && !AddOneBody(message, bodies[i], contentId))
            return false;
    }
    if (present > 1)
        return message.SetBodyContentType("multipart/mixed", kMultipartBoundary) == 1;
    return true;
}

} // namespace ZHSIP
