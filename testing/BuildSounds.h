#pragma once
// The build's generated sound files in place of the installed ones, for
// tests that do not run the program's start-up (there the settings module's
// Init makes the installed tree the installation root). The test program
// names the generated sounds' folder as QELTO_SOUNDS_ROOT.
#include "agent/settings/byid/InstallationRoot.h"
#include "core/base/TextConversion.h"
#include "testing/TreePaths.h"

namespace TestAudio {

inline void UseBuildSounds()
{
    WEQConfigurationModule::SetInstallationRoot(
        Utils::MultiByteToWideString(TestTree::BuildPath(QELTO_SOUNDS_ROOT).c_str()));
}

} // namespace TestAudio
