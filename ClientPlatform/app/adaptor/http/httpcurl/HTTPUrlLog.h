#pragma once
// The form of a URL for log lines: a password given in the URL itself
// ("scheme://user:password@host/...") is shown as "********".
#include "core/base/StringW.h"

Utils::CStringW MaskUrlForLog(const Utils::CStringW& url);
