#pragma once
// The services the host program supplies to the stack library, installed
// once by QxSetUserServices before any other library function; a null entry
// gets its default. The library keeps its own copy of the table.
#include "signal/dorvanix/QxStatus.h"

#include <cstddef>
#include <cstdint>

struct QxUserServices {
    // 0: when the condition is false, the default writes "ASSERTION FAILED:
    // <file>:<line>" to standard error and aborts (for the host; the
    // library does not call it).
    void (*assertion)(int condition, const char* file, int line);
    // 1: not called.
    void (*reserved)();
    // 2: a critical error; the default writes the facility, sub-facility,
    // file and line to standard error.
    void (*criticalError)(int facility, int subFacility, const char* file, int line, const char* format, ...);
    // 3: a random non-negative number.
    int (*random)();
    // 4: the time of day: seconds since 1970 and microseconds.
    void (*timeOfDay)(uint32_t* seconds, uint32_t* microseconds);
    // 5-9: memory.
    void* (*allocate)(size_t size);
    void (*free)(void* memory);
    void* (*reallocate)(void* memory, size_t size);
    void* (*copy)(void* target, const void* source, size_t size);
    void* (*fill)(void* target, int value, size_t size);
};

// Copies the table, filling the defaults of its null entries;
// 0xC9000002 for a null table (the installed one stays).
QxStatus QxSetUserServices(const QxUserServices* services);

// The installed table (every entry set; the defaults until a table is
// installed).
const QxUserServices& QxServices();
