#pragma once
// A channel's external encryption: the registered hooks, run under a shared
// lock so that deregistration waits for a hook in progress and no hook runs
// after it. The hooks of one direction are called from one thread; the
// directions may run at the same time. A caller must not deregister while
// holding a lock that its own hooks take.
#include "voiceengine/VoiceEngine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // The hooks' work buffers, kept by the one thread that runs a
    // direction's hooks: once grown to the packets' size they are reused, so
    // a packet costs no allocation.
    struct Buffers {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    struct Packet {
        const uint8_t* data;
        size_t size;
    };
    // The packet to go on with: without hooks the packet itself (no copy),
    // else what `hook` wrote, in buffers.out; nothing when the hook dropped
    // it (length 0 or out of the buffer).
    std::optional<Packet> Apply(Hook hook, const uint8_t* data, size_t size, Buffers& buffers);

private:
    const int m_channel;
    std::shared_mutex m_lock;
    Encryption* m_encryption = nullptr;
};

} // namespace qvoe
