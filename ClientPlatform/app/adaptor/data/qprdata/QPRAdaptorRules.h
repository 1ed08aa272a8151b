#pragma once
// The value rules of the profile-manager adaptor's frame: the service
// address, the size of the message-log files, the volume scales and the
// session-manager version the service reports.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace QPR {

// "http://<host>/axis/services/QPR", with ":<port>" after the host unless
// the port is 80.
Utils::CStringW ServiceUrl(const Utils::CStringW& host, int32_t port);

// The bytes of each of the 50 message-log files for the log size setting in
// megabytes (16,769 for 100).
int32_t MessageLogFileSize(int32_t logFileMaxSizeMb);

// Maps value from [sourceLow, sourceHigh] into [low, high], rounding, and
// clamps the result to [low, high].
int32_t ScaleLevel(int32_t low, int32_t high, int32_t value, int32_t sourceLow, int32_t sourceHigh);

// The service's scales: speaker and receiver 1..100 to 1..8; a ringer above
// 0 from 1..100 to 2..9, 0 becomes 1 (the caller rejects a negative one).
int32_t ScaleVolume(int32_t value);
int32_t ScaleRingerVolume(int32_t value);

// The number of a version text such as "vzr6.0.1.0.611023-1" (6.010611023):
// false when the text lacks "vzr" or its first "-" stands before position 6.
bool VZRVersionNumber(const Utils::CStringW& text, double& number);

// How the initial configuration asks a SIP controller: secure in mode 1,
// and in mode 2 when the controller's transport is TLS (2); port 443 when
// secure, else 80, decided per controller.
struct CInitialConfigTarget {
    bool secure = false;
    int32_t port = 80;
};
CInitialConfigTarget InitialConfigTarget(int32_t secureMode, int32_t controllerTransport);

// The first list the adaptor tells of itself: the ring pattern (48) while
// the service takes volume settings, else empty.
Utils::CArray<int32_t> VolumeSettingsList(bool volumesTaken);

// True for a text of at least 5 characters beginning with "ep__".
bool IsEndpointHandle(const Utils::CStringW& text);

} // namespace QPR
