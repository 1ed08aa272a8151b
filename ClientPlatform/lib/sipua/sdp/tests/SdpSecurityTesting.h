#pragma once
// Helpers of the SDP security tests: a stack session description on an
// arena of its own, the attribute lines the stack writes for a media
// description, a known key, and a media record's lists in SDP order.
#include "sipua/sdp/SdpSecurity.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace SdpSecurityTesting {

// Key and salt 00 01 ... 1d, and its base64 text.
inline void FillKey(uint8_t (&keySalt)[ZHSIP::kKeySaltSize], uint8_t first = 0)
{
    for (int i = 0; i < ZHSIP::kKeySaltSize; ++i)
        keySalt[i] = static_cast<uint8_t>(first + i);
}
const std::string kKeyText = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd";

class StackSdpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = com::qelto::sip::RStoreBase::Create(256);
        session = com::qelto::sip::SessionDescription::Create(store);
    }
    void TearDown() override { store->Free(); }

    // A received body, read by the stack into a new session description.
    void ParseBody(const std::string& body)
    {
        session = com::qelto::sip::SessionDescription::Create(store);
        ASSERT_NE(session, nullptr);
        com::qelto::sip::Parser parser(body.data(), static_cast<int32_t>(body.size()));
        ASSERT_EQ(session->Parse(parser, -1), 1);
    }

    // The lines after the m= line that the stack writes for the media.
    static std::string AttributeLines(const com::qelto::sip::MediaDescription& media)
    {
        const std::string text =
            com::qelto::sip::writeText([&media](com::qelto::sip::Builder& builder) { media.Build(builder); });
        return text.substr(text.find("\r\n") + 2);
    }

    com::qelto::sip::RStoreBase* store = nullptr;
    com::qelto::sip::SessionDescription* session = nullptr;
};

// A list's entries from its last to its first: the SDP order of a parsed
// list, as the interface record receives it.
template <class T>
std::vector<T*> InSdpOrder(ZHSIP::COwnedList<T>& list)
{
    std::vector<T*> entries;
    for (T* entry = list.First(); entry != nullptr; entry = list.Next())
        entries.insert(entries.begin(), entry);
    return entries;
}

inline std::vector<int32_t> Ids(ZHSIP::COwnedList<int32_t>& list)
{
    std::vector<int32_t> ids;
    for (int32_t* id = list.First(); id != nullptr; id = list.Next())
        ids.push_back(*id);
    return ids;
}

} // namespace SdpSecurityTesting
