#pragma once
// The exception of a failed SRTP operation (a replayed or forged packet, a
// context that cannot be keyed). The encryption hooks catch it and drop the
// packet.
#include <exception>
#include <string>

namespace WEQMedia {

class srtp_error : public std::exception {
public:
    explicit srtp_error(std::string text = std::string()) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.empty() ? "SRTP error." : m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace WEQMedia
