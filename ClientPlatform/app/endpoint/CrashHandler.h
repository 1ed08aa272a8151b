#pragma once
// The process's crash handler. When a thread dies of a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), the handler writes a crash
// report into the log folder before the system's own handling follows:
//   <folder>/crash-<local time as %Y-%m-%d-%H-%M-%S>.mdmp   (mode 0600)
// holding the signal, its code and fault address, the process and thread
// ids, the time, a backtrace of the crashing thread and a copy of the
// process's memory maps (/proc/self/maps). A report of the same name (two
// crashes within one second) is replaced. The handler then restores the
// signal's default action and raises the signal again, so the process ends
// by it and a core dump is still made where the system makes one; one line
// on stderr names the report.
//
// The handler runs on the crashing thread's alternate signal stack, so a
// stack overflow still gets its report: the installing thread gets one here,
// every Utils::CThread has its own. It calls only
// async-signal-safe functions and takes no lock of the logger: everything
// else it needs is prepared at installation. When threads crash at once,
// the first writes the report; the others wait for the process to end.
#include "core/base/StringW.h"

// Installs the handler with the folder of the reports: on the first call in
// the process only, also when several threads call at once; every later
// call keeps the first folder and returns the first call's result. False
// (logged) when the handler cannot be installed.
bool InstallCrashHandler(const Utils::CStringW& directory);
