#pragma once
// A multipart body (multipart/mixed) whose parts are bodies in the same
// arena. A body without a boundary gets a generated one, "Boundary-" and a
// number, when it is first written.
#include "sip/core/RArray.h"
#include "sip/msg/Content.h"

namespace com { namespace qelto { namespace sip {

class MIMEContent : public Content {
public:
    // A part may bring at most this many header lines.
    static constexpr int32_t kMaxPartHeaders = 20;

    MIMEContent() = default;
    explicit MIMEContent(_Message* message) : Content(message, MediaType::MULTIPART, ContentType::MIXED) {}

    // The message's body when it is multipart already, else a new one (not
    // attached).
    static MIMEContent* Create(_Message* message);

    // Appends a part; a null part is refused.
    bool addSubContent(Content* part);
    Content* getSubContent(int32_t index) const;
    // The n-th part of a sub-type.
    Content* getSubContent(ContentType type, int32_t index) const;
    // Parts of a sub-type; ANY counts them all.
    int32_t getSubContentCount(ContentType type) const;
    // Computes one when there is none.
    string8 getBoundary();
    void setBoundary(const char* boundary);
    void computeUniqueBoundary() const;
    bool getIsSecure() const { return mSecure != 0; }
    void setIsSecure(bool secure) { mSecure = secure ? 1 : 0; }

    bool isEmpty() const override { return mParts.Count() == 0; }
    int32_t getContentLength() const override { return 0; }
    void setContentLength(int32_t) override {}
    int Build(Builder& builder) const override;
    bool Parse(Parser& parser) override;
    void Clear() override;
    Content* CopyTo(_Message* destination) const override;
    // Also converts the parts, their list and the boundary.
    void ToWire() override;
    void FromWire() override;

private:
    int32_t mSecure = 0;
    RArray<Content*> mParts;
    // Made on first use, also while the body is being written.
    mutable rstring mBoundary;
};

}}} // namespace com::qelto::sip
