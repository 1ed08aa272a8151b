/*
 * Copies the data unchanged, tolerating overlapping buffers and skipping the copy when working in
 * place.
 */
#include "media/srtp/NullTransforms.h"

#include <cstring>

namespace WEQMedia {

int NullAlgorithm::Encrypt(uint8_t* output, const RTPPacketData& data)
{
    if (data.m_nDataLength > 0 && output != data.m_pData)
        std::memmove(output, data.m_pData, static_cast<size_t>(data.m_nDataLength));
    return 0;
}

} // namespace WEQMedia
