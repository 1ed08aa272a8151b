#pragma once
// Downloads of certificate files over HTTP(S): the trusted-certificate
// files named by TrustCerts, which replace the trusted list as a whole, and
// the identity certificate (PKCS#12) at the identity-certificate URL.
// Names that are not URLs ("http://" or "https://") are reduced to a safe
// file name and fetched from the file server in use. Servers are checked
// against the trusted certificates (the system's CA certificates while that
// list is empty).
#include <string>
#include <vector>

// At most this many trusted-certificate files.
constexpr size_t CMT_MAX_TC_FNAMES = 20;

// Takes the TrustCerts text: the names of its first 255 characters become
// the download list, replacing an earlier one. An empty text removes the
// trusted certificates and their files. More than CMT_MAX_TC_FNAMES names:
// logged, no download list, 0. -1 for no text or no usable name.
int cmt_process_trust_certs(const char* text);
// The names of the text's first 255 characters, split at ",", CR and LF,
// empty pieces skipped. False (logged) when there is none or one is not a
// URL and has no safe file name.
bool tc_fname_str2list(const char* text, std::vector<std::string>& names);
// The current download list (for the security manager and tests).
std::vector<std::string> cmt_get_tc_fnames();

// Downloads every file of the list into a new trusted list, which then
// replaces the live one and is stored. Any file that cannot be had, or
// holds no certificate, fails the whole download: the live list and
// "trustcerts.txt" stay as they were. 0 or -1.
int cmt_dnload_trustcerts();
// The file's text when it holds a PEM certificate; empty otherwise.
std::string frolt_dnload_file(const char* name);
// Writes the names, one a line, to "tcfname.txt". 0 or -1.
int store_tc_fnames(const std::vector<std::string>& names);

// Keeps a copy of the URL; null or empty clears it.
void cmt_set_IdentityCertURL(const char* url);
std::string cmt_get_IdentityCertURL();
// The PKCS#12 bytes at the identity-certificate URL: their count, 0 when no
// URL is set, -1 on failure.
int frolt_dnload_ic_file(std::string& bytes);
// Downloads the identity certificate and makes it the station's; a failure
// leaves the identity as it was and clears the URL. 0 or -1.
int cmt_dnload_identitycert();
