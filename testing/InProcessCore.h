#pragma once
// The whole core in the test's process, started as the program starts it:
// the conference side's CCMP adaptor is the session tests' stand-in (it is
// not wired into the endpoint yet; the endpoint builds the conference
// factory itself), and the start-up record.
#include "core/base/TextConversion.h"
#include "endpoint/Endpoint.h"
#include "endpoint/StartupInfo.h"
#include "manager/session/tests/FakeSessionNeighbours.h"

#include <memory>
#include <string>

namespace InProcessCore {

inline void UseConferenceStandIn()
{
    CEndpointExtensions extensions;
    extensions.makeCCMPAdaptor = [](ISignalInterface*) {
        return std::unique_ptr<Control::ICCMPAdaptor>(std::make_unique<CFakeCCMPAdaptor>());
    };
    CEndpoint::GetInstance()->SetExtensions(extensions);
}

// The start-up record with the application's audio adaptor and the
// signalling protocol (1 H.323, 2 SIP), logging into the folder (a path
// ending with "/"), without the user-data managers a test has no use for.
inline CStartupInfo StartupInfo(Media::IBaseMediaAdaptor* audio, int signaling, const std::string& logDirectory)
{
    CStartupInfo info;
    info.audioAdaptor = audio;
    info.signaling = signaling;
    info.texts[CStartupInfo::TEXT_LOG_DIRECTORY] = Utils::MultiByteToWideString(logDirectory.c_str());
    info.enableHistory = false;
    info.enableCalendar = false;
    info.enableOneTouchDial = false;
    info.enableFavorites = false;
    info.enablePersonalizeLabels = false;
    return info;
}

} // namespace InProcessCore
