#pragma once
// The certificate tasks. "cmt_main" (tsk_cmt_init) loads the library,
// posts the expiry list and "load_certs_done", waits while CMT_HOLD is set,
// starts "cmt_pending" and then serves the requests of the flag word
// (CmtTaskFlags.h), one per pass: trusted-certificate download, identity
// download, enrolment, renewal, until CMT_SHUTDOWN. "cmt_pending" polls the
// certificate authority every 5 minutes for the requests it left pending,
// once the enrolment phase (CMT_PENDING) is on, until none is left.
// Every wait ends within moments of CMT_SHUTDOWN.

// The thread routine of "cmt_main"; 1 when it ends after its loop, 0 when
// loading failed. The argument is handed to "cmt_pending".
int tsk_cmt_init(void* argument);
// The thread routine of "cmt_pending"; 1.
int tsk_cmt_process_pending_lst(void* argument);
// Releases the enrolment list and ends the library.
void cmt_cleanup();

// How long "cmt_main" waits for "cmt_pending" to end, in milliseconds.
constexpr unsigned CMT_PENDING_END_WAIT_MS = 5000;
