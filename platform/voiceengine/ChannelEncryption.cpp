#include "voiceengine/ChannelEncryption.h"

#include <mutex>

namespace qvoe {

// The hooks may write up to this much more than they were given (an
// authentication tag, an MKI).
constexpr size_t kEncryptionRoom = 64;

bool ChannelEncryption::Register(Encryption& encryption)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    if (m_encryption)
        return false;
    m_encryption = &encryption;
    return true;
}

bool ChannelEncryption::Deregister()
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    const bool had = m_encryption != nullptr;
    m_encryption = nullptr;
    return had;
}

std::optional<ChannelEncryption::Packet> ChannelEncryption::Apply(Hook hook, const uint8_t* data, size_t size,
                                                                  Buffers& buffers)
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    if (!m_encryption)
        return Packet{data, size};
    // The hooks take a writable input: hand them a copy, never the caller's
    // buffer.
    std::vector<uint8_t>& in = buffers.in;
    std::vector<uint8_t>& out = buffers.out;
    in.assign(data, data + size);
    out.assign(size + kEncryptionRoom, 0);
    int written = 0;
    const int inBytes = static_cast<int>(size);
    switch (hook) {
    case Hook::Encrypt:
        m_encryption->encrypt(m_channel, in.data(), out.data(), inBytes, &written);
        break;
    case Hook::Decrypt:
        m_encryption->decrypt(m_channel, in.data(), out.data(), inBytes, &written);
        break;
    case Hook::EncryptRtcp:
        m_encryption->encrypt_rtcp(m_channel, in.data(), out.data(), inBytes, &written);
        break;
    case Hook::DecryptRtcp:
        m_encryption->decrypt_rtcp(m_channel, in.data(), out.data(), inBytes, &written);
        break;
    }
    if (written <= 0 || static_cast<size_t>(written) > out.size())
        return std::nullopt;
    return Packet{out.data(), static_cast<size_t>(written)};
}

} // namespace qvoe
