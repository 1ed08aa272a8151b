#pragma once
// Reading the calendar server's multistatus replies: appointments, contacts
// and the mailbox's folder URLs. Element names are compared as the server
// writes them, with their "a:" prefix; property names without their prefix.
// Only the first propstat of a response is read, and only when its status
// is below 400 (a text that is no status line counts as success).
#include "adaptor/webdav/DAVRecords.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace DAV {

// Most contacts one reply gives.
constexpr unsigned kMaxContacts = 500;
// Most characters of an appointment's description kept.
constexpr int kMaxDescription = 1000;

// 0 when the list holds a record or the reply held no response; 70 when it
// held responses but none usable, or no XML at all.
int ParseHTTPResponse(const Utils::CStringW& response, Utils::CArray<CAppointment>& appointments);
int ParseHTTPResponse(const Utils::CStringW& response, Utils::CArray<CContact>& contacts);
// 0 when the reply held a response (the folder URLs it names are set); 1
// without XML; 70 without a response.
int ParseFolderNames(const Utils::CStringW& response, CFolderInfo& folders);

} // namespace DAV
