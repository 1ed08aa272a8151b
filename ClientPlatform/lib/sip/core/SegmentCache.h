#pragma once
// A bounded store of freed builder buffers, shared by the process's threads.
// Parsing or building a large message chains many segments; given straight
// back to the C library at the end of every message, their memory goes back
// to the system and the next large message faults every page in again, so
// that the cost per header grows with the message. Buffers kept here are
// handed to the next segment of their size. Arena blocks (a message's, see
// RStore) go the same way, so that a message made after a message takes the
// block the first one gave back, also when another thread freed the first:
// a user agent builds its requests on its callers' threads and parses on
// its transport's, while its event thread frees most messages.
//
// Under AddressSanitizer nothing is kept (SIP_SEGMENT_CACHE 0), so that a
// use after free of a segment is still caught.
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define SIP_SEGMENT_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIP_SEGMENT_CACHE 0
#endif
#endif
#ifndef SIP_SEGMENT_CACHE
#define SIP_SEGMENT_CACHE 1
#endif

namespace com { namespace qelto { namespace sip { namespace SegmentCache {

// A buffer of `capacity` bytes (`size` set to it, 0 without memory) taken
// from the cache, or from SipAlloc when none of that size is kept.
char* Take(int64_t capacity, int32_t& size);

// Gives back a buffer from Take: kept, while the oldest kept ones are freed
// to make room for it (a buffer larger than the whole room is freed).
void Give(char* buffer, int32_t size);

}}}} // namespace com::qelto::sip::SegmentCache
