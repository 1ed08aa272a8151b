/*
 * Compares, resets, prints and matches the H.261 and H.263 video formats. Comparison goes up the
 * class chain first, and a derived class looks at its own fields only when the base comparison has
 * succeeded. CanSupport works in one direction: the object is what this side offers, the argument
 * what the other side asks for. Text output starts from the shared HeaderText, to which each codec
 * adds its own items.
 */
#include "media/VideoFormat.h"

#include <algorithm>

namespace Utils {

namespace {

// Pictures per second of a minimum picture interval in units of 1/30 s;
// 0 for no interval.
int FramesPerSecond(uint16_t mpi)
{
    // Integer division drops the fraction: an interval of 2 gives 15 and 4 gives 7. Above 30 the
    // result is 0, the same as for no interval.
    return mpi == 0 ? 0 : 30 / mpi;
}

// False when the other side asks for a picture size (its interval above 0)
// that this side does not offer; an asked size that is offered marks the
// request as served.
bool OffersAskedSize(uint16_t ownMPI, uint16_t askedMPI, bool& served)
{
    if (askedMPI == 0)
        return true;
    // Only the presence of the size counts, not its rate: own 4 with asked 1 passes.
    if (ownMPI < 1)
        return false;
    // Set but never cleared here, so one flag can collect the answers for several sizes.
    served = true;
    return true;
}

} // namespace

// The base comparison checks that both objects are of the same class, so the
// casts below are safe.
bool CVideoFormat::operator==(const CMediaFormat& other) const
{
    return CMediaFormat::operator==(other) &&
           subType == static_cast<const CVideoFormat&>(other).subType;
}

void CVideoFormat::SetCodec(int32_t payload, int32_t codec)
{
    CMediaFormat::SetCodec(payload, codec);
    // Comes after the common call, so the rate ends as not set whatever that call stored.
    maxBitRate = -1;
}

bool CVideoFormat::CanSupport(const CMediaFormat&) const
{
    return false;
}

CStringW CVideoFormat::HeaderText() const
{
    // An unset bit rate appears as -1Kbps. The text ends in a line break and a tab, so a codec's
    // items can be appended directly.
    return CStringW().Format(L"%s\n\tCodec ID: %d\n\tMax Bitrate: %dKbps\n\tSubType: %d\n\t"
                             L"Payload Type: %d\n\t",
                             codecName.GetString(), codecId, maxBitRate, subType, payloadType);
}

bool CH261Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h261 = static_cast<const CH261Format&>(other);
    return qcifMPI == h261.qcifMPI && cifMPI == h261.cifMPI &&
           temporalSpatialTradeOff == h261.temporalSpatialTradeOff &&
           stillImageTransmission == h261.stillImageTransmission &&
           videoBadMBsCap == h261.videoBadMBsCap;
}

void CH261Format::Reset()
{
    qcifMPI = 0;
    cifMPI = 0;
    temporalSpatialTradeOff = false;
    stillImageTransmission = false;
    videoBadMBsCap = false;
}

bool CH261Format::CanSupport(const CMediaFormat& other) const
{
    // The cast gives null for a format of another class, which counts as not supported.
    const auto* asked = dynamic_cast<const CH261Format*>(&other);
    if (!asked)
        return false;
    // With own intervals qcif 1 and cif 0, a request for qcif 2 alone is served, one that adds cif
    // 2 is refused, and one with both at 0 leaves this flag false.
    bool supported = false;
    if (!OffersAskedSize(qcifMPI, asked->qcifMPI, supported) || !OffersAskedSize(cifMPI, asked->cifMPI, supported))
        return false;
    return supported;
}

CStringW CH261Format::ToString() const
{
    CStringW text = HeaderText();
    text +=
        CStringW().Format(L"cifMP:\t%dfps\n\tqcifMP:\t%dfps\n\t", FramesPerSecond(cifMPI), FramesPerSecond(qcifMPI));
    if (temporalSpatialTradeOff)
        text += L"\n\ttemporalSpatialTradeOffCapability";
    if (stillImageTransmission)
        text += L"\n\tstillImageTransmission";
    if (videoBadMBsCap)
        text += L"\n\tvideoBadMBsCap";
    return text;
}

bool CH263Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h263 = static_cast<const CH263Format&>(other);
    // A new field must be added to this list by hand, or formats that differ only in it compare
    // equal.
    return sqcifMPI == h263.sqcifMPI && qcifMPI == h263.qcifMPI && cifMPI == h263.cifMPI && cif4MPI == h263.cif4MPI &&
           cif16MPI == h263.cif16MPI && customMPI == h263.customMPI &&
           temporalSpatialTradeOff == h263.temporalSpatialTradeOff && errorCompensation == h263.errorCompensation &&
           version == h263.version && bpp == h263.bpp &&
           std::equal(std::begin(extraValues), std::end(extraValues), h263.extraValues) && annexes == h263.annexes &&
           rtpPacking == h263.rtpPacking;
}

void CH263Format::Reset()
{
    // The assignment below puts every member back to its constructed default, subType included, so
    // subType is saved first and restored last.
    const int32_t keptSubType = subType;
    *this = CH263Format();
    // Must follow the assignment, which would otherwise overwrite what the common Reset sets.
    CMediaFormat::Reset();
    subType = keptSubType;
}

bool CH263Format::CanSupport(const CMediaFormat& other) const
{
    const auto* asked = dynamic_cast<const CH263Format*>(&other);
    if (!asked)
        return false;
    bool supported = false;
    if (!OffersAskedSize(sqcifMPI, asked->sqcifMPI, supported) || !OffersAskedSize(cifMPI, asked->cifMPI, supported))
        return false;
    // One common bit is enough: own 3 against asked 2 passes, own 1 against asked 2 does not.
    if ((rtpPacking & asked->rtpPacking) == 0)
        return false;
    // Keeps the asked bits this format lacks. With own annexes 9 (F and J), asking for 1 (F)
    // leaves 0 and passes; asking for 4 (T) leaves 4 and is refused.
    if ((asked->annexes & ~annexes) != 0)
        return false;
    return supported;
}

CStringW CH263Format::ToString() const
{
    CStringW text = HeaderText();
    text +=
        CStringW().Format(L"cifMPI:\t%dfps\n\tqcifMPI:\t%dfps\n\t", FramesPerSecond(cifMPI), FramesPerSecond(qcifMPI));
    if (customMPI.mpi != 0) {
        text += CStringW().Format(L"customMPI:\t%dfps\n\tcustom Resolution:\t%dx%d\n\t", FramesPerSecond(customMPI.mpi),
                                  customMPI.xMax, customMPI.yMax);
    }
    if (temporalSpatialTradeOff)
        text += L"temporalSpatialTradeOffCapability\n\t";
    if (errorCompensation)
        text += L"errorCompensation\n\t";
    text += L"RTP Packing:\t";
    if (rtpPacking & PACKING_RFC_2190)
        text += L"RFC_2190  ";
    if (rtpPacking & PACKING_RFC_2429)
        text += L"RFC_2429  ";
    text += L"\n\tSupported Annexes:\t";
    // The rows set the order of the printed letters. Mask bits without a row, such as 0x10, do not
    // appear in the text.
    const struct {
        uint16_t bit;
        const wchar_t* name;
    } annexNames[] = {{ANNEX_F, L"F  "}, {ANNEX_I, L"I  "}, {ANNEX_T, L"T  "}, {ANNEX_J, L"J  "}};
    for (const auto& annex : annexNames) {
        if (annexes & annex.bit)
            text += annex.name;
    }
    return text;
}

} // namespace Utils
