#pragma once
// Records of audio and video devices: an audio device's status, ring-tone
// definitions with their notes and cadences, the administrator menu file,
// and a video window.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"

#include <cstdint>

// One audio device ("device" items of the device lists).
class CDeviceStatus : public Data::CFieldSerializable<CDeviceStatus> {
public:
    CDeviceStatus() : CFieldSerializable(L"DeviceStatus") {}
    QELTO_RECORD_COPY_MEMBERS(CDeviceStatus)

    Utils::CStringW type;  // "playback", "microphone" or "ringer"
    Utils::CStringW name;
    bool active = false;
    bool preferred = false;
    Utils::COptional<int32_t> volume{-1};

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"type", type);
        f.Field(L"name", name);
        f.Field(L"active", active);
        f.Field(L"preferred", preferred);
        f.Field(L"volume", volume);
    }
};

// One note of a ring tone.
class CNote : public Data::CFieldSerializable<CNote> {
public:
    CNote() : CFieldSerializable(L"Note") {}
    QELTO_RECORD_COPY_MEMBERS(CNote)

    int32_t PulseType = 0;
    int32_t PulseNextState = 0;
    int32_t PulseFreqMask = 0;
    int32_t PulseTime = 0;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"PulseType", PulseType);
        f.Field(L"PulseNextState", PulseNextState);
        f.Field(L"PulseFreqMask", PulseFreqMask);
        f.Field(L"PulseTime", PulseTime);
    }
};

// One step of a ring cadence.
class CCadence : public Data::CFieldSerializable<CCadence> {
public:
    CCadence() : CFieldSerializable(L"Cadence") {}
    QELTO_RECORD_COPY_MEMBERS(CCadence)

    int32_t Status = 0;
    int32_t Duration = 0;
    int32_t NextState = 0;
    int32_t NextIndex = 0;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"Status", Status);
        f.Field(L"Duration", Duration);
        f.Field(L"NextState", NextState);
        f.Field(L"NextIndex", NextIndex);
    }
};

// A ring-tone definition of the tone generator. Lists are written as one
// element per entry, in order.
class CRingTone : public Data::CFieldSerializable<CRingTone> {
public:
    CRingTone() : CFieldSerializable(L"RingTone") {}
    QELTO_RECORD_COPY_MEMBERS(CRingTone)

    Utils::CStringW name;
    int32_t waveType = 0;
    int32_t activeFrequency = 0;
    Utils::CArray<int32_t> freq;
    Utils::CArray<int32_t> amplitude;
    int32_t loopCount = 0;
    int32_t timeout = 0;
    int32_t noOfNotes = 0;
    Utils::CArray<CNote> notes;
    Utils::CArray<CCadence> internalCadence;
    Utils::CArray<CCadence> externalCadence;
    Utils::CArray<CCadence> priorityCadence;
    Utils::CArray<CCadence> intercomCadence;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"waveType", waveType);
        f.Field(L"activeFrequency", activeFrequency);
        f.Repeated(L"freq", freq);
        f.Repeated(L"amplitude", amplitude);
        f.Field(L"loopCount", loopCount);
        f.Field(L"timeout", timeout);
        f.Field(L"noOfNotes", noOfNotes);
        f.Repeated(L"notes", notes);
        f.Repeated(L"internalCadence", internalCadence);
        f.Repeated(L"externalCadence", externalCadence);
        f.Repeated(L"priorityCadence", priorityCadence);
        f.Repeated(L"intercomCadence", intercomCadence);
    }
};

// The administrator menu file: four parallel lists of texts.
class CQeltoAdminMenuFile : public Data::CFieldSerializable<CQeltoAdminMenuFile> {
public:
    CQeltoAdminMenuFile() : CFieldSerializable(L"QeltoAdminMenuFile") {}
    QELTO_RECORD_COPY_MEMBERS(CQeltoAdminMenuFile)

    Utils::CArray<Utils::CStringW> menuEntryTypes;
    Utils::CArray<Utils::CStringW> menuLabels;
    Utils::CArray<Utils::CStringW> menuData;
    Utils::CArray<Utils::CStringW> menuIcons;

    template <class F>
    void Fields(F& f)
    {
        f.Repeated(L"menuEntryType", menuEntryTypes);
        f.Repeated(L"menuLabel", menuLabels);
        f.Repeated(L"menuData", menuData);
        f.Repeated(L"menuIcon", menuIcons);
    }
};

// A video window: its handle, z-order and position as texts.
class CVideoWindow : public Data::CFieldSerializable<CVideoWindow> {
public:
    CVideoWindow() : CFieldSerializable(L"VideoWindow") {}
    QELTO_RECORD_COPY_MEMBERS(CVideoWindow)

    Utils::CStringW windowHandle{L"0"};
    Utils::CStringW zOrder{L"0"};
    Utils::CStringW left{L"0"};
    Utils::CStringW top{L"0"};
    Utils::CStringW right{L"1.0"};
    Utils::CStringW bottom{L"1.0"};

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"windowHandle", windowHandle);
        f.Field(L"zOrder", zOrder);
        f.Field(L"left", left);
        f.Field(L"top", top);
        f.Field(L"right", right);
        f.Field(L"bottom", bottom);
    }
};

// The records above; their field code, copies and destructors are compiled once, in DeviceRecords.cpp.
#define QELTO_DEVICE_RECORDS(X) \
    X(CDeviceStatus) \
    X(CNote) \
    X(CCadence) \
    X(CRingTone) \
    X(CQeltoAdminMenuFile) \
    X(CVideoWindow)
QELTO_DEVICE_RECORDS(QELTO_EXTERN_RECORD_CODE)
