#pragma once
// A bounded, per-thread store of freed builder buffers. Parsing or building
// a large message chains many segments; given straight back to the C
// library at the end of every message, their memory goes back to the system
// and the next large message faults every page in again, so that the cost
// per header grows with the message. Buffers kept here are handed to the
// next segment of about their size on the same thread. Arena blocks (a
// message's, see RStore) go the same way, so that a message parsed after a
// message takes the block the first one gave back.
//
// Under AddressSanitizer nothing is kept, so that a use after free of a
// segment is still caught.
#include <cstdint>

namespace com { namespace qelto { namespace sip { namespace SegmentCache {

// A buffer of `capacity` bytes (`size` set to it, 0 without memory) taken
// from the cache, or from SipAlloc when none of that size is kept.
char* Take(int64_t capacity, int32_t& size);

// Gives back a buffer from Take: kept while the cache has room, else freed.
void Give(char* buffer, int32_t size);

}}}} // namespace com::qelto::sip::SegmentCache
