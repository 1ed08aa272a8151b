#pragma once
// A channel's external encryption: the registered hooks, run under a shared
// lock so that deregistration waits for a hook in progress and no hook runs
// after it. The hooks of one direction are called from one thread; the
// directions may run at the same time. A caller must not deregister while
// holding a lock that its own hooks take.
#include "voiceengine/VoiceEngine.h"

#include <cstdint>
#include <shared_mutex>
#include <vector>

namespace qvoe {

class ChannelEncryption {
public:
    enum class Hook { Encrypt, Decrypt, EncryptRtcp, DecryptRtcp };

    explicit ChannelEncryption(int channel) : m_channel(channel) {}

    // false when hooks are registered already.
    bool Register(Encryption& encryption);
    // false when none were registered.
    bool Deregister();

    // Runs `hook` on the packet when hooks are registered, leaving the result
    // in `out`; returns false when the hook dropped the packet (length 0 or
    // out of the buffer). Without hooks `out` is the packet itself.
    bool Apply(Hook hook, const uint8_t* data, size_t size, std::vector<uint8_t>& out);

private:
    const int m_channel;
    std::shared_mutex m_lock;
    Encryption* m_encryption = nullptr;
};

} // namespace qvoe
