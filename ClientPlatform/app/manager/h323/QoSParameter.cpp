#include "manager/h323/QoSParameter.h"

namespace H323 {
namespace {

constexpr size_t kQpHalfSize = 16;

uint16_t QpRead16(const std::vector<uint8_t>& octets, size_t at)
{
    return static_cast<uint16_t>(octets[at] << 8 | octets[at + 1]);
}

void QpWrite16(std::vector<uint8_t>& octets, size_t at, uint16_t value)
{
    octets[at] = static_cast<uint8_t>(value >> 8);
    octets[at + 1] = static_cast<uint8_t>(value);
}

} // namespace

std::vector<SQoSParameter> DecodeQoSParameters(const asn1per::Value& values)
{
    std::vector<SQoSParameter> records;
    for (const asn1per::Value& entry : values.items) {
        if (!entry.Has("key") || !entry.Has("data"))
            continue;
        const std::vector<uint8_t>& key = entry.At("key").octets;
        const std::vector<uint8_t>& data = entry.At("data").octets;
        if (key.size() < kQpHalfSize || data.size() < kQpHalfSize)
            continue;
        SQoSParameter record;
        record.flags = key[0];
        record.type = QpRead16(key, 2);
        record.tag = QpRead16(key, 4);
        record.dscp = QpRead16(key, 6);
        record.portLow = QpRead16(key, 8);
        record.portHigh = QpRead16(key, 10);
        record.rtcp.flags = data[0];
        record.rtcp.enabled = data[1] != 0;
        record.rtcp.monitorAddress.assign(data.begin() + 2, data.begin() + 6);
        record.rtcp.monitorPort = QpRead16(data, 6);
        record.rtcp.period = QpRead16(data, 8);
        record.rsvp.flags = data[10];
        record.rsvp.enabled = data[11] != 0;
        record.rsvp.profile = data[12];
        record.rsvp.failedRetry = data[13];
        record.rsvp.refreshInterval = QpRead16(data, 14);
        records.push_back(record);
    }
    return records;
}

void EncodeQoSParameter(const SQoSParameter& parameter, asn1per::Value& entry)
{
    std::vector<uint8_t> key(kQpHalfSize, 0);
    key[0] = parameter.flags;
    QpWrite16(key, 2, parameter.type);
    QpWrite16(key, 4, parameter.tag);
    QpWrite16(key, 6, parameter.dscp);
    QpWrite16(key, 8, parameter.portLow);
    QpWrite16(key, 10, parameter.portHigh);
    std::vector<uint8_t> data(kQpHalfSize, 0);
    data[0] = parameter.rtcp.flags;
    data[1] = parameter.rtcp.enabled ? 1 : 0;
    for (size_t i = 0; i < 4 && i < parameter.rtcp.monitorAddress.size(); ++i)
        data[2 + i] = parameter.rtcp.monitorAddress[i];
    QpWrite16(data, 6, parameter.rtcp.monitorPort);
    QpWrite16(data, 8, parameter.rtcp.period);
    data[10] = parameter.rsvp.flags;
    data[11] = parameter.rsvp.enabled ? 1 : 0;
    data[12] = parameter.rsvp.profile;
    data[13] = parameter.rsvp.failedRetry;
    QpWrite16(data, 14, parameter.rsvp.refreshInterval);
    entry.Set("key").octets = std::move(key);
    entry.Set("data").octets = std::move(data);
    entry.Set("value").number = 0;
}

} // namespace H323
