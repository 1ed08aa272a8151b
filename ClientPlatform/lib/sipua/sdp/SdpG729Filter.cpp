/*
 * Decides format by format whether G.729 may go into an offer. The constructor looks through the
 * complete list once and remembers whether some G.729 format states "annexb=yes" first; Admits
 * then judges a single format against that flag. The list given to the constructor should
 * therefore be the one whose formats are later passed to Admits. Nothing changes after
 * construction, so the formats can be asked about in whatever order.
 */
#include "sipua/sdp/SdpG729Filter.h"

#include <cstring>

namespace ZHSIP {

namespace {

bool IsG729(const sLMAudioFormat& format)
{
    // Exact and case-sensitive: the terminator is compared too, so "G729A" does not match. The
    // width bounds the read if the field has no terminator.
    return strncmp(format.szEncodingName, "G729", sizeof format.szEncodingName) == 0;
}

// The value of the first parameter when it is named "annexb", else null.
const char* FirstAnnexb(const sLMAudioFormat& format)
{
    if (format.nParamCount <= 0 || format.pParams == nullptr)
        return nullptr;
    const sLMFormatParam& first = format.pParams[0];
    if (strncmp(first.szFormatName, "annexb", sizeof first.szFormatName) != 0)
        return nullptr;
    return first.szFormatValue;
}

bool Is(const char* value, const char* text)
{
    return strncmp(value, text, sizeof(sLMFormatParam::szFormatValue)) == 0;
}

} // namespace

CSdpG729Filter::CSdpG729Filter(int32_t mode, int32_t enableG729, const std::vector<sLMAudioFormat>& formats)
    : m_offer(mode == kSdpModeOffer), m_enabled(enableG729 != 0)
{
    for (const sLMAudioFormat& format : formats) {
        const char* annexb = IsG729(format) ? FirstAnnexb(format) : nullptr;
        if (annexb != nullptr && Is(annexb, "yes"))
            m_annexbYesListed = true;
    }
}

bool CSdpG729Filter::Admits(const sLMAudioFormat& format) const
{
    if (!m_offer || !IsG729(format))
        return true;
    if (!m_enabled)
        return false;
    // Has to precede FirstAnnexb, which answers null for a format without parameters as well and
    // would have it left out.
    if (format.nParamCount <= 0)
        return true;
    const char* annexb = FirstAnnexb(format);
    if (annexb == nullptr)
        return false;
    if (Is(annexb, "yes"))
        return true;
    // The position of the "yes" entry does not matter: a "no" listed ahead of it is left out too.
    return Is(annexb, "no") && !m_annexbYesListed;
}

} // namespace ZHSIP
