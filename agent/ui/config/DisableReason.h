#pragma once
// Why a settings item is switched off: a 64-bit set of reasons. Most carry a
// text that the item shows under its label; the others disable it without
// one.
#include <QString>
#include <QtGlobal>

using DisableReasons = quint64;

enum DisableReason : quint64 {
    NotInHeadlessMode = 0x1,
    NotInLocalConfiguration = 0x2,
    NotInPRVConfiguration = 0x4,
    NotInOtherPhoneMode = 0x8,
    NotInDeskPhoneMode = 0x10,
    NotInMyComputerMode = 0x20,
    NotInH323Signaling = 0x40,
    NotInSIPSignaling = 0x80,
    NotWhileDisconnectedFromPRV = 0x100,
    NotWhileConnectedToPRV = 0x200,
    NotWhileSignInInProgress = 0x400,
    NotWhileStationSignedIn = 0x800,
    LockedByAdministrator = 0x1000,
    NeedsMessageWaitingIndicator = 0x2000,
    NeedsLocalQoS = 0x4000,
    NeedsAudioDSCPTagging = 0x8000,
    NeedsSignalingDSCPTagging = 0x10000,
    NeedsAudio802Tagging = 0x20000,
    NeedsSignaling802Tagging = 0x40000,
    NeedsRemoteLogging = 0x80000,
    NeedsTimedAfterCallWork = 0x100000,
    NeedsControlDevice = 0x200000,
    NeedsHeadsetIntegration = 0x400000,
    NotWithAdvancedHeadsetIntegration = 0x800000,
    PasswordStorageFromCommandLine = 0x1000000,
    NeedsSRTP = 0x2000000,
    NeedsDialingRules = 0x4000000,
    NotInDeviceServicesSignIn = 0x10000000,
    NotInNonDeviceServicesSignIn = 0x20000000,
    NotForConsultativeConference = 0x40000000,
    NotWhileConnectedToDeviceServices = 0x80000000,
    HeadsetIntegrationIsExternalAPI = 0x100000000,
};

// The translated text of the first reason of `reasons` in the order of
// priority (the administrator's lock first); empty when none of them has a
// text.
QString reasonTextFor(DisableReasons reasons);
