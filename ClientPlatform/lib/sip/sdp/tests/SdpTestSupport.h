#pragma once
// Helpers of the SDP tests: an arena per test, texts of built lines, and
// whether a log line mentions a text.
#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace com { namespace qelto { namespace sip {

inline std::string str(const string8& text) { return text.isNull() ? std::string() : std::string(text.getText()); }

// What `build` writes into a growable builder.
template <class F>
std::string builtText(F&& build) {
    return writeText(std::forward<F>(build));
}

// Records every log line, in debug mode, while it lives.
class SdpLog : public LogCapture {
public:
    // A line whose text is exactly `what`.
    bool has(const std::string& what) const {
        for (const Line& line : all()) {
            if (line.what == what)
                return true;
        }
        return false;
    }
    size_t errorCount() const {
        size_t n = 0;
        for (const Line& line : all())
            n += line.level == LOG_LEVEL_ERROR;
        return n;
    }
};

class SdpStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = RStoreBase::Create(256); }
    void TearDown() override { store->Free(); }
    RStoreBase* store = nullptr;
};

}}} // namespace com::qelto::sip
