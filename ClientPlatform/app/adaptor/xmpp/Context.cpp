/*
 * Creates the libstrophe context and frees it; the library keeps the log record's address, so the
 * record is a member.
 */
#include "adaptor/xmpp/Context.h"

namespace Strophe {

CContext::CContext(xmpp_log_handler handler, void* userData)
{
    m_log.handler = handler;
    m_log.userdata = userData;
    m_context = xmpp_ctx_new(nullptr, handler ? &m_log : nullptr);
}

CContext::~CContext()
{
    if (m_context)
        xmpp_ctx_free(m_context);
}

} // namespace Strophe
