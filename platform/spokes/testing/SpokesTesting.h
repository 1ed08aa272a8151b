#pragma once
// Test hooks of the Plantronics runtime stand-in: attach and remove devices,
// fire the runtime's events from a thread of the hooks' own (each returns
// once the callback has), force operations to fail by name ("getSessionManager",
// "registerManagerCallback", "getActiveDevice", "registerSession",
// "getCallCommand", "getDeviceListener", "registerDeviceCallback", "setMute",
// "getDeviceManager", "getDevices") and read the calls made
// ("answeredCall(3)", "muteCall(3,false)", ...).
#include <string>
#include <vector>

namespace SpokesTesting {

void Reset();
void AttachDevice(int vendorId, int productId, const std::string& path, const std::string& name);
// Detaches the device and reports device state 2 for its path.
void RemoveDevice(const std::string& path);
void FireCallState(int code);
void PressButton(int button, int value);
void FireHeadsetState(int type, int value);
void Fail(const std::string& operation);
std::vector<std::string> Calls();
void ClearCalls();

} // namespace SpokesTesting
