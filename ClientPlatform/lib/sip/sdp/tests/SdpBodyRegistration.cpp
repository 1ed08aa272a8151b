// Every test of this program parses messages whose bodies may be session
// descriptions, as the stack does once it is made.
#include "sip/sdp/SdpBody.h"

#include <gtest/gtest.h>

namespace {

class SdpBodyRegistration : public ::testing::Environment {
public:
    void SetUp() override { com::qelto::sip::RegisterSdpBody(); }
};

const ::testing::Environment* const kRegistration = ::testing::AddGlobalTestEnvironment(new SdpBodyRegistration);

} // namespace
