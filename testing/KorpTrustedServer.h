#pragma once
// Test helper: the kit's device-services server (KorpServerPeer.h) on HTTPS
// with a certificate of a test CA that Qt trusts for the object's life.
#include "testing/KorpServerPeer.h"
#include "testing/TrustedServer.h"

namespace TestPeers {

using CTrustedKorpServer = CTrustedServer<CKorpServer>;

} // namespace TestPeers
