#pragma once
// Utils::CArray<T>: the core's growable list. It keeps a table of slots, each
// pointing to a heap copy of an element that the list owns, so an element's
// address stays valid while other elements are added or removed. Slots 0 to
// count - 1 hold elements, the others are empty. When the table is full it
// grows by the grow step. Once the count passes twice the step, the step
// first becomes half the count, so that a long list grows geometrically and
// filling it costs time in proportion to its length.
//
// Every element is an object of its own, also for int, bool or bytes. In a
// list of pointers the element is the heap cell holding the pointer: removing
// it frees the cell, never the object it points to.
#include <cstring>

namespace Utils {

// Logs (debug, category CORE) that GetAtGrow was asked for an index past the
// end and appended one element: kept out of line so that the template needs
// neither the logger nor its categories.
void LogArrayGrownPastCount(int index, unsigned count);

template <class T>
class CArray {
public:
    static constexpr unsigned kDefaultCapacity = 10;
    static constexpr unsigned kDefaultGrowStep = 10;

    CArray() : CArray(kDefaultCapacity, kDefaultGrowStep) {}

    // A grow step of 0 is taken as 1 so that a full table can always grow.
    explicit CArray(unsigned capacity, unsigned growStep = kDefaultGrowStep)
        : m_slots(NewTable(capacity)), m_capacity(capacity),
          m_growStep(growStep == 0 ? 1 : growStep)
    {
    }

    // Takes the source's capacity, count and grow step and copies every element.
    CArray(const CArray& other)
        : m_slots(NewTable(other.m_capacity)), m_capacity(other.m_capacity),
          m_growStep(other.m_growStep)
    {
        CopyElementsFrom(other);
    }

    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): CopyAssign handles it
    CArray& operator=(const CArray& other) { return CopyAssign(other); }

    // Deletes this list's elements, takes the source's capacity and grow step
    // and copies every source element in order. Assigning a list to itself
    // changes nothing.
    CArray& CopyAssign(const CArray& other)
    {
        if (this == &other)
            return *this;
        DeleteAll();
        delete[] m_slots;
        m_slots = NewTable(other.m_capacity);
        m_capacity = other.m_capacity;
        m_growStep = other.m_growStep;
        CopyElementsFrom(other);
        return *this;
    }

    ~CArray()
    {
        DeleteAll();
        delete[] m_slots;
    }

    // Appends a copy of the element; returns the new element and, when asked,
    // its index.
    T* Add(const T& element, int* index = nullptr)
    {
        EnsureRoom();
        T* added = new T(element);
        m_slots[m_count] = added;
        if (index)
            *index = static_cast<int>(m_count);
        ++m_count;
        return added;
    }

    // Puts a copy of the element at index 0; the others move up one place.
    T* InsertAtFront(const T& element)
    {
        EnsureRoom();
        T* added = new T(element);
        std::memmove(m_slots + 1, m_slots, m_count * sizeof(T*));
        m_slots[0] = added;
        ++m_count;
        return added;
    }

    // Deletes the element at the index; the later ones move down one place.
    // False for an index outside the list.
    bool RemoveAt(int index)
    {
        if (index < 0 || static_cast<unsigned>(index) >= m_count)
            return false;
        delete m_slots[index];
        std::memmove(m_slots + index, m_slots + index + 1,
                     (m_count - index - 1) * sizeof(T*));
        --m_count;
        m_slots[m_count] = nullptr;
        return true;
    }
    bool RemoveAtObject(int index) { return RemoveAt(index); }

    // Removes the first element equal to the value; false when there is none.
    bool RemoveValue(const T& value)
    {
        for (unsigned i = 0; i < m_count; ++i) {
            if (*m_slots[i] == value)
                return RemoveAt(static_cast<int>(i));
        }
        return false;
    }

    // The element at the index; null outside the list.
    T* GetAt(int index) const
    {
        if (index < 0 || static_cast<unsigned>(index) >= m_count)
            return nullptr;
        return m_slots[index];
    }

    // The element at the index. At or past the end exactly one default
    // element is appended and returned.
    T& GetAtGrow(int index)
    {
        if (index >= 0 && static_cast<unsigned>(index) < m_count)
            return *m_slots[index];
        if (index < 0 || static_cast<unsigned>(index) > m_count) {
            LogArrayGrownPastCount(index, m_count);
        }
        return *Add(T());
    }
    T& ElementAt(int index) { return GetAtGrow(index); }

    unsigned GetCount() const { return m_count; }
    unsigned GetSize() const { return m_count; }
    unsigned GetCapacity() const { return m_capacity; }
    unsigned GetGrowStep() const { return m_growStep; }

    // Deletes every element; the count becomes 0 and the table is kept.
    void DeleteAll()
    {
        for (unsigned i = 0; i < m_count; ++i) {
            delete m_slots[i];
            m_slots[i] = nullptr;
        }
        m_count = 0;
    }
    void DeleteAllObjects() { DeleteAll(); }

private:
    static T** NewTable(unsigned capacity) { return new T*[capacity](); }

    void EnsureRoom()
    {
        if (m_count < m_capacity)
            return;
        if (m_count / 2 > m_growStep)
            m_growStep = m_count / 2;
        T** grown = NewTable(m_capacity + m_growStep);
        if (m_count)
            std::memcpy(grown, m_slots, m_count * sizeof(T*));
        delete[] m_slots;
        m_slots = grown;
        m_capacity += m_growStep;
    }

    // Appends copies of the source's elements to an empty list whose table
    // is at least as large as the source's.
    void CopyElementsFrom(const CArray& other)
    {
        for (unsigned i = 0; i < other.m_count; ++i)
            m_slots[i] = new T(*other.m_slots[i]);
        m_count = other.m_count;
    }

    T** m_slots;
    unsigned m_capacity;
    unsigned m_count = 0;
    unsigned m_growStep;
};

// Whether the array holds an element equal to `value`.
template <class T>
bool Contains(const CArray<T>& array, const T& value)
{
    for (unsigned i = 0; i < array.GetCount(); ++i) {
        if (*array.GetAt(static_cast<int>(i)) == value)
            return true;
    }
    return false;
}

} // namespace Utils
