// The five kinds of pending operation report their own type through the
// shared pointer they travel in.
#include "agent/control/OperationDetails.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(OperationDetails, KindsReportTheirTypes)
{
    using namespace OperationDetails;
    const std::vector<std::shared_ptr<BaseOperationDetails>> kinds = {
        std::make_shared<TransferInitiatedOperationDetails>(InitiatedFields{7, -1, "300", true, false}),
        std::make_shared<ConferenceInitiatedOperationDetails>(InitiatedFields{7, 2, "301", false, true}),
        std::make_shared<TransferCompleteOperationDetails>(7, 8),
        std::make_shared<ConferenceCompleteOperationDetails>(4, 8),
        std::make_shared<NoHoldConferenceOperationDetails>(7, "302"),
    };
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i]->getOperationType(), int(i) + 1);
}
