#pragma once
// CH245VideoSignalling: the video control's messages as the far end gets
// them. Indications and commands (flow control, logical channel active or
// inactive, fast picture update) are encoded one by one and sent
// tunnelled, each in a Facility of its own; the nullData structure that
// closes a video channel goes as a fast-start element.
#include "manager/h323/h245/H245EncodeBuffer.h"
#include "manager/h323/h245/H245VideoControl.h"
#include "signal/dorvanix/QxASN1.h"

#include <cstdint>
#include <functional>

namespace H245 {

class CH245VideoSignalling : public IVideoSignalling {
public:
    // The fast-start list of one Facility.
    using FastStartSender = std::function<void(const std::vector<std::vector<uint8_t>>& elements, bool proposal)>;

    CH245VideoSignalling(QxH245Context& context, QxASN1Context& h245Coding, QxASN1Context& olcCoding,
                         CH245EncodeBuffer::Sender tunnel, FastStartSender fastStart);

    bool SendNullOLC(uint32_t sessionId, uint16_t channel, bool proposal) override;
    bool SendAcceptance(const Utils::CMediaFormat& profile, uint32_t sessionId, uint16_t channel) override;
    bool SendFlowControlIndication(uint32_t sessionId, uint16_t channel, uint32_t rate) override;
    bool SendFlowControlCommand(uint32_t sessionId, uint16_t channel, uint32_t rate) override;
    bool SendLCIndication(uint32_t sessionId, uint16_t channel, bool active) override;
    bool SendFastUpdateRequest(uint32_t sessionId, uint16_t channel) override;

private:
    // A MultimediaSystemControlMessage of the kind ("indication",
    // "command") with its alternative chosen.
    asn1per::Value Message(const char* kind, const char* alternative, asn1per::Value*& body) const;
    bool Tunnel(const asn1per::Value& message);
    // A flow-control indication or command: the channel's maximum bit rate.
    bool SendFlowControl(const char* kind, const char* alternative, uint16_t channel, uint32_t rate);

    QxH245Context& m_context;
    QxASN1Context& m_h245Coding;
    QxASN1Context& m_olcCoding;
    CH245EncodeBuffer m_buffer;
    CH245EncodeBuffer::Sender m_tunnel;
    FastStartSender m_fastStart;
};

} // namespace H245
