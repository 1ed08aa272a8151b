#pragma once
// The sound files the adaptor plays for alerts, tone types and DTMF or
// signal tone codes: bare file names in the installation's share folder, or
// null for an entry that has no sound.
namespace WEQMedia {

// Alerts 0..13.
const char* AlertSoundFile(int alert);
// Tone types 0..15.
const char* ToneSoundFile(int toneType);
// Tone codes 1..38.
const char* DtmfSoundFile(int toneCode);
// Tone codes 23..34 (digits 0..9, star, pound) → telephone events 0..11;
// -1 for any other code.
int DtmfTelephoneEvent(int toneCode);

} // namespace WEQMedia
