#pragma once
// The endpoint's conference-resource manager when none was registered: the
// process's pool of meet-me conferences on the KW conference server
// (manager/conference/ConferenceResourceManager.h), started with the core
// and shut down with it.
#include "endpoint/EndpointExtensions.h"

IConferenceResourceManager& ProcessConferencePool();
