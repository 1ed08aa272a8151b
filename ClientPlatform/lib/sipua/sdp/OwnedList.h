#pragma once
// ZHSIP::COwnedList<T>: a CLinkedList that owns its elements, each a T made
// with new. Destroying or clearing the list deletes them; copying the list
// copies every element (T's copy constructor), so two lists never share one.
// The walk uses the list's own cursor, as CLinkedList does.
#include "sipua/support/LinkedList.h"

#include <cstdint>

namespace ZHSIP {

template <class T>
class COwnedList : public CLinkedList {
public:
    COwnedList() = default;
    COwnedList(const COwnedList& other) : CLinkedList() { AppendCopies(other); }
    COwnedList& operator=(const COwnedList& other)
    {
        if (this != &other) {
            DeleteAll();
            AppendCopies(other);
        }
        return *this;
    }
    ~COwnedList() override { DeleteAll(); }

    // Takes the element over and appends it.
    void Append(T* element) { Insert(element, -1); }
    T* First() { return static_cast<T*>(GetFirst()); }
    T* Next() { return static_cast<T*>(GetNext()); }
    // The element at the position (a negative one gives the last), or null.
    T* At(int32_t position) { return static_cast<T*>(GetAt(position)); }

    // Calls the function with each element in order. The walk moves the
    // list's cursor, which is iteration state and not part of its value.
    template <class Function>
    void ForEach(Function function) const
    {
        auto& list = const_cast<COwnedList&>(*this);
        for (T* element = list.First(); element != nullptr; element = list.Next())
            function(*element);
    }

    void DeleteAll()
    {
        while (T* element = static_cast<T*>(RemoveAt(0)))
            delete element;
    }

    // Appends a copy of each element of the other list, in its order.
    void AppendCopies(const COwnedList& other) { CopyFrom(other, -1); }
    // Appends copies of the other list's elements from its last to its first.
    void AppendCopiesReversed(const COwnedList& other) { CopyFrom(other, GetCount()); }

private:
    // Inserts each copy at `position` (-1 appends, so order is kept; a fixed
    // position puts every later copy before the earlier ones).
    void CopyFrom(const COwnedList& other, int32_t position)
    {
        other.ForEach([this, position](const T& element) { Insert(new T(element), position); });
    }
};

} // namespace ZHSIP
