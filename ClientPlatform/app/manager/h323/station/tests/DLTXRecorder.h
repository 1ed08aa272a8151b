/*
 * Stands in for the two partners of a message processor and keeps what passes through them for the
 * tests to compare. The receiver flattens a message into plain numbers and one text, so that a
 * test can check it after the call without knowing its class. The transport collects sent frames
 * under a lock, since the sender adds them from another thread while a test polls.
 */
#pragma once
// The DLTX tests' receiver and transport: the dump and the fields of every
// message delivered, and every frame sent.
#include "manager/h323/station/DLTXMsgProcessor.h"

#include <mutex>
#include <string>
#include <vector>

struct DLTXRecorder : H323Control::IDLTXMsgReceiver {
    struct Received {
        int type;
        std::wstring dump;
        std::vector<int> values; // the fields a test looks at
        std::wstring text;       // a label, a display row, a call-log text
    };

    // Picks the fields by the message's dynamic type. A type without a branch is still recorded,
    // with its dump but with empty values and text. A test relies on the order within values, so
    // add new fields at the end.
    void ProcessDLTXMsgReceived(H323Control::CDLTXMessage& message) override
    {
        using namespace H323Control;
        Received r{message.GetType(), message.Dump().GetString(), {}, {}};
        if (auto* lamp = dynamic_cast<CLampUpdate*>(&message))
            r.values = {lamp->module, lamp->lampState, lamp->lampColour, lamp->buttonNumber};
        else if (auto* ringer = dynamic_cast<CRingerUpdate*>(&message))
            r.values = {ringer->ringerState};
        else if (auto* escT = dynamic_cast<CEscT*>(&message))
            r.values = {escT->values[0], escT->values[1], escT->values[2], escT->values[3]};
        else if (auto* entry = dynamic_cast<CLoadCallLogEntry*>(&message)) {
            r.values = {entry->entryIndex};
            r.text = std::wstring(entry->firstText.GetString()) + L"|" + entry->secondText.GetString();
        } else if (auto* label = dynamic_cast<CProgramButtonLabel*>(&message)) {
            r.values = {label->buttonNumber, label->lastMessage, label->utf8, label->callAppearance};
            r.text = label->label.GetString();
        } else if (auto* alternate = dynamic_cast<CProgramAlternateButtonLabel*>(&message)) {
            r.values = {alternate->buttonNumber, alternate->setDynamicMode, alternate->dynamicLabel};
            // This label is a narrow string, so it is widened char by char without any decoding. A
            // byte from 0x80 on goes through char, and a test must cast the same way, as
            // wchar_t(char(0xE9)) does.
            r.text.assign(alternate->label.GetString(), alternate->label.GetString() + alternate->label.GetLength());
        } else if (auto* display = dynamic_cast<CLoadPrimaryDisplayBuffer*>(&message)) {
            r.values = {display->utf8};
            r.text = display->displayRow.GetString();
        }
        messages.push_back(r);
    }

    // In order of delivery, so that one comparison checks both the kinds and their sequence.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const Received& r : messages)
            types.push_back(r.type);
        return types;
    }

    // Has no lock, unlike the frames below; read it after ParseMsg has returned.
    std::vector<Received> messages;
};

struct DLTXFrameSink : H323Control::IDLTXTransport {
    void sendDLTXMessages(const uint8_t* bytes, int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Copies the bytes, so the caller's buffer need not outlive the call.
        frames.emplace_back(bytes, bytes + length);
    }
    // Returns a copy made under the lock, which a test can read while more frames arrive.
    std::vector<std::vector<uint8_t>> Frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }

    std::mutex lock;
    std::vector<std::vector<uint8_t>> frames;
};
