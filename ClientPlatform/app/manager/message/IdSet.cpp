#include "manager/message/IdSet.h"

#include <algorithm>

void CIdSet::Insert(int id)
{
    const auto bit = static_cast<unsigned>(id);
    if (bit < kBitmapLimit) {
        if (bit / 64 >= m_bits.size())
            m_bits.resize(bit / 64 + 1, 0);
        m_bits[bit / 64] |= uint64_t{1} << (bit % 64);
        return;
    }
    const auto at = std::lower_bound(m_others.begin(), m_others.end(), id);
    if (at == m_others.end() || *at != id)
        m_others.insert(at, id);
}

bool CIdSet::ContainsOther(int id) const
{
    return std::binary_search(m_others.begin(), m_others.end(), id);
}
