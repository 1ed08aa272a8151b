#pragma once
// The start-up record of the in-process core tests: the application's audio
// adaptor, the signalling protocol, logs in the test's folder and none of
// the optional user-data managers.
#include "core/base/TextConversion.h"
#include "endpoint/IClientPlatform.h"

#include <string>

namespace CoreTest {

inline CStartupInfo StartupInfo(Media::IBaseMediaAdaptor* audio, int signaling, const std::string& logFolder)
{
    CStartupInfo info;
    info.audioAdaptor = audio;
    info.signaling = signaling;
    info.texts[CStartupInfo::TEXT_LOG_DIRECTORY] = Utils::MultiByteToWideString(logFolder.c_str());
    info.enableHistory = false;
    info.enableCalendar = false;
    info.enableOneTouchDial = false;
    info.enableFavorites = false;
    info.enablePersonalizeLabels = false;
    return info;
}

} // namespace CoreTest
