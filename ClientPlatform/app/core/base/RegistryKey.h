#pragma once
// CRegistryKey: reads values of the registry stand-in, a key store of one
// INI-style file per hive in the configuration folder
// (HKEY_LOCAL_MACHINE.ini, HKEY_CURRENT_USER.ini). A file holds sections
// named by key paths and typed values:
//
//   [SOFTWARE\QELTO\Agent]
//   "ServicePort"=dword:0000c350
//   "ProductKey"="text with \"quotes\" and \\ backslashes"
//   ; hex: gives type 3, hex(n): type n
//   "Blob"=hex:01,02
//
// A file is UTF-8, with or without a byte-order mark, or UTF-16 (either byte
// order) starting with its byte-order mark.
// Key paths, value names and the "dword"/"hex" words compare without regard
// to ASCII case; lines starting with ";" or "#" are comments. A missing file
// is a missing key; a line that cannot be read is logged and skipped.
//
// Writes read the hive afresh, change one key or value and replace the file
// in one step (as UTF-8); the rest of the file is kept as it was. Writes of
// the process are serialised; the store is not meant for several processes
// writing at once.
#include "core/base/StringW.h"

#include <cstdint>

enum eRegistryRoot {
    HKEY_LOCAL_MACHINE = 1,
    HKEY_CURRENT_USER = 2,
};

// Value types as the store writes them.
enum eRegistryType : uint32_t {
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

class CRegistryKey {
public:
    explicit CRegistryKey(eRegistryRoot root) : m_root(root) {}

    // A REG_DWORD value: true when not 0. The default when the key or value
    // is missing or of another type (logged).
    bool ReadBool(const Utils::CStringW& path, const Utils::CStringW& name, bool defaultValue) const;
    // A REG_SZ value; the default when the key or value is missing or of
    // another type (logged).
    Utils::CStringW ReadString(const Utils::CStringW& path, const Utils::CStringW& name,
                               const Utils::CStringW& defaultValue) const;
    // A REG_DWORD value under the given root; the default when the key or
    // value is missing or of another type (logged).
    static uint32_t ReadDword(eRegistryRoot root, const Utils::CStringW& path,
                              const Utils::CStringW& name, uint32_t defaultValue);

    // Creates the key when it does not exist. 0, or the errno of the failure.
    int CreateKey(const Utils::CStringW& path) const;
    // Creates the key when needed and sets the value, replacing one of the
    // same name. 0, or the errno of the failure (EINVAL for a line break in
    // the name or the text).
    int SetString(const Utils::CStringW& path, const Utils::CStringW& name, const Utils::CStringW& text) const;
    int SetDword(const Utils::CStringW& path, const Utils::CStringW& name, uint32_t value) const;

    // The file that holds the hive of root.
    static Utils::CStringW GetHiveFile(eRegistryRoot root);

private:
    eRegistryRoot m_root;
};
