#pragma once
// Strophe::CContext: one library context of libstrophe and the log record
// through which the library hands its trace (every text it sends and
// receives) and its log lines to the owner's handler.
#include <strophe.h>

namespace Strophe {

class CContext {
public:
    // A context whose library log goes to handler(userData, ...); without a
    // handler the library logs nothing.
    explicit CContext(xmpp_log_handler handler = nullptr, void* userData = nullptr);
    virtual ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    xmpp_ctx_t* GetContext() const { return m_context; }

private:
    xmpp_log_t m_log{};
    xmpp_ctx_t* m_context = nullptr;
};

} // namespace Strophe
