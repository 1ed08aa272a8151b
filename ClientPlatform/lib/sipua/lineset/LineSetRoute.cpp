// CLineSet: a line's remote target and route, learnt from the far end's
// Contact or the Record-Route of its messages, and the route set of a
// dialog the line relays.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/UriText.h"

#include <cstring>
#include <memory>

namespace ZHSIP {

namespace {

constexpr int32_t kTargetNone = 0;
constexpr int32_t kTargetUnchanged = 1;
constexpr int32_t kTargetChanged = 2;

bool IsTransportCode(int32_t transport)
{
    return transport == kTransportTcp || transport == kTransportUdp || transport == kTransportTls;
}

// The port and transport of a hop. An explicit port keeps a known transport
// parameter; otherwise the scheme and the transport parameter give the
// default port. Anything not named falls back to the message's transport.
void HopPortAndTransport(CSipAddress& hop, int32_t messageTransport, int32_t& port, int32_t& transport)
{
    CStr parameter;
    const bool hasParameter = hop.GetParameter("transport", parameter) != 0;
    const int32_t named = hop.GetTransport();
    transport = IsTransportCode(named) ? named : messageTransport;
    if (hop.GetPort() > 0)
        port = hop.GetPort();
    else if (!hasParameter)
        port = hop.GetScheme() == kSchemeSips ? 5061 : 5060;
    else
        port = named == kTransportTls ? 5061 : 5060;
}

} // namespace

bool CLineSet::RefreshRemoteContact(CSipMessage* message, SessionCtxt* line)
{
    if (message == nullptr || line == nullptr || message->GetHeaderCount(URL_CONTACT) <= 0)
        return false;
    CSipAddress contact;
    if (message->GetURLFromHeader(URL_CONTACT, 0, contact) == 0)
        return false;
    contact.Format(line->mRemoteContact, 2);
    return !line->mRemoteContact.IsEmpty();
}

int32_t CLineSet::ExtractRemoteTargetAndRoute(CSipMessage* message, SessionCtxt* line, bool isRequest)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ExtractRemoteTargetAndRoute().\n");
    if (message == nullptr || line == nullptr)
        return kTargetNone;
    CSipAddress hop;
    if (message->GetHeaderCount(URL_CONTACT) <= 0 || message->GetURLFromHeader(URL_CONTACT, 0, hop) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::ExtractRemoteTargetAndRoute(): Contact header is missing!\n");
        return kTargetNone;
    }
    hop.Format(line->mRemoteContact, 2);
    if (line->mRemoteContact.IsEmpty()) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::ExtractRemoteTargetAndRoute(): Contact URL could not be read!\n");
        return kTargetNone;
    }
    // The next hop: the nearest Record-Route entry (first for a request we
    // receive, last for a response to ours), else the Contact read above.
    const int32_t routes = message->GetHeaderCount(URL_RECORD_ROUTE);
    if (routes > 0 && message->GetURLFromHeader(URL_RECORD_ROUTE, isRequest ? 0 : routes - 1, hop) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::ExtractRemoteTargetAndRoute(): Record-route could not be read!\n");
        return kTargetNone;
    }
    CStr host;
    hop.GetMaddr(host);
    int32_t port = 5060;
    int32_t transport = 0;
    HopPortAndTransport(hop, message->GetTransport(), port, transport);

    std::shared_ptr<ISIPServer> server = mSipServer;
    if (!server || !server->ResolveDNSName(host, port)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::ExtractRemoteTargetAndRoute(): Unable to resolve the DNS address!\n");
        return kTargetNone;
    }
    if (!line->mRemoteHost.IsEmpty() && std::strcmp(line->mRemoteHost.GetText(), host.GetText()) == 0 &&
        line->mRemotePort == port && line->mTransport == transport)
        return kTargetUnchanged;
    line->mRemoteHost = host;
    line->mRemotePort = port;
    line->mTransport = transport;
    return kTargetChanged;
}

bool CLineSet::IsRecordRouteEnabled(CSipMessage* message, SessionCtxt* line)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IsRecordRouteEnabled  sipMessage = %p\n",
                       static_cast<void*>(message));
    return line != nullptr && line->mOwnRecordRoutes > 0;
}

uint32_t CLineSet::ComputeRelayRouteSet(CSipMessage* response, SessionCtxt* line)
{
    if (response == nullptr || line == nullptr)
        return LineSetFailure(kLineManagerError);
    std::unique_ptr<CSipMessage> copy(new CSipMessage);
    copy->CloneCSipMessage(*response);
    const int32_t routes = copy->GetHeaderCount(URL_RECORD_ROUTE);
    const int32_t own = line->mOwnRecordRoutes < routes ? line->mOwnRecordRoutes : routes;
    for (int32_t i = 0; i < own; ++i)
        copy->RemoveRecordRouteHeader(routes - 1 - i);

    int32_t result = ExtractRemoteTargetAndRoute(copy.get(), line, false);
    if (result == kTargetNone) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::ComputeRelayRouteSet->No contact/route info\n");
    } else if (result == kTargetChanged) {
        std::shared_ptr<ISIPServer> server = mSipServer;
        if (server && line->mConnection != nullptr)
            server->CloseConnection(line->mConnection);
        line->mConnection =
            server ? server->OpenConnection(line->mRemoteHost.GetText(), line->mRemotePort, line->mTransport, mIndex)
                   : nullptr;
        if (line->mConnection == nullptr) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::ComputeRelayRouteSet->Can't connect to remote target\n");
            result = kTargetNone;
        }
    }
    if (line->mDialogRequest != nullptr)
        line->mDialogRequest->SetRoutingFromMessage(copy.get(), false);

    SessionCtxt* linked = FindLine(line->mLinkedLineID);
    if (linked == nullptr)
        return LineSetFailure(kLineManagerError);
    if (own > 0) {
        // Our first own entry now names this line set as the linked line
        // reaches it.
        CSipAddress self;
        self.SetAddress(mLineSetName.GetText());
        self.SetPort(mLocalPort);
        self.SetTransport(linked->mTransport);
        self.SetParameter("lr", nullptr);
        if (!mLocalAddress.IsEmpty())
            self.SetParameter("maddr", mLocalAddress.GetText());
        response->ReplaceRecordRoute(routes - own, self);
    }
    CSipAddress contact;
    if (linked->mDialogRequest != nullptr && response->GetURLFromHeader(URL_CONTACT, 0, contact) != 0) {
        linked->mDialogRequest->RemoveContactHeaders();
        linked->mDialogRequest->SetURLInHeader(URL_CONTACT, 0, contact);
    }
    return static_cast<uint32_t>(result);
}

} // namespace ZHSIP
