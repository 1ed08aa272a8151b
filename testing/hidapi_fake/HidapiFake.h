#pragma once
// Test helper: the scripted HID bus behind the hidapi calls of a test
// program. Every call is safe from any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace HidapiFake {

using Report = std::vector<std::uint8_t>;

// Forgets every interface, report and write; hid_init succeeds again.
void Reset();
// The result of the next hid_init calls (0 success, -1 failure).
void SetInitResult(int result);
// An interface that hid_enumerate lists and hid_open_path opens.
void AddInterface(int vendorId, int productId, const std::wstring& name, const std::string& path);
// A report that the next hid_read of the interface's handle returns.
void PushReport(const std::string& path, const Report& report);
// Whether reports wait for the interface's next reads.
bool ReportsPending(const std::string& path);
// The reports written to the interface's handles, in order.
std::vector<Report> Writes(const std::string& path);
// Handles opened and not yet closed; and whether hid_exit ran while a
// handle was still open.
int OpenHandles();
bool ExitedWhileBusy();

} // namespace HidapiFake
