#pragma once
// The catalogue's secret fields: passwords, HA1 hashes and private keys, and
// the fields whose records carry one (directory servers, conference
// resources). Code that logs a message, or answers one for a remote peer,
// asks here which of its fields must be masked or withheld.

namespace Msg {

// True when the message of the type id has at least one such field.
bool HasSecretFields(int typeId);

// True when the field of that element name is one, in the message of the
// type id. Element names match exactly (case-sensitive), as in the XML.
bool IsSecretField(int typeId, const wchar_t* element);

} // namespace Msg
