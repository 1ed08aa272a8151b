#pragma once
// The certificate tasks' flag word: the requests the security manager
// raises and the tasks serve. Each change is one atomic operation; a value
// with CMT_SHUTDOWN set is stored as CMT_SHUTDOWN alone, so that once
// shutdown is requested no other request survives. The word starts as
// CMT_HOLD.
//
// The tasks wait through cmt_wait_seconds, which ends at once when
// CMT_SHUTDOWN is set.
#include <chrono>
#include <cstdint>

enum eCmtTaskFlag : uint32_t {
    CMT_HOLD = 0x01,             // wait after loading, before serving
    CMT_ENROLL = 0x02,           // process the enrolment list
    CMT_DNLOAD_TRUST = 0x04,     // download the trusted-certificate files
    CMT_RENEW = 0x08,            // renew identity certificates that are due
    CMT_PENDING = 0x10,          // the pending-request phase is on
    CMT_SHUTDOWN = 0x20,         // end both tasks
    CMT_DNLOAD_IDENTITY = 0x40,  // download the identity certificate
};

// ORs the bits in; the new word.
uint32_t cmt_set_task_flags(uint32_t bits);
// XORs the bits in; the new word.
uint32_t cmt_toggle_task_flags(uint32_t bits);
// Stores the value; the new word.
uint32_t cmt_assign_task_flags(uint32_t value);
// Clears the `clear` bits and sets the `set` bits in one step; the new word.
uint32_t cmt_change_task_flags(uint32_t clear, uint32_t set);
// True when any of the bits is set.
bool cmt_test_task_flags(uint32_t bits);
uint32_t cmt_get_task_flags();

// Waits the seconds; false as soon as CMT_SHUTDOWN is set (at once when it
// already is), true when the time passed.
bool cmt_wait_seconds(unsigned seconds);
// Waits until one of the bits is set: true, or false on CMT_SHUTDOWN. The
// wait gives up (false) after `limitSeconds` when that is not 0.
bool cmt_wait_for_flags(uint32_t bits, unsigned limitSeconds);
// Waits without limit until one of `bits` is set, or `when` is set while
// `unless` is not: true, or false on CMT_SHUTDOWN.
bool cmt_wait_for_request(uint32_t bits, uint32_t when, uint32_t unless);
// Waits while any of the bits is set: true once none is, false on
// CMT_SHUTDOWN.
bool cmt_wait_while_flags(uint32_t bits);
// The length of one second of the tasks' waits; tests shorten it. Null
// duration restores one second.
void cmt_set_wait_unit(std::chrono::milliseconds unit);
