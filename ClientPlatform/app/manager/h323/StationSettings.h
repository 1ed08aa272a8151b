#pragma once
// The port ranges and encryption choices the H.323 layers read from the
// configuration. Each range is a first and a last port.
#include <cstdint>

namespace Config {
class CConfigurationManager;
}

namespace H323 {

// False (ports unchanged) when the configuration has no such range.
bool GetRtpPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last);
bool GetMediaPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last);
// The signalling range split: its first fifth for RAS, the next half for
// call signalling.
bool GetRasPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last);
bool GetCallSignalPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last);

// The 802.1p priority and DSCP of the signalling sockets: the local QoS
// settings when EnableLocalQOS is set (0 where their switch is off), else
// the QoS server's.
void GetSignallingQoS(Config::CConfigurationManager& config, int& priority, int& dscp);

// SRTP on with a media encryption choice from 1 to 8.
bool IsMediaEncryptionConfigured(Config::CConfigurationManager& config);
bool IsSignalChannelEncryptionEnabled(Config::CConfigurationManager& config);

} // namespace H323
