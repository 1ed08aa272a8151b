/*
 * Keeps one process-wide table of host services, with a constant table of defaults behind it. The
 * live table starts as a copy of the defaults, so QxServices is usable before anything is
 * installed; QxSetUserServices then replaces it entry by entry. No lock guards the table, so
 * installation has to be finished before other threads read it.
 */
#include "signal/dorvanix/QxUserServices.h"

#include <openssl/rand.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sys/time.h>

namespace {

void DefaultAssertion(int condition, const char* file, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "ASSERTION FAILED: %s:%d\n", file, line);
    std::abort();
}

// The format and its arguments are ignored, so only the place of the error is printed, not its
// text.
void DefaultCriticalError(int facility, int subFacility, const char* file, int line, const char* /*format*/, ...)
{
    std::fprintf(stderr, "Critical Error: Facility=%d, SubFacility=%d, File: %s, LineNumber: %d\n", facility,
                 subFacility, file, line);
}

// From the system's cryptographic generator: the numbers also serve the
// signalling entities' determination numbers, so they must not be guessable
// from the time or the process id.
int DefaultRandom()
{
    uint32_t bits = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bits), sizeof bits) != 1) {
        // Reached only when RAND_bytes reports failure; one device per thread avoids sharing it
        // between callers.
        thread_local std::random_device device;
        bits = device();
    }
    // Clearing the top bit keeps the result non-negative: 0xFFFFFFFF becomes 2147483647.
    return static_cast<int>(bits & 0x7FFFFFFFu);
}

void DefaultTimeOfDay(uint32_t* seconds, uint32_t* microseconds)
{
    // Either pointer may be null when the caller wants just the other value.
    timeval now{};
    gettimeofday(&now, nullptr);
    if (seconds)
        *seconds = static_cast<uint32_t>(now.tv_sec);
    // The division comes first and cuts to whole milliseconds: 123456 becomes 123000.
    if (microseconds)
        *microseconds = static_cast<uint32_t>(now.tv_usec / 1000 * 1000);
}

void* DefaultAllocate(size_t size)
{
    return std::malloc(size);
}
void DefaultFree(void* memory)
{
    std::free(memory);
}
void* DefaultReallocate(void* memory, size_t size)
{
    return std::realloc(memory, size);
}
void* DefaultCopy(void* target, const void* source, size_t size)
{
    // As with memcpy, the two ranges must not overlap.
    return std::memcpy(target, source, size);
}
void* DefaultFill(void* target, int value, size_t size)
{
    return std::memset(target, value, size);
}
void DefaultReserved() {}

// Filled by position, so the order must follow the members of QxUserServices.
const QxUserServices kDefaults = {DefaultAssertion, DefaultReserved, DefaultCriticalError, DefaultRandom,
                                  DefaultTimeOfDay, DefaultAllocate, DefaultFree,          DefaultReallocate,
                                  DefaultCopy,      DefaultFill};

QxUserServices g_services = kDefaults;

template <typename Entry>
void Take(Entry& target, Entry given, Entry fallback)
{
    target = given ? given : fallback;
}

} // namespace

QxStatus QxSetUserServices(const QxUserServices* services)
{
    // Tested before the first entry is written, so a refused call changes nothing.
    if (!services)
        return QxError(QX_FACILITY_USER_SERVICES, 0, QX_INVALID_ARGUMENT);
    // A null entry goes back to the default even if an earlier call had installed a function
    // there.
    Take(g_services.assertion, services->assertion, kDefaults.assertion);
    Take(g_services.reserved, services->reserved, kDefaults.reserved);
    Take(g_services.criticalError, services->criticalError, kDefaults.criticalError);
    Take(g_services.random, services->random, kDefaults.random);
    Take(g_services.timeOfDay, services->timeOfDay, kDefaults.timeOfDay);
    Take(g_services.allocate, services->allocate, kDefaults.allocate);
    Take(g_services.free, services->free, kDefaults.free);
    Take(g_services.reallocate, services->reallocate, kDefaults.reallocate);
    Take(g_services.copy, services->copy, kDefaults.copy);
    Take(g_services.fill, services->fill, kDefaults.fill);
    return 0;
}

const QxUserServices& QxServices()
{
    // The reference is to the live table, so a later installation shows through it.
    return g_services;
}
