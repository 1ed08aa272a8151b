#pragma once
// ZHSIP::CListElement: base of the elements that CLinkedList::Find and its
// kin search by key.
#include <cstdint>

namespace ZHSIP {

class CListElement {
public:
    virtual ~CListElement() = default;
    // 0 when the element matches the key and the second key. What the keys
    // hold (numbers or text pointers) is the derived class's choice.
    virtual int32_t Compare(intptr_t key, intptr_t secondKey) const = 0;
};

} // namespace ZHSIP
