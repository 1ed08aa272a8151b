#pragma once
// SipEvents::CQeltoFeatureStatusEvent: the reader of "qelto-zq-feature-status"
// bodies: the station's entity, the document's version and state, and the
// features the call server offers with their parameters and call
// information. It builds no document. Names are compared exactly.
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>
#include <vector>

namespace SipEvents {

struct CFeatureParameter {
    Utils::CStringW name;
    Utils::CStringW value; // "qoext" when not empty, else "pval"
};

struct CFeatureInfoBlock {
    Utils::CStringW text; // left empty by this reader
    std::vector<CFeatureParameter> parameters;
};

struct CQeltoFeature {
    Utils::CStringW name;
    Utils::CStringW status;
    std::vector<CFeatureParameter> parameters;
    std::vector<CFeatureInfoBlock> callInfo;
};

class CQeltoFeatureStatusEvent : public CSIPBaseEvent {
public:
    Utils::CStringW build() override { return Utils::CStringW(); }
    bool parseXML(const Utils::CStringW& body) override;

    const Utils::CStringW& GetEntity() const { return m_entity; }
    int32_t GetVersion() const { return m_version; }
    const Utils::CStringW& GetState() const { return m_state; }
    const std::vector<CQeltoFeature>& GetFeatures() const { return m_features; }
    // The entity's extension, kept only when "qoext" replaced it.
    const Utils::CStringW& GetExtension() const { return m_extension; }

private:
    Utils::CStringW m_entity;
    int32_t m_version = -1;
    Utils::CStringW m_state;
    std::vector<CQeltoFeature> m_features;
    Utils::CStringW m_extension;
};

} // namespace SipEvents
