#pragma once
// The audio channel's settings as the station reads them: its own address
// (the H.323 configuration's, else OwnIPAddress), EnableG729, SRTP (on with
// a media encryption choice 1-8) and the bandwidth level.
#include "manager/h323/h245/H245AnnexLAudio.h"

namespace Config {
class CConfigurationManager;
}

namespace H323 {
class CH323Config;
}

namespace H245 {

SAudioSettings ReadAudioSettings(Config::CConfigurationManager& config, const H323::CH323Config& h323);

} // namespace H245
