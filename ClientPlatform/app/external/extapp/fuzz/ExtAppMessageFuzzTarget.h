#pragma once
// The external-application messages' fuzz rules, shared by the libFuzzer
// target (ExtAppMessageFuzz.cpp) and the tests' short replay. The input is
// one message as a client's socket delivers it: its text must end in a NUL
// (else the interface drops it unread, as here). The text is read as an
// envelope; a message read is written again, and its text must read back
// into a message that writes the same text. A request also gets what the
// interface would answer it with: its response (with the request's
// transaction id) and an error of its version, both written. Nothing may
// crash, hang or leak.
#include "external/extapp/ExtAppMessageWrapper.h"
#include "external/extapp/ExtAppRegistry.h"
#include "external/extapp/ExtAppRequests.h"
#include "external/extapp/ExtAppTypeRelations.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ExtAppMessageFuzz {

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "extapp_message_fuzz: %s\n", what);
        std::abort();
    }
}

inline const ExtAppAPI::CExtAppTypeRelations& Relations()
{
    static const ExtAppAPI::CExtAppTypeRelations relations = [] {
        ExtAppAPI::CExtAppTypeRelations filled;
        filled.Initialize();
        return filled;
    }();
    return relations;
}

inline int RunInput(const uint8_t* data, size_t size)
{
    if (size == 0 || data[size - 1] != '\0')
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    ExtAppAPI::CExternalAppMessageWrapper wrapper;
    wrapper.Deserialize(Utils::CStringA(text, static_cast<int>(std::strlen(text))));
    const ExtAppAPI::MessagePtr message = wrapper.GetMessage();
    if (!message)
        return 0;
    const Utils::CStringA written = ExtAppAPI::CExternalAppMessageWrapper::ToText(*message);
    ExtAppAPI::CExternalAppMessageWrapper again;
    again.Deserialize(written);
    const ExtAppAPI::MessagePtr reread = again.GetMessage();
    Check(reread != nullptr, "a written message did not read back");
    Check(ExtAppAPI::CExternalAppMessageWrapper::ToText(*reread) == written, "a message read back wrote another text");

    if (!dynamic_cast<ExtAppAPI::CExternalAppRequest*>(message.get()))
        return 0;
    const Utils::CStringA responseName = Relations().GetResponseName(message->GetTypeName());
    if (auto response = responseName.IsEmpty() ? nullptr : ExtAppAPI::CreateResponse(responseName)) {
        response->CopyContextFrom(message);
        Check(response->GetTransactionId() == message->GetTransactionId(), "the answer lost the transaction id");
        ExtAppAPI::CExternalAppMessageWrapper::ToText(*response);
    }
    const Utils::CStringA errorName = Relations().GetErrorName(message->GetVersion());
    if (auto error = errorName.IsEmpty() ? nullptr : ExtAppAPI::CreateError(errorName, 400, "fuzzed", "")) {
        error->CopyContextFrom(message);
        ExtAppAPI::CExternalAppMessageWrapper::ToText(*error);
    }
    return 0;
}

} // namespace ExtAppMessageFuzz
