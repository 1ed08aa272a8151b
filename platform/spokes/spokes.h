/*
 * Two entry functions lead into the interfaces: getSessionManager gives sessions, their call
 * commands and the active device with its listener, while getDeviceManager only lists devices.
 * Control comes back through the two callback interfaces, which the program implements and
 * registers. Objects are passed as plain pointers through out parameters, and a result other than
 * 0 means the out parameter may not have been set.
 */
#pragma once
// The Plantronics runtime's calls and interfaces that the Plantronics
// headset adaptor uses. This stand-in finds no device unless one is
// attached (see testing/). Operations that can fail return 0 on success;
// callbacks may run on the runtime's threads.
#include <cstdint>

namespace Spokes {

// Implemented by the program and passed into each call command; the runtime tells calls apart by
// getId().
struct ICall {
    virtual int32_t getId() = 0;
    virtual void setId(int32_t id) = 0;
    virtual int32_t getConferenceId() = 0;
    virtual void setConferenceId(int32_t id) = 0;
    virtual bool getInConference() = 0;
    virtual void setInConference(bool inConference) = 0;

protected:
    // Protected and not virtual, here and in the other interfaces: deleting through an interface
    // pointer does not compile, so whoever made the object destroys it.
    ~ICall() = default;
};

// The registered object must outlive its registration, since the runtime keeps the bare pointer.
// The device path belongs to the caller of the event; copy it to keep it.
struct ISessionManagerEvents {
    virtual int onCallStateChanged(int code) = 0;
    virtual int onDeviceStateChanged(int state, const char* devicePath) = 0;

protected:
    ~ISessionManagerEvents() = default;
};

// Has no unregister call of its own: ISessionManager::unregisterCallback drops this registration
// too.
struct IDeviceListenerCallback {
    virtual int onHeadsetButtonPressed(int button, int value) = 0;
    virtual int onHeadsetStateChanged(int type, int value) = 0;
    virtual int onBaseButtonPressed(int button) = 0;
    virtual int onBaseStateChanged(int state) = 0;
    virtual int onATDStateChanged(int state) = 0;

protected:
    ~IDeviceListenerCallback() = default;
};

struct ICallCommand {
    virtual int incomingCall(ICall* call, const char* contact, int ringTone, int audioType) = 0;
    virtual int outgoingCall(ICall* call, const char* contact, int audioType) = 0;
    virtual int terminateCall(ICall* call) = 0;
    virtual int answeredCall(ICall* call) = 0;
    virtual int holdCall(ICall* call) = 0;
    virtual int resumeCall(ICall* call) = 0;
    virtual int muteCall(ICall* call, bool mute) = 0;
    virtual void Release() = 0;

protected:
    ~ICallCommand() = default;
};

struct IDeviceListener {
    virtual int registerCallback(IDeviceListenerCallback* callback) = 0;
    virtual int getMute(bool* mute) = 0;
    virtual int setMute(bool mute) = 0;

protected:
    ~IDeviceListener() = default;
};

struct IDevice {
    virtual int getDeviceListener(IDeviceListener** listener) = 0;
    virtual void Release() = 0;

protected:
    ~IDevice() = default;
};

struct ISession {
    virtual int getCallCommand(ICallCommand** command) = 0;
    virtual void Release() = 0;

protected:
    ~ISession() = default;
};

struct ISessionManager {
    virtual int registerCallback(ISessionManagerEvents* callback) = 0;
    virtual int unregisterCallback(ISessionManagerEvents* callback) = 0;
    virtual int getActiveDevice(IDevice** device) = 0;
    virtual int registerSession(const char* name, ISession** session) = 0;
    virtual int unregisterSession(ISession* session) = 0;

protected:
    ~ISessionManager() = default;
};

// Counts the terminating zero, so a text holds at most 1023 characters.
constexpr int kTextSize = 1024;

// Over 2 KB each because the texts are stored inline, which matters for arrays on the stack.
struct DeviceInfo {
    int vendorId;
    int productId;
    char devicePath[kTextSize];
    char productName[kTextSize];
};

struct IDeviceManager {
    // Fills up to *count entries; *count becomes the number filled.
    virtual int getDevices(DeviceInfo* devices, int* count) = 0;

protected:
    ~IDeviceManager() = default;
};

void InitSpokesRuntime();
void ShutDownSpokesRuntime();
int getSessionManager(ISessionManager** manager);
int getDeviceManager(IDeviceManager** manager);

} // namespace Spokes
