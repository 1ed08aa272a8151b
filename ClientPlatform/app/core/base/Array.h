#pragma once
// Utils::CArray<T>: the core's growable list. It keeps a table of slots, each
// pointing to an element that the list owns, so an element's address stays
// valid while other elements are added or removed. Slots 0 to count - 1 hold
// elements, the others are empty; the table is made when the first element
// comes. When the table is full it grows by the grow step. Once the count
// passes twice the step, the step first becomes half the count, so that a
// long list grows geometrically and filling it costs time in proportion to
// its length.
//
// Every element is an object of its own, also for int, bool or bytes. An
// element is a heap object of its own, unless the list reserved a block for
// the elements to come (Reserve; a copied list does so for all of them): the
// next ones are then made side by side in that block, in order, one
// allocation instead of one per element and read in a row later. The block
// goes when its last element leaves the list. In a list of pointers the
// element is the cell holding the pointer: removing it frees the cell, never
// the object it points to.
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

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
        : m_capacity(capacity), m_growStep(growStep == 0 ? 1 : growStep)
    {
    }

    // Takes the source's capacity, count and grow step and copies every element.
    CArray(const CArray& other) : CArray(other.m_capacity, other.m_growStep) { CopyElementsFrom(other); }

    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): CopyAssign handles it
    CArray& operator=(const CArray& other) { return CopyAssign(other); }

    // Takes the source's table, elements and block as they are, so every
    // element keeps its address; the source is left empty with its capacity
    // and grow step.
    CArray(CArray&& other) noexcept : CArray(other.m_capacity, other.m_growStep) { Swap(other); }
    CArray& operator=(CArray&& other) noexcept
    {
        if (this != &other) {
            CArray taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }

    // Exchanges the whole contents of the two lists, elements and settings.
    void Swap(CArray& other) noexcept
    {
        std::swap(m_slots, other.m_slots);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
        std::swap(m_growStep, other.m_growStep);
        std::swap(m_block, other.m_block);
        std::swap(m_blockSize, other.m_blockSize);
        std::swap(m_blockUsed, other.m_blockUsed);
        std::swap(m_blockLive, other.m_blockLive);
    }

    // Deletes this list's elements, takes the source's capacity and grow step
    // and copies every source element in order. Assigning a list to itself
    // changes nothing.
    CArray& CopyAssign(const CArray& other)
    {
        if (this == &other)
            return *this;
        DeleteAll();
        delete[] m_slots;
        m_slots = nullptr;
        m_capacity = other.m_capacity;
        m_growStep = other.m_growStep;
        CopyElementsFrom(other);
        return *this;
    }

    ~CArray()
    {
        DeleteAll();
        FreeBlock();
        delete[] m_slots;
    }

    // Makes room for the next count elements in one block, on a list that
    // holds none; the table keeps its capacity and grows as it would. A list
    // that holds elements or has a block already is left as it is.
    void Reserve(unsigned count)
    {
        if (m_count > 0 || m_block || count == 0)
            return;
        m_block = std::allocator<T>().allocate(count);
        m_blockSize = count;
    }

    // Appends a copy of the element; returns the new element and, when asked,
    // its index.
    T* Add(const T& element, int* index = nullptr)
    {
        EnsureRoom();
        T* added = Make(element);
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
        T* added = Make(element);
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
        Destroy(m_slots[index]);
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
            Destroy(m_slots[i]);
            m_slots[i] = nullptr;
        }
        m_count = 0;
    }
    void DeleteAllObjects() { DeleteAll(); }

private:
    static T** NewTable(unsigned capacity) { return new T*[capacity](); }

    // A free slot for one more element.
    void EnsureRoom()
    {
        if (m_count < m_capacity) {
            if (!m_slots)
                m_slots = NewTable(m_capacity);
            return;
        }
        if (m_count / 2 > m_growStep)
            m_growStep = m_count / 2;
        T** grown = NewTable(m_capacity + m_growStep);
        if (m_count)
            std::memcpy(grown, m_slots, m_count * sizeof(T*));
        delete[] m_slots;
        m_slots = grown;
        m_capacity += m_growStep;
    }

    // Fills an empty list, whose capacity is at least the source's count,
    // with copies of the source's elements, made in one block.
    void CopyElementsFrom(const CArray& other)
    {
        Reserve(other.m_count);
        for (unsigned i = 0; i < other.m_count; ++i)
            Add(*other.m_slots[i]);
    }

    // A copy of the element: in the block while it has room, else on the heap.
    T* Make(const T& element)
    {
        if (!m_block || m_blockUsed == m_blockSize)
            return new T(element);
        T* made = ::new (static_cast<void*>(m_block + m_blockUsed)) T(element);
        ++m_blockUsed;
        ++m_blockLive;
        return made;
    }

    // Ends an element of the list: an element of the block in its place (the
    // block is freed with its last element), any other with its heap cell.
    void Destroy(T* element)
    {
        const std::less<const T*> before;
        if (!m_block || before(element, m_block) || !before(element, m_block + m_blockUsed)) {
            delete element;
            return;
        }
        element->~T();
        if (--m_blockLive == 0)
            FreeBlock();
    }

    void FreeBlock()
    {
        if (m_block)
            std::allocator<T>().deallocate(m_block, m_blockSize);
        m_block = nullptr;
        m_blockSize = m_blockUsed = m_blockLive = 0;
    }

    T** m_slots = nullptr;
    unsigned m_capacity;
    unsigned m_count = 0;
    unsigned m_growStep;
    // The reserved block: room for m_blockSize elements, the first
    // m_blockUsed of them made, m_blockLive of those still in the list.
    T* m_block = nullptr;
    unsigned m_blockSize = 0;
    unsigned m_blockUsed = 0;
    unsigned m_blockLive = 0;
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
