/*
 * Holds the values of the negotiation and body description headers as typed fields with plain
 * getters and setters. Each class passes its own header type to the base, and the Build and Parse
 * code uses that type for the written name. Text lives in the header's store, while numbers and
 * enumerated values sit in the object itself. The Members templates hand a visitor the parts that
 * refer to stored data, so a new text field has to be added there as well.
 */
#pragma once
// Content negotiation (Accept, Accept-Encoding, Accept-Language) and the
// description of a message's body (Content-Encoding, Content-Language,
// Content-Disposition). Each value of a list is a header of its own.
#include "sip/core/Tokens.h"
#include "sip/msg/HeaderShapes.h"

namespace com { namespace qelto { namespace sip {

// One media range of an Accept header with its preference. The type and sub-type come from
// MediaTypeHeader; only the q value is added here.
class AcceptHeader : public MediaTypeHeader {
public:
    AcceptHeader() = default;
    explicit AcceptHeader(RStore* store) : MediaTypeHeader(store, ACCEPT) {}

    // -1 when none was given.
    float getQValue() const { return mQValue; }
    // The value is not checked here. One outside the range above 0 up to 1 is stored, but Build
    // does not write it.
    void setQValue(float q) { mQValue = q; }
    // Returns 1 when the media type is ANY, whatever the sub-type is; the method below tests the
    // sub-type alone. A range open in both parts gives 1 from both.
    int allowAllContentTypes() const { return getMediaType() == MediaType::ANY ? 1 : 0; }
    int allowAllContentSubTypes() const { return getContentType() == ContentType::ANY ? 1 : 0; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    // The parent's Members: this class adds plain values only.
    SIP_HEADER_MEMBERS()

private:
    float mQValue = -1;
};

// Accept-Encoding and Content-Encoding.
class EncodingListHeader : public EncodingHeader {
public:
    EncodingListHeader() = default;
    EncodingListHeader(RStore* store, Type type) : EncodingHeader(store, type) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
};

// Adds no state: it only fixes the header type, which the shared Build and Parse go by. The same
// holds for ContentEncodingHeader.
class AcceptEncodingHeader : public EncodingListHeader {
public:
    AcceptEncodingHeader() = default;
    explicit AcceptEncodingHeader(RStore* store) : EncodingListHeader(store, ACCEPT_ENCODING) {}
};

class ContentEncodingHeader : public EncodingListHeader {
public:
    ContentEncodingHeader() = default;
    explicit ContentEncodingHeader(RStore* store) : EncodingListHeader(store, CONTENT_ENCODING) {}
};

// One language with its q value and any further parameters.
class AcceptLanguageHeader : public Header, public Parameters {
public:
    AcceptLanguageHeader() = default;
    explicit AcceptLanguageHeader(RStore* store) : Header(store, ACCEPT_LANGUAGE), Parameters(2) {}

    string8 getAcceptLanguage() const { return mLanguage; }
    // A null text leaves the old language in place, as SetHeader ignores it. On a header made
    // without a store the text is not kept.
    void setAcceptLanguage(const char* text) { SetHeader(mLanguage, text); }
    float getQValue() const { return mQValue; }
    void setQValue(float q) { mQValue = q; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // The parameters and the language text are visited; the q value is a plain float and needs
        // no visit.
        v(static_cast<Parameters&>(*this));
        v(mLanguage);
    }

private:
    rstring mLanguage;
    float mQValue = -1;
};

// One language tag. It has no Parameters base, so Parse stops after the tag.
class ContentLanguageHeader : public Header {
public:
    ContentLanguageHeader() = default;
    explicit ContentLanguageHeader(RStore* store) : Header(store, CONTENT_LANGUAGE) {}

    string8 getPrimaryTag() const { return mPrimaryTag; }
    void setPrimaryTag(const char* text) { SetHeader(mPrimaryTag, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mPrimaryTag);
    }

private:
    rstring mPrimaryTag;
};

// How a body is to be used, with the handling parameter held apart from the other parameters.
class ContentDispositionHeader : public Header, public Parameters {
public:
    // The handling written from the other-handling text.
    static constexpr int32_t kOtherHandling = 3;

    ContentDispositionHeader() = default;
    explicit ContentDispositionHeader(RStore* store) : Header(store, CONTENT_DISPOSITION), Parameters(2) {}

    Disposition getDisposition() const { return mDisposition; }
    void setDisposition(Disposition disposition) { mDisposition = disposition; }
    int32_t getHandling() const { return mHandling; }
    // For kOtherHandling, setOther must supply the text too, or Build writes no handling.
    void setHandling(int32_t handling) { mHandling = handling; }
    string8 getOther() const { return mOther; }
    void setOther(const char* text) { SetHeader(mOther, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mOther);
    }

private:
    Disposition mDisposition;
    // An integer rather than the enumeration, as it holds either a Handling::Type value or
    // kOtherHandling.
    int32_t mHandling = Handling::NONE;
    rstring mOther;
};

}}} // namespace com::qelto::sip
