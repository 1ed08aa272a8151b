// The QoS client's header and a header that brings in OpenSSL's global names
// (which include a type called UI) build together in one file.
#include "core/security/TLSSocket.h"
#include "media/qos/WindowsQoSAdaptor.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(QoSHeaderTest, BuildsBesideOpenSslHeaders)
{
    static_assert(std::is_base_of_v<MediaQoS::CPlomaretQoSClient, CWindowsQoSAdaptor>);
    uint8_t request[MediaQoS::kQoSRequestSize] = {};
    MediaQoS::BuildQoSRequest(MediaQoS::QOS_REQUEST_RESET, L"127.0.0.1", 1, L"127.0.0.2", 2, 0, 17, request);
    EXPECT_EQ(MediaQoS::QOS_REQUEST_RESET, request[0]);
}
