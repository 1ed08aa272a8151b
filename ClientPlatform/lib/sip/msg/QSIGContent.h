#pragma once
// Tunnelled QSIG signalling (application/qsig), with its version=iso flag.
#include "sip/msg/Content.h"

namespace com { namespace qelto { namespace sip {

class QSIGContent : public UnknownContent {
public:
    enum QSIGVersion : int32_t { NONE = 0, ISO = 1 };

    QSIGContent() = default;
    explicit QSIGContent(_Message* message) : UnknownContent(message, MediaType::APPLICATION, ContentType::QSIG) {}

    static QSIGContent* Create(_Message* message, int32_t length, const char* data);
    QSIGVersion getVersion() const { return mVersion; }
    void setVersion(QSIGVersion version) { mVersion = version; }

    int buildHeaders(Builder& builder) const override;
    bool Parse(Parser& parser) override;
    void Clear() override;
    Content* CopyTo(_Message* destination) const override { return copyAs<QSIGContent>(destination); }

private:
    QSIGVersion mVersion = NONE;
};

}}} // namespace com::qelto::sip
