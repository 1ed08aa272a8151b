#pragma once
// The installation root: the absolute path of the folder above the one that
// holds the program (bin/), whose "share" folder holds the sound files the
// media adaptor plays. Process-wide; empty until set.
//
// Threads: set on the GUI thread at start-up, read on the media adaptor's
// thread; a lock of its own.
#include "core/base/StringW.h"

namespace WEQConfigurationModule {

// The settings module's Init (agent/settings/DataFolder.h) sets it at the
// program's start-up; that serves the program. Tests of the layers below the
// program's start-up, which do not run Init, set it themselves (to the
// build's generated sounds).
void SetInstallationRoot(const Utils::CStringW& root);
Utils::CStringW GetInstallationRoot();

} // namespace WEQConfigurationModule
