#pragma once
// The signal manager of the tests that run on loopback: its route towards
// any server leaves from 127.0.0.1.
#include "manager/h323/signal/H323SignalMgr.h"

namespace signaltest {

class CLoopbackSignalMgr : public H323Control::CH323SignalMgr {
public:
    using CH323SignalMgr::CH323SignalMgr;
    Utils::CStringW LocalAddressTowards(const Utils::CStringW&, int) override { return L"127.0.0.1"; }
};

} // namespace signaltest
