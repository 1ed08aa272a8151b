#pragma once
// A locked queue of XML message texts waiting to be sent (or, for the
// manager's login queue, to be reflected once the link is up). Holds at most
// 1,000 texts and warns from 100 on.
#include "core/base/StringW.h"

#include <mutex>
#include <vector>

namespace Control {

class CSharedControlQueue {
public:
    static constexpr size_t MAX_SIZE = 1000;
    static constexpr size_t WARNING_SIZE = 100;

    CSharedControlQueue() = default;
    ~CSharedControlQueue();
    CSharedControlQueue(const CSharedControlQueue&) = delete;
    CSharedControlQueue& operator=(const CSharedControlQueue&) = delete;

    // An index below 0 or equal to the count appends; one inside the queue
    // inserts there. False (with an error log) when full or being destroyed.
    bool AddMessage(const Utils::CStringW& text, int index);
    // Copies the head without removing it; false and empty when empty.
    bool GetMessage(Utils::CStringW& text) const;
    size_t GetCount() const;
    void RemoveAt(size_t index);
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Utils::CStringW> m_texts;
    bool m_alive = true;
};

} // namespace Control
