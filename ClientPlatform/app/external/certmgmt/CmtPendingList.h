#pragma once
// The pending list: enrolments the certificate authority answered with
// "pending", at most CMT_MAX_PENDREQS. Absent until lstInit_pendreq. Both
// certificate tasks use it; an in-process lock keeps it whole. A request
// handed out stays owned by the list.
#include "external/certmgmt/CmtRecords.h"

constexpr int CMT_MAX_PENDREQS = 2;

int lstInit_pendreq();
// Appends a request; it takes over the key (also on failure). -1 without URL
// or key, without list, or when the list is full. A request with the same
// URL, subject (when given), kind (when not 0) and public key is kept once:
// 0 without adding.
int lstAdd_pendreq(const char* url, const char* proxy, const char* subject, const char* caId, uint32_t type,
                   EVP_PKEY* key, int renew);
void lstDel_pendreq(CMT_PENDREQ* request);
void lstCleanup_pendreq(int final);
int lstCount_pendreqs();
CMT_PENDREQ* lstGet_pendreq(int index);
// The index of the first request from start on with the URL (when given),
// subject (when given), kind (when not 0) and public key (when given), or
// -1; -1 also when neither URL nor key is given.
int findPendReq(int start, const char* url, const char* subject, uint32_t type, EVP_PKEY* key,
                CMT_PENDREQ** request);
