#pragma once
// CUANetworkContext: what the SIP transport keeps for one signaling manager:
// its adaptor, the default outbound connection to its current server, its
// listening socket (possibly shared with other managers), and the temporary
// outbound and inbound connections. Each listed socket context holds one
// reference for this network context.
//
// The outbound lock guards the default context and the temporary outbound
// list, the inbound lock the temporary inbound list.
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>
#include <functional>

namespace Utils {
class CBaseSocket;
}

class CSocketContext;
class IUAAdaptorHelper;

class CUANetworkContext {
public:
    explicit CUANetworkContext(IUAAdaptorHelper* adaptorInterface);
    // Releases every context still held.
    ~CUANetworkContext();
    CUANetworkContext(const CUANetworkContext&) = delete;
    CUANetworkContext& operator=(const CUANetworkContext&) = delete;

    IUAAdaptorHelper* GetAdaptorInterface() const { return m_adaptorInterface; }

    CSocketContext* GetDefaultContext();
    CSocketContext* GetListeningContext();
    // Takes a reference to the new context and releases the old one; null
    // clears the field. Nothing happens when the context is there already.
    void SetDefaultContext(CSocketContext* context);
    void SetListeningContext(CSocketContext* context);

    // Lists the context with a reference of its own; nothing when it is
    // listed already (or, outbound, when it is the default context).
    void AddTempOutboundSocketContext(CSocketContext* context);
    void AddTempInboundSocketContext(CSocketContext* context);
    // Unlists and releases the first outbound entry equal to the context;
    // false when it is not listed.
    bool RemoveTempOutboundSocketContext(CSocketContext* context);
    // Unlists and releases the inbound context; false when it is not
    // listed.
    bool RemoveTempInboundSocketContext(CSocketContext* context);
    // The inbound context whose socket brought bytes longest ago, leaving
    // out those that `spared` is true for; null when none is left.
    CSocketContext* FindLeastActiveInboundSocketContext(const std::function<bool(CSocketContext*)>& spared);
    // Unmarks QoS and releases every entry of the list, which ends empty.
    void ReleaseTempOutboundSocketContexts();
    void ReleaseTempInboundSocketContexts();

    // The default or a temporary outbound context that is this context,
    // respectively whose socket this is; null when none.
    CSocketContext* FindOutboundSocketContext(const CSocketContext* context);
    CSocketContext* FindOutboundSocketContext(const Utils::CBaseSocket* socket);
    // The same over the temporary inbound contexts.
    CSocketContext* FindInboundSocketContext(const CSocketContext* context);
    CSocketContext* FindInboundSocketContext(const Utils::CBaseSocket* socket);

    // How many temporary contexts are listed.
    int GetTempOutboundCount();
    int GetTempInboundCount();

private:
    static void ReleaseAll(Utils::CArray<CSocketContext*>& list);

    IUAAdaptorHelper* const m_adaptorInterface;
    CSocketContext* m_defaultContext = nullptr;
    CSocketContext* m_listeningContext = nullptr;
    Utils::CArray<CSocketContext*> m_tempOutbound;
    Utils::CArray<CSocketContext*> m_tempInbound;
    com::qelto::sip::ZHSyncLock m_outboundLock;
    com::qelto::sip::ZHSyncLock m_inboundLock;
};
