#pragma once
// The certificate folder: "certs" in the application's data folder, open to
// the user alone (0700), and the paths of its files. Building a path creates
// the folder (and the kind's sub-folder of an identity file) first.
#include <cstdint>
#include <string>

// Names of the folder's files.
constexpr const char* CMT_TRUSTCERTS_FILE = "trustcerts.txt";
constexpr const char* CMT_TRUSTCERTS_BAK_FILE = "trustcerts_bak.txt";
constexpr const char* CMT_PENDING_FILE = "pending.txt";
constexpr const char* CMT_TC_FNAMES_FILE = "tcfname.txt";

// The folder's path (UTF-8); false (logged) when it cannot be created.
bool cmt_certs_dir(std::string& dir);
// The path of a file of the folder. -1 for no name.
int cmt_file_path(const char* name, std::string& path);
// The identity file "mycert-NN.p12" of the number (from 1) and kind: in the
// folder for ANY, in a sub-folder named after the kind otherwise. -1 for
// number 0 or an unknown kind (logged).
int cmt_mycert_fname(unsigned number, uint32_t type, std::string& path);
// Creates the folder (0700); an existing folder is not an error. 0 or -1.
int cmt_mkdir(const std::string& path);
// Deletes the file of the folder when it exists.
void remove_cert_file(const char* name);
void cmt_remove_trustcerts_file();
void cmt_remove_tc_fnames_file();

// The whole file; false when it cannot be read.
bool cmt_read_file(const std::string& path, std::string& bytes);
// Replaces the file's content in one step (0600): afterwards it holds the
// old or all of the new bytes. False with the reason on failure.
bool cmt_replace_file(const std::string& path, const std::string& bytes, std::string& failure);
