#pragma once
// The status word every Qx function returns: 0 is success; otherwise
// severity (bits 31-30), facility (29-24), sub-facility (23-16) and code
// (15-0). Callers treat any status of 0x40000000 or above as a failure.
#include <cstdint>

using QxStatus = uint32_t;

enum QxSeverity : uint32_t { QX_SEVERITY_SUCCESS = 0, QX_SEVERITY_WARNING = 1, QX_SEVERITY_ERROR = 3 };

enum QxFacility : uint32_t {
    QX_FACILITY_H225 = 4,
    QX_FACILITY_H245 = 5,
    QX_FACILITY_ASN1 = 8,
    QX_FACILITY_USER_SERVICES = 9,
};

// Sub-facilities of H.225.0; those of H.245 are 0 (dispatch) and one per
// signalling entity kind.
enum QxH225SubFacility : uint32_t { QX_H225_CALL_SIGNALLING = 1, QX_H225_Q931 = 2, QX_H225_RAS = 3 };

enum QxCode : uint32_t {
    QX_INVALID_ARGUMENT = 0x0002,
    QX_NO_ROOM = 0x0004,
    QX_NOT_PRESENT = 0x0007,
    QX_EVENT_NOT_ALLOWED = 0x000A,
    QX_NO_OUTPUT_MESSAGE = 0x000B,
    QX_NOT_INITIALISED = 0x000C,
    QX_SEQUENCE_MISMATCH = 0x000E,
    QX_EVENT_IGNORED = 0x000F,
    // 0x0101-0x0103: the decoding failures of the RAS and Q.931 modules.
    QX_ASN1_RUNTIME_ERROR = 0x0100, // + the runtime's error number
};

constexpr QxStatus QxMakeStatus(uint32_t severity, uint32_t facility, uint32_t subFacility, uint32_t code)
{
    return (severity & 3u) << 30 | (facility & 0x3Fu) << 24 | (subFacility & 0xFFu) << 16 | (code & 0xFFFFu);
}

constexpr QxStatus QxError(uint32_t facility, uint32_t subFacility, uint32_t code)
{
    return QxMakeStatus(QX_SEVERITY_ERROR, facility, subFacility, code);
}

constexpr uint32_t QxSeverityOf(QxStatus status)
{
    return status >> 30;
}
constexpr uint32_t QxFacilityOf(QxStatus status)
{
    return status >> 24 & 0x3Fu;
}
constexpr uint32_t QxSubFacilityOf(QxStatus status)
{
    return status >> 16 & 0xFFu;
}
constexpr uint32_t QxCodeOf(QxStatus status)
{
    return status & 0xFFFFu;
}
constexpr bool QxFailed(QxStatus status)
{
    return status >= 0x40000000u;
}
