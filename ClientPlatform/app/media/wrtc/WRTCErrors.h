#pragma once
// The exceptions of the audio adaptor layer. The adaptor's public operations
// catch them and return result codes.
//   weq_error            the layer's base, a narrow message
//   audio_error          "Audio error." when the message is empty
//   wrtc_error           an engine error code: "Web RTC audio error <code>"
//   clientplatform_error a result code with its text
//   eReturnCode          thrown by value when call statistics cannot be reset
#include <cstdint>
#include <exception>
#include <string>

namespace WEQMedia {

class weq_error : public std::exception {
public:
    explicit weq_error(std::string message = std::string()) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    std::string m_message;
};

class audio_error : public weq_error {
public:
    explicit audio_error(std::string message = std::string()) : weq_error(std::move(message)) {}
    const char* what() const noexcept override { return m_message.empty() ? "Audio error." : m_message.c_str(); }
};

class wrtc_error : public audio_error {
public:
    explicit wrtc_error(int code);
    const char* what() const noexcept override { return m_text; }

private:
    char m_text[32];
};

class clientplatform_error : public std::exception {
public:
    // "Client Platform error <code>. Error message: <the code's text>", cut
    // to 127 characters.
    explicit clientplatform_error(int32_t code);
    const char* what() const noexcept override { return m_text; }
    int32_t GetCode() const { return m_code; }

private:
    int32_t m_code;
    char m_text[128];
};

enum eReturnCode : int { eReturnCode_CallReportResetFailed = 1 };

// The result code a guarded operation returns for the exception in flight
// (call it inside a catch block): it writes the failure under method (ERR
// for a standard exception, CRT "Unexpected exception" for any other) and
// returns a clientplatform_error's code, or 1.
int32_t ResultOfCurrentException(const char* method);

} // namespace WEQMedia
