#include "voiceengine/rtp/SpareSockets.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace qvoe {
namespace sparesockets {

namespace {

struct Stock {
    std::mutex lock;
    std::vector<int> fds;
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

int Take(int family, bool dualStack)
{
    const int stocked = StockFamily();
    if (family != stocked || dualStack != (stocked == AF_INET6))
        return -1;
    Stock& stock = TheStock();
    std::lock_guard<std::mutex> hold(stock.lock);
    if (stock.fds.empty())
        return -1;
    const int fd = stock.fds.back();
    stock.fds.pop_back();
    return fd;
}

void Refill()
{
    const int family = StockFamily();
    Stock& stock = TheStock();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(stock.lock);
            if (stock.fds.size() >= kStock)
                return;
        }
        // Made outside the lock: a Take meanwhile does not wait for it.
        const int fd = Open(family, family == AF_INET6);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> hold(stock.lock);
        if (stock.fds.size() >= kStock) {
            close(fd);
            return;
        }
        stock.fds.push_back(fd);
    }
}

size_t Count()
{
    Stock& stock = TheStock();
    std::lock_guard<std::mutex> hold(stock.lock);
    return stock.fds.size();
}

} // namespace sparesockets
} // namespace qvoe
