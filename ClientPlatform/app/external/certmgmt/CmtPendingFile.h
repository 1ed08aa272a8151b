#pragma once
// "pending.txt": the pending list, one block per request:
//
//   the private key as a PEM block, always encrypted: under the
//     identity-certificate password when there is one (DES-EDE3-CBC),
//     otherwise under a random passphrase that follows as "SEAL=" sealed
//     with the user's local key (Config::CConfigurationManager's local
//     scheme)
//   URL=..., PROXY=... (when set), SUBJECT=..., TYPE=n, RENEW=n,
//   CA_ID=... (when set)
//   an empty line
//
// Lines end in LF; CR LF is read as well. The file is rewritten as a whole
// and deleted while no request is pending.
#include <cstddef>
#include <string>

// Reads a text line by line.
class CCmtLineReader {
public:
    explicit CCmtLineReader(std::string text) : m_text(std::move(text)) {}
    // The next line without its CR and LF ends; false at the end.
    bool Next(std::string& line);

private:
    std::string m_text;
    size_t m_at = 0;
};

// The next key line of a block: the first key of the table the line begins
// with (case-sensitive), then white space, at most one "=", white space, and
// the value. Lines with no key of the table or an empty value are skipped.
// -1 at the end of the block (an empty line or the end of the text).
int get_pendreq_values(CCmtLineReader& reader, const char* const* keys, size_t keyCount, std::string& key,
                       std::string& value);

// Rewrites the file from the list; an empty list deletes it. 0 or -1.
int store_pendreqs();
// Adds every readable block of the file to the list. A missing file is an
// empty list (0). -1 when the file cannot be read.
int retrieve_pendreqs();
