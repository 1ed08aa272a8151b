#pragma once
// CWindowsQoSAdaptor: the process-wide front that an IP call uses to mark its
// flows through the local QoS service, and to remove the marking. A flow is
// named by its source and destination addresses.
#include "media/qos/PlomaretQoSClient.h"

class CWindowsQoSAdaptor : public MediaQoS::CPlomaretQoSClient {
public:
    // The instance, made and connected on the first call. Not serialised:
    // the first call must not race another.
    static CWindowsQoSAdaptor* Instance();
    // Destroys the instance, if any.
    static void Release();

    // protocol 1 is UDP (IP protocol 17), anything else TCP (6); the low 8
    // bits of the value are sent.
    bool SetQOSDSCP(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int dscp, int protocol);
    bool SetQOS802pTag(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int tag,
                       int protocol);
    bool ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination);

    ~CWindowsQoSAdaptor() override;

private:
    CWindowsQoSAdaptor();
};
