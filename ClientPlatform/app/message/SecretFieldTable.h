#pragma once
// The generated table behind SecretFields.h.

namespace Msg {

struct SecretField {
    int typeId;
    const wchar_t* element;
};

// Sorted by type id.
extern const SecretField kSecretFields[];
extern const unsigned kSecretFieldCount;

} // namespace Msg
