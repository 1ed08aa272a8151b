#include "external/certmgmt/CmtStatus.h"

#include "core/base/TextConversion.h"
#include "manager/message/IMessageManager.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "security/digcert/DcLog.h"

#include <atomic>

namespace {

std::atomic<IMessageManager*> g_manager {nullptr};

void Broadcast(const Msg::CBaseMessage& message, const char* what)
{
    IMessageManager* manager = g_manager.load();
    if (!manager || !manager->SendMessage(&message, 0))
        dc_log(5, "cmt_post_status:Unable to post %s", what);
}

} // namespace

void cmt_set_message_manager(IMessageManager* manager)
{
    g_manager.store(manager);
}

void cmt_post_status(const char* text)
{
    Msg::CNetworkStatusEvent event;
    event.type = Utils::NarrowToWide(text ? text : "");
    Broadcast(event, text ? text : "");
}

void cmt_post_expiry_list(const char* expired, const char* soon)
{
    Msg::CCertsExpirationListEvent event;
    event.expiredCertsList = Utils::NarrowToWide(expired ? expired : "");
    event.expiredCertsListSoon = Utils::NarrowToWide(soon ? soon : "");
    Broadcast(event, "the expiry list");
}
