/*
 * Gathers the audio channel's settings from the configuration manager and the H.323 configuration
 * into one value of the type CH245AnnexLAudio::initialize takes.
 */
#include "manager/h323/h245/AudioSettings.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/StationSettings.h"

namespace H245 {

SAudioSettings ReadAudioSettings(Config::CConfigurationManager& config, const H323::CH323Config& h323)
{
    namespace P = Config::Param;
    SAudioSettings settings;
    // OwnIPAddress is read while the H.323 configuration has no address; if both are empty,
    // localAddress ends up empty too.
    const Utils::CStringW own = h323.localIpAddress.IsEmpty()
                                    ? config.GetStringValue(P::OwnIPAddress, Utils::CStringW())
                                    : h323.localIpAddress;
    settings.localAddress = own.GetString();
    settings.enableG729 = config.GetIntValue(P::EnableG729, 2);
    settings.srtp = H323::IsMediaEncryptionConfigured(config);
    settings.bandwidthLevel = h323.bandwidthLevel;
    return settings;
}

} // namespace H245
