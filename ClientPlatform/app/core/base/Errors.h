#pragma once
// The exceptions of the application layer and of the media adaptor's
// interface, one family: the core itself returns result codes.
//
//   weq_error             the base: its message, or "General WEQ error."
//   config_error          "Configuration error." when the message is empty
//   control_error         "ControlLayer error."
//   upgrade_error         "WEQ upgrade error."
//   brexnconfig_error     "Control manager configuration error."
//   logging_error         "Logging error."
//   audio_error           "Audio error."
//     srtp_error          "SRTP error."
//   clientplatform_error  (a standard exception, not a weq_error) a result
//                         code with its text
//
// The media adaptor and the logger use the names inside their namespaces
// (WEQMedia::audio_error, trc::logging_error).
#include <cstdint>
#include <exception>
#include <string>

class weq_error : public std::exception {
public:
    explicit weq_error(std::string message = std::string()) : weq_error(std::move(message), "General WEQ error.") {}
    const char* what() const noexcept override { return m_message.empty() ? m_fallback : m_message.c_str(); }

protected:
    weq_error(std::string message, const char* fallback) : m_message(std::move(message)), m_fallback(fallback) {}

    std::string m_message;

private:
    const char* m_fallback;
};

// One member of the family: a message with the text given when it is empty.
#define QELTO_WEQ_ERROR(NAME, BASE, FALLBACK)                                                                          \
    class NAME : public BASE {                                                                                         \
    public:                                                                                                            \
        explicit NAME(std::string message = std::string()) : BASE(std::move(message), FALLBACK) {}                     \
                                                                                                                       \
    protected:                                                                                                         \
        NAME(std::string message, const char* fallback) : BASE(std::move(message), fallback) {}                        \
    }

QELTO_WEQ_ERROR(config_error, weq_error, "Configuration error.");
QELTO_WEQ_ERROR(control_error, weq_error, "ControlLayer error.");
QELTO_WEQ_ERROR(upgrade_error, weq_error, "WEQ upgrade error.");
QELTO_WEQ_ERROR(brexnconfig_error, weq_error, "Control manager configuration error.");
QELTO_WEQ_ERROR(logging_error, weq_error, "Logging error.");
QELTO_WEQ_ERROR(audio_error, weq_error, "Audio error.");
QELTO_WEQ_ERROR(srtp_error, audio_error, "SRTP error.");

#undef QELTO_WEQ_ERROR

class clientplatform_error : public std::exception {
public:
    // "Client Platform error <code>. Error message: <codeText>", cut to 127
    // characters.
    clientplatform_error(int32_t code, const std::string& codeText);
    const char* what() const noexcept override { return m_text; }
    int32_t GetCode() const { return m_code; }

private:
    int32_t m_code;
    char m_text[128];
};

namespace WEQMedia {
using ::audio_error;
using ::clientplatform_error;
using ::srtp_error;
using ::weq_error;
} // namespace WEQMedia

namespace trc {
using ::logging_error;
} // namespace trc
