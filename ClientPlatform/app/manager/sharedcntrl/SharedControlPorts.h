#pragma once
// What the shared-control manager needs of the signaling side: the active
// per-server signaling manager's signal interface, its addresses and whether
// its endpoint is registered; and the fixed wait before each INVITE.
#include "core/base/StringW.h"

class ISignalInterface;

namespace Control {

struct CSCActiveSignaling {
    ISignalInterface* signal = nullptr;
    Utils::CStringW localContactUri;
    Utils::CStringW remoteUri;
    bool registered = false;
};

class ISCSignalingSource {
public:
    virtual ~ISCSignalingSource() = default;
    // False when there is no active signaling manager; `skipMarked` skips
    // the managers the master marked.
    virtual bool GetActive(bool skipMarked, CSCActiveSignaling& active) = 0;
};

} // namespace Control
