#include "manager/sharedcntrl/SharedControlQueue.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {

CSharedControlQueue::~CSharedControlQueue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alive = false;
    m_texts.clear();
}

bool CSharedControlQueue::AddMessage(const Utils::CStringW& text, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_alive) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"AddMessage: Queue is not in queue array.");
        return false;
    }
    if (m_texts.size() >= MAX_SIZE) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"Queue is full.");
        return false;
    }
    if (m_texts.size() >= WARNING_SIZE)
        Utils::Log()->LogWarning(Utils::LOG_CAT_SHRDCTRL, L"Queue size is <%d> ", static_cast<int>(m_texts.size()));
    if (index < 0 || static_cast<size_t>(index) >= m_texts.size())
        m_texts.push_back(text);
    else
        m_texts.insert(m_texts.begin() + index, text);
    return true;
}

bool CSharedControlQueue::GetMessage(Utils::CStringW& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    text = Utils::CStringW();
    if (!m_alive) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"GetMessage: Queue is being destroyed.");
        return false;
    }
    if (m_texts.empty())
        return false;
    text = m_texts.front();
    return true;
}

size_t CSharedControlQueue::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_alive) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"GetMessage: Queue is being destroyed.");
        return 0;
    }
    return m_texts.size();
}

void CSharedControlQueue::RemoveAt(size_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < m_texts.size())
        m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(index));
}

void CSharedControlQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.clear();
}

} // namespace Control
