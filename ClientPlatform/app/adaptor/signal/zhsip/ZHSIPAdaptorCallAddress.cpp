// The SIP adaptor's peer-to-peer provisioning of a line: without a server,
// the line is told where the far end is.
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

constexpr int32_t kDefaultSipPort = 5060;

} // namespace

bool CZHSIPAdaptor::InternalProvisionConnection(const CStringW& address, int32_t lineId, bool anonymous)
{
    if (!m_userRecord.peerToPeer)
        return true;
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "InternalProvisionConnection: peer-to-peer mode: sRemoteURL= %ls.\n",
                 CallAddress::Loggable(address).GetString());
    CStringW host;
    int32_t port = 0;
    if (!CallAddress::FarEnd(address, host, port)) {
        log->LogError(Utils::LOG_CAT_SIGADAP,
                      "InternalProvisionConnection: Unable to obtain the address from the remote URL.\n");
        return false;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "InternalProvisionConnection: Peer-to-peer far-end address is: %ls.\n",
                 host.GetString());
    if (port < 1)
        port = kDefaultSipPort;
    const uint32_t result = LineMgr_LineConnectDirect(LineSetName(anonymous), lineId,
                                                      Utils::WideToUtf8(host).GetString(), port, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP,
                      "InternalProvisionConnection: LineConnectDirect failed. Error code= %d. Error message= %s.\n",
                      static_cast<int>(result), LineManagerResult::Text(result));
        return false;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "InternalProvisionConnection: Connection information has been provisioned.\n");
    return true;
}
