#pragma once
// Holds a manager's processing token for a scope, once taking it succeeded.
#include "sipua/support/GenericManager.h"

#include <cstdint>

class CTokenScope {
public:
    // queueAtEnd: wait behind the callers already waiting (normal priority),
    // or ahead of them.
    CTokenScope(CGenericManager& manager, bool queueAtEnd)
        : m_manager(manager), m_result(manager.StartProcessing(queueAtEnd))
    {
    }
    ~CTokenScope()
    {
        if (Held())
            m_manager.EndProcessing();
    }
    CTokenScope(const CTokenScope&) = delete;
    CTokenScope& operator=(const CTokenScope&) = delete;

    bool Held() const { return m_result == ZHSIP::kSuccessCode; }
    // What taking the token answered: success, not running or turned away.
    uint32_t Result() const { return m_result; }

private:
    CGenericManager& m_manager;
    const uint32_t m_result;
};
