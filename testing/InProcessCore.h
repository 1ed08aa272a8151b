#pragma once
// The whole core in the test's process, started as the program starts it:
// the conference side's CCMP adaptor is the session tests' stand-in (it is
// not built yet; the endpoint builds the conference factory itself), and
// the start-up record is a SIP station's without the user-data managers a
// test has no use for.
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

// The record with the application's audio adaptor, logging into the folder
// (a path ending with "/").
inline CStartupInfo StationStartupInfo(Media::IBaseMediaAdaptor* audio, const std::string& logDirectory)
{
    CStartupInfo info;
    info.audioAdaptor = audio;
    info.signaling = 2;
    info.texts[CStartupInfo::TEXT_LOG_DIRECTORY] = Utils::MultiByteToWideString(logDirectory.c_str());
    info.enableHistory = false;
    info.enableCalendar = false;
    info.enableOneTouchDial = false;
    info.enableFavorites = false;
    info.enablePersonalizeLabels = false;
    return info;
}

} // namespace InProcessCore
