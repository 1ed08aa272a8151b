#pragma once
// The fake signal interface of the conference tests: the user part of an
// address as the SIP adaptor gives it, and the REFERs sent.
#include "manager/signal/tests/FakeSignalInterface.h"

#include <vector>

class CConferenceSignalInterface : public CFakeSignalInterface {
public:
    std::vector<SReferRequest> refers;

    void GetSipAddressUser(CStringW& user, CStringW address) override
    {
        const int colon = address.Find(L':');
        user = colon >= 0 ? address.Mid(colon + 1) : address;
        const int at = user.Find(L'@');
        if (at >= 0)
            user = user.Left(at);
    }
    int32_t Refer(const SReferRequest& request) override
    {
        refers.push_back(request);
        return CFakeSignalInterface::Refer(request);
    }
};
