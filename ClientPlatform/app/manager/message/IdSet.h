#pragma once
// CIdSet: a set of the numbers that route broadcasts (type ids, categories),
// built once and then only read. Numbers from 0 below 65,536, which is every
// number the catalogue uses, sit in a bitmap; any other in a sorted list.
#include <cstdint>
#include <vector>

class CIdSet {
public:
    void Insert(int id);
    bool Contains(int id) const
    {
        const auto bit = static_cast<unsigned>(id);
        if (bit / 64 < m_bits.size())
            return (m_bits[bit / 64] >> (bit % 64)) & 1u;
        return !m_others.empty() && ContainsOther(id);
    }

private:
    static constexpr unsigned kBitmapLimit = 65536;  // 8 KB of bitmap at most

    bool ContainsOther(int id) const;

    std::vector<uint64_t> m_bits;
    std::vector<int> m_others;  // sorted
};
