#include "voiceengine/rtp/SpareSockets.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace qvoe {
namespace sparesockets {

namespace {

struct Stock {
    struct Spare {
        int fd;
        int mark;
    };
    std::mutex lock;
    std::vector<Spare> spares;
    std::atomic<int> dscp{-1};
};

// Never destroyed, so that a channel closed while the process exits finds
// it intact; the system closes the stocked sockets with the process.
Stock& TheStock()
{
    static Stock* stock = new Stock;
    return *stock;
}

// The kind a bind on every interface takes.
int StockFamily()
{
    return HostHasIpv6() ? AF_INET6 : AF_INET;
}

} // namespace

bool HostHasIpv6()
{
    // The probe's socket (its close above all) costs as much as a bound
    // socket, so it is made once.
    static const bool has = [] {
        const int probe = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        if (probe < 0)
            return false;
        close(probe);
        return true;
    }();
    return has;
}

int Open(int family, bool dualStack)
{
    const int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd >= 0 && family == AF_INET6) {
        const int v6Only = dualStack ? 0 : 1;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only);
    }
    return fd;
}

bool Mark(int fd, int family, bool dualStack, int dscp)
{
    const int tos = dscp << 2;
    if (family == AF_INET)
        return setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) == 0;
    bool ok = setsockopt(fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof tos) == 0;
    if (dualStack)
        ok = setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) == 0 && ok;
    return ok;
}

int Take(int family, bool dualStack, int& mark)
{
    mark = -1;
    const int stocked = StockFamily();
    if (family != stocked || dualStack != (stocked == AF_INET6))
        return -1;
    Stock& stock = TheStock();
    std::lock_guard<std::mutex> hold(stock.lock);
    if (stock.spares.empty())
        return -1;
    const Stock::Spare spare = stock.spares.back();
    stock.spares.pop_back();
    mark = spare.mark;
    return spare.fd;
}

void NoteDscp(int dscp)
{
    TheStock().dscp.store(dscp, std::memory_order_relaxed);
}

void Refill()
{
    const int family = StockFamily();
    Stock& stock = TheStock();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(stock.lock);
            if (stock.spares.size() >= kStock)
                return;
        }
        // Made outside the lock: a Take meanwhile does not wait for it.
        const bool dualStack = family == AF_INET6;
        const int fd = Open(family, dualStack);
        if (fd < 0)
            return;
        int mark = stock.dscp.load(std::memory_order_relaxed);
        if (mark >= 0 && !Mark(fd, family, dualStack, mark))
            mark = -1;
        std::lock_guard<std::mutex> hold(stock.lock);
        if (stock.spares.size() >= kStock) {
            close(fd);
            return;
        }
        stock.spares.push_back({fd, mark});
    }
}

size_t Count()
{
    Stock& stock = TheStock();
    std::lock_guard<std::mutex> hold(stock.lock);
    return stock.spares.size();
}

} // namespace sparesockets
} // namespace qvoe
