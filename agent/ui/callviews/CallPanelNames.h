#pragma once
// The "name" values of the call panel's call type and presence icons, which
// the style sheet draws.
namespace CallPanelNames {

constexpr char kInCallType[] = "InCallType";
constexpr char kOutCallType[] = "OutCallType";
constexpr char kHeldCallType[] = "HeldCallType";
constexpr char kConferenceCallType[] = "ConferenceCallType";
constexpr char kTransferCallType[] = "TransferCallType";
constexpr char kSOPendType[] = "SOPendType";

constexpr char kPresenceGreen[] = "Presence-Green";
constexpr char kPresenceGrey[] = "Presence-Grey";
constexpr char kPresenceYellow[] = "Presence-Yellow";
constexpr char kPresenceRed[] = "Presence-Red";

} // namespace CallPanelNames
