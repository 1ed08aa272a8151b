#pragma once
// Test hooks of the Jabra library stand-in: attach and remove devices, fire
// button events from a thread of the hooks' own, hold the first scan, force
// results and read the calls made ("SetOffHook(1,true)", "Initialize", ...).
#include <string>
#include <vector>

namespace JabraSdkTesting {

// Detaches everything, forgets the calls, releases a held scan and restores
// the results.
void Reset();
void AttachDevice(unsigned short id, unsigned short productId, const std::string& name, const std::string& path);
void RemoveDevice(unsigned short id);
// Fires a translated button event on another thread and waits until the
// callback has returned.
void PressButton(unsigned short id, int code, bool value);
// While held, the first scan does not end.
void HoldFirstScan(bool hold);
void ForceInitializeResult(bool result);
void ForceLockResult(int code);
std::vector<std::string> Calls();
void ClearCalls();

} // namespace JabraSdkTesting
