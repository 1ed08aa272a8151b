/*
 * Maps alert numbers, tone types and tone codes to sound file names by position in constant
 * tables, and digit codes to telephone events by subtraction. The three name lookups go through
 * one bounds-checked accessor, so a number outside its table and an entry without a sound both
 * give null. Nothing here changes at run time, so the lookups need no lock.
 */
#include "media/wrtc/SoundTables.h"

#include <iterator>

namespace WEQMedia {

namespace {

const char* const kAlertFiles[] = {
    "ringinside.wav",
    "ringoutside.wav",
    "ringtransfer.wav",
    "ringpriority.wav",
    "ringcoverage.wav",
    "ringintercom.wav",
    "ringattendant.wav",
    "ringmanual.wav",
    nullptr,
    "incoming_im.wav",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

const char* const kToneFiles[] = {
    "reorder.wav",
    "intercept.wav",
    "busy.wav",
    "dialtone.wav",
    nullptr,
    "ringback.wav",
    "autoanswer.wav",
    "buttonclick.wav",
    "errortone.wav",
    "incoming_im.wav",
    "callcoverage.wav",
    "pushtone.wav",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Index 0 is tone code 1.
const char* const kDtmfFiles[] = {
    "ringinside.wav",
    "ringoutside.wav",
    "ringintercom.wav",
    "ringpriority.wav",
    "autoanswer.wav",
    nullptr,
    "incoming_im.wav",
    nullptr,
    nullptr,
    nullptr,
    "intercept.wav",
    "busy.wav",
    nullptr,
    nullptr,
    "ringback.wav",
    nullptr,
    nullptr,
    "buttonclick.wav",
    "errortone.wav",
    "pushtone.wav",
    nullptr,
    nullptr,
    "dtmf0.wav",
    "dtmf1.wav",
    "dtmf2.wav",
    "dtmf3.wav",
    "dtmf4.wav",
    "dtmf5.wav",
    "dtmf6.wav",
    "dtmf7.wav",
    "dtmf8.wav",
    "dtmf9.wav",
    "dtmfstar.wav",
    "dtmfpound.wav",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// A row's position is its number, so an added or missing row would shift the sounds after it.
// These checks stop the build when a row count changes, but not when two rows are swapped.
static_assert(std::size(kAlertFiles) == 14, "alerts 0..13");
static_assert(std::size(kToneFiles) == 16, "tone types 0..15");
static_assert(std::size(kDtmfFiles) == 38, "tone codes 1..38");

constexpr int kFirstDigitCode = 23;
constexpr int kLastDigitCode = 34;

template <size_t N>
const char* Entry(const char* const (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

} // namespace

const char* AlertSoundFile(int alert)
{
    return Entry(kAlertFiles, alert);
}

const char* ToneSoundFile(int toneType)
{
    return Entry(kToneFiles, toneType);
}

const char* DtmfSoundFile(int toneCode)
{
    // Codes start at 1: code 23 reads index 22, "dtmf0.wav", while code 0 becomes index -1 and
    // gives null.
    return Entry(kDtmfFiles, toneCode - 1);
}

int DtmfTelephoneEvent(int toneCode)
{
    // Code 23 gives 0, code 32 gives 9, star (33) gives 10 and pound (34) gives 11.
    return toneCode >= kFirstDigitCode && toneCode <= kLastDigitCode ? toneCode - kFirstDigitCode : -1;
}

} // namespace WEQMedia
