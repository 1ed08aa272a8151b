#pragma once
// The heap a program's C++ allocations hold, counted by the global
// operators new and delete that HeapCount.cpp puts in place of the standard
// ones in each program it is linked into: what a piece of code allocates at
// most, measured without the clock, so that a test of it holds on a loaded
// machine. Under ThreadSanitizer nothing is counted: every figure is 0.
#include <cstddef>

namespace TestHeap {

// The bytes operator new holds now.
size_t Held();
// The most it held at once since the last ResetPeak.
size_t Peak();
// Starts the peak again from what is held now.
void ResetPeak();
// How many blocks operator new has given out since the program started.
size_t Allocations();

} // namespace TestHeap
