#pragma once
// "trustcerts.txt": the live trusted list as PEM certificates one after the
// other, replaced as a whole (the old or the new list, never a part), and
// its start-up check against the backup "trustcerts_bak.txt".
#include <string>

// Writes the live list. An empty list leaves the file alone (0). -1 without
// list or when the file cannot be replaced (the old one then stays).
int store_trustcerts();
// Reads the file's certificates into a new temporary list. A missing file
// leaves the temporary list and *atEnd alone (0). A certificate that cannot
// be added empties the temporary list (-1); one that cannot be decoded ends
// the reading with those read so far, and *atEnd tells whether the reading
// got to the end of the file.
int retrieve_trustcerts_to_temp(const char* name, bool* atEnd);
// Loads "trustcerts.txt" into the live list (empty when the file is
// missing); the expiry texts as lstFinalize_trustcerts gives them.
int retrieve_trustcerts(std::string* expired, std::string* soon);
// True when the file reads to its end with at least `expected`
// certificates. The temporary list is emptied afterwards.
bool check_trustcerts_file(const char* name, int expected);
// At start, with TrustCertType 1 and TrustCerts naming files: a complete
// "trustcerts.txt" is copied to the backup; else a complete backup is
// copied back; else both are deleted and the configuration is marked lost.
void recover_trustcerts_if_needed();
// Copies a file of the certificate folder to another one. 0 or -1.
int copy_cert_file(const char* source, const char* destination);
