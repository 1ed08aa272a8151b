#pragma once
// A test whose peer is missing (a server or tool it starts) skips with one
// line, QELTO_PEER_MISSING() << why;
// with QELTO_REQUIRE_PEERS=1 in the environment, as CI sets it, the same
// line fails the test instead, so a missing install step cannot pass unseen.
// Shared test data beside the repository is not a peer: a clone elsewhere
// lacks it, and its tests skip with GTEST_SKIP().
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace TestPeers {

inline bool PeersRequired()
{
    const char* value = std::getenv("QELTO_REQUIRE_PEERS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace TestPeers

#define QELTO_PEER_MISSING()                                                                                  \
    return GTEST_MESSAGE_(::TestPeers::PeersRequired() ? "Required peer missing" : "Skipped",                  \
                          ::TestPeers::PeersRequired() ? ::testing::TestPartResult::kFatalFailure               \
                                                       : ::testing::TestPartResult::kSkip)
