#include "manager/h323/callsignal/SignallingSecurity.h"

#include <cstring>

namespace H323 {

CSignallingSecurity& CSignallingSecurity::Instance()
{
    static CSignallingSecurity values;
    return values;
}

void CSignallingSecurity::GetTemplate(uint8_t out[kTemplateSize])
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::memcpy(out, m_template, kTemplateSize);
}

void CSignallingSecurity::AdvanceTemplate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_template[0] = static_cast<uint8_t>(m_template[0] + 1);
}

void CSignallingSecurity::SetExpectedSequence(uint32_t expected)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_expected = expected;
}

uint32_t CSignallingSecurity::ExpectedSequence()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_expected;
}

bool CSignallingSecurity::AcceptSequence(uint32_t received, bool& gap, uint32_t& expected)
{
    std::lock_guard<std::mutex> lock(m_lock);
    expected = m_expected;
    gap = false;
    if (received < m_expected)
        return false;
    gap = received > m_expected + 1;
    m_expected = received + 1;
    return true;
}

} // namespace H323
