#pragma once
// The start-up decision where the credential store keeps the passwords,
// from the password storage mode (setting 786; 0 when the mode came from the
// command line): mode 2 and above the settings store; modes 0 and 1 the
// vault, unless reading it failed, when mode 1 falls back to the settings
// store. True when the user is to be told that passwords are kept
// non-securely.
class SecurityStorageModule;

bool ApplyPasswordStorageMode(SecurityStorageModule* store);
