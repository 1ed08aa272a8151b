#include "manager/config/Rc4.h"

#include <openssl/crypto.h>

#include <utility>

namespace Config {

CRc4::CRc4(const uint8_t* key, size_t keyLength)
{
    for (int n = 0; n < 256; ++n)
        m_state[n] = static_cast<uint8_t>(n);
    if (!key || keyLength == 0)
        return;
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<uint8_t>(j + m_state[n] + key[static_cast<size_t>(n) % keyLength]);
        std::swap(m_state[n], m_state[j]);
    }
}

CRc4::~CRc4()
{
    OPENSSL_cleanse(m_state, sizeof m_state);
}

void CRc4::Apply(uint8_t* data, size_t length)
{
    for (size_t n = 0; n < length; ++n) {
        m_i = static_cast<uint8_t>(m_i + 1);
        m_j = static_cast<uint8_t>(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        data[n] ^= m_state[static_cast<uint8_t>(m_state[m_i] + m_state[m_j])];
    }
}

} // namespace Config
