#pragma once
// The modes callers pass for the capture side's voice processing: automatic
// gain control, echo control and noise suppression. "Unchanged" keeps the
// mode set before (at first, the default). Each has a fixed int type, so
// that any number a caller casts to it is a value the callee can refuse.
namespace qvoe {

enum AgcModes : int {
    kAgcUnchanged = 0,
    kAgcDefault,
    // Gain steered through the microphone's analog volume.
    kAgcAdaptiveAnalog,
    // Gain applied to the samples, adapting to the speech level.
    kAgcAdaptiveDigital,
    // A fixed gain with compression.
    kAgcFixedDigital,
};

enum EcModes : int {
    kEcUnchanged = 0,
    kEcDefault,
    // The echo canceller with high aggressiveness.
    kEcConference,
    kEcAec,
    // The low-complexity echo control of mobile devices.
    kEcAecm,
};

enum NsModes : int {
    kNsUnchanged = 0,
    kNsDefault,
    kNsConference,
    kNsLowSuppression,
    kNsModerateSuppression,
    kNsHighSuppression,
    kNsVeryHighSuppression,
};

} // namespace qvoe
