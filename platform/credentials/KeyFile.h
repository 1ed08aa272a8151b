#pragma once
// Key files: a fixed number of raw key bytes in a file that its owner alone
// may read. A key in a file that others may read, or that another user owns,
// is refused: anyone who reads it could read every value stored under it.
// Log lines name the file, never its bytes.
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>

namespace Credentials {

enum eKeyFileResult : int {
    KEY_FILE_OK = 0,
    KEY_FILE_MISSING = 1, // no file at the path
    KEY_FILE_UNSAFE = 2,  // not a regular file of this user, or open to others
    KEY_FILE_INVALID = 3, // cannot be read, or not exactly the key's length
};

// Reads exactly `length` key bytes from the file at path.
eKeyFileResult ReadKeyFile(const Utils::CStringW& path, uint8_t* key, size_t length);

// Reads the key file at path, or, when there is none, creates it (and its
// folder, 0700) with `length` random bytes, mode 0600. When two callers
// create it at once, both end with the same key. False (logged) on failure.
bool ReadOrCreateKeyFile(const Utils::CStringW& path, uint8_t* key, size_t length);

} // namespace Credentials
