#!/bin/sh
# Runs a test program (the arguments) in a network namespace of its own when
# the system allows it (as root), else as it is.
#
# Test programs start peers (kamailio, baresip, sipp, openssl s_server, ...)
# on loopback ports they drew free a moment before. With each program in a
# namespace of its own, programs that run in parallel never see each other's
# ports, so a port found free stays free until the peer binds it.
#
# The namespace has its own loopback, up, and an interface "qtest0" (down,
# no address) of the first kind the kernel offers: it gives the process a
# hardware address, from which the user agent derives its instance
# identifier, as on a real host. Nothing sent in the namespace leaves it.
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null &&
    unshare -n true 2>/dev/null; then
    exec unshare -n -- sh -c '
        ip link set lo up || exit 125
        for kind in dummy bridge veth; do
            ip link add qtest0 type "$kind" 2>/dev/null && break
        done
        exec "$@"' own-network "$@"
fi
exec "$@"
