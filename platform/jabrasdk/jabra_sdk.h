#pragma once
// The Jabra headset library's calls that the Jabra headset adaptor makes.
// This stand-in finds no device unless one is attached (see testing/).
// Callbacks run on the library's own threads.

extern "C" {

struct Jabra_DeviceInfo {
    unsigned short deviceID;
    unsigned short productID;
    char* deviceName;
    char* usbDevicePath;
};

using FirstScanForDevicesDoneFunc = void (*)();
using DeviceAttachedFunc = void (*)(Jabra_DeviceInfo deviceInfo);
using DeviceRemovedFunc = void (*)(unsigned short deviceID);
using RawHidInputFunc = void (*)(unsigned short deviceID, unsigned short usagePage, unsigned short usage, bool value);
using ButtonInDataTranslatedFunc = void (*)(unsigned short deviceID, int translatedInData, bool buttonInData);

void Jabra_GetVersion(char* version, int count);
void Jabra_SetAppID(const char* appId);
// Registers the callbacks and starts the first device scan, which reports
// its end through firstScanDone on a thread of its own.
bool Jabra_Initialize(FirstScanForDevicesDoneFunc firstScanDone, DeviceAttachedFunc attached, DeviceRemovedFunc removed,
                      RawHidInputFunc rawInput, ButtonInDataTranslatedFunc buttonTranslated, bool nonJabraDevices,
                      const void* configParams);
bool Jabra_Uninitialize();
int Jabra_ConnectToJabraApplication(const char* guid, const char* softphoneName);
void Jabra_DisconnectFromJabraApplication();
// Fills up to *count entries; *count becomes the number filled. Every entry
// is released with Jabra_FreeDeviceInfo.
void Jabra_GetAttachedJabraDevices(int* count, Jabra_DeviceInfo* devices);
void Jabra_FreeDeviceInfo(Jabra_DeviceInfo info);
int Jabra_SetOffHook(unsigned short deviceID, bool offHook);
int Jabra_SetRinger(unsigned short deviceID, bool ringer);
int Jabra_SetMute(unsigned short deviceID, bool mute);
int Jabra_SetHold(unsigned short deviceID, bool hold);
int Jabra_SetOnline(unsigned short deviceID, bool online);
void Jabra_SetSoftphoneReady(bool ready);
// 0 on success.
int Jabra_GetLock(unsigned short deviceID);
int Jabra_ReleaseLock(unsigned short deviceID);

} // extern "C"
