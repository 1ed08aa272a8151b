#pragma once
// CH323Config: the H.323 station's settings. The signal manager owns it,
// loads it at start-up (Load) and refreshes the login part before each
// login (PrepareLogin); the registration controller, the call controller,
// the RAS client and the H.245 layer read it. Passwords are never logged.
//
// Not locked: the station's state lock serialises every user.
#include "core/base/StringW.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace H323 {

class CH323Config {
public:
    static constexpr int kMaxGatekeepers = 50;
    static constexpr int kDefaultRasPort = 1719;

    // The dialing rules' conversion of the telecommute number; none when the
    // dialing-rules manager does not exist.
    using DialingRule = std::function<Utils::CStringW(const Utils::CStringW&)>;

    explicit CH323Config(Config::IConfigurationManager& config) : m_config(config) {}

    bool Load();
    void PrepareLogin(const DialingRule& dialingRule);

    // False for an empty address or a full list; an address already listed
    // counts as added.
    bool AddGatekeeper(const Utils::CStringW& address, bool atFront);
    void AppendAll(const std::vector<Utils::CStringW>& addresses);
    // The server in use, the gatekeeper list, then the alternates not yet in it.
    void BuildGatekeeperSearchList(std::vector<Utils::CStringW>& out) const;
    void SaveAlternateGatekeepers();
    void SetAlternateGatekeepers(const std::vector<Utils::CStringW>& addresses);
    void SetServerInUse(const Utils::CStringW& address);
    // Media type 1 audio, 2 video; other types store nothing.
    void StoreQoSValues(int value, int priority, int dscp, int mediaType);
    // Stores the call server's audio port range; returns false.
    bool SetRtpPortRange(int first, int last);

    int GetRasPort() const { return rasPort; }
    int GetRetryCount() const { return retryCount; }

    bool keepAliveEnabled = false;
    int keepAliveTime = 0;
    int keepAliveInterval = 0;
    int keepAliveFourthValue = 0;
    int keepAliveMargin = 10;
    int rasPort = kDefaultRasPort;
    Utils::CStringW productId;
    Utils::CStringW productVersion;
    Utils::CStringW logDirectory;
    Utils::CStringW logDirectoryCopy;
    Utils::CStringW extension;
    Utils::CStringW password;
    std::vector<Utils::CStringW> gatekeepers;
    std::vector<Utils::CStringW> alternateGatekeepers;
    Utils::CStringW serverInUse;
    int networkRegion = -1;
    Utils::CStringW localIpAddress;
    bool localIpOverrideSet = false;
    Utils::CStringW localIpOverride;
    int loginMode = 2;
    int bandwidthLevel = 4;
    Utils::CStringW telecommuterNumber;
    Utils::CStringW rawTelecommuteNumber;
    Utils::CStringW emergencyNumber;
    bool blockEmergencyCall = false;
    bool useOwnExtensionForEmergency = true;
    // Off until Load reads the setting 433: a record never loaded writes no
    // protocol log.
    bool protocolLogEnabled = false;
    // Parameter 462, the size of the log files in MB (the protocol log's
    // limit is derived from it).
    int logFileMaxSizeInMb = 100;
    // EnableVideo and UserEnableVideo, read at each login.
    bool videoEnabled = false;
    int ignoreServerAlternates = 0;
    bool firstFlag = true;
    bool secondFlag = false;
    bool noControlChannelQoS = false;
    bool audioQoSOverride = false;
    // The 32-bit value the login request carries unless the call server
    // opens the signalling connection.
    uint32_t loginValue = 32768;
    int retryCount = 3;
    int retryDelays[5] = {2, 2, 30, 30, 30};
    int fontScript = -1;
    // Parameter 694, DynamicIpSoftPhnProdId, read at each login.
    bool dynamicIpProductId = false;
    int dialCompleteTimeoutMs = 500;
    int callEndWaitTimeoutMs = 15000;
    int newCallWaitTimeoutMs = 8000;
    int holdCallWaitTimeoutMs = 15000;
    int activateCallWaitTimeoutMs = 15000;
    int confMergeWaitTimeoutMs = 15000;
    int completeTransferTimeoutMs = 20000;

private:
    // The address texts of list parameter 257, in order.
    std::vector<Utils::CStringW> ControllerAddresses();

    Config::IConfigurationManager& m_config;
};

} // namespace H323
