/*
 * Checks which log lines reach the hook, and in what form. Log and LogMDebug are globals, so the
 * fixture saves them, points them at captureLine and its own debug word, and restores them
 * afterwards. Lines that pass the filter collect in gLines, which the tests read back by index in
 * order of arrival.
 */
#include "sip/core/SipLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

struct Line {
    LOG_LEVEL level;
    std::string where;
    std::string what;
};

// Global because Log is a plain function pointer and captureLine has no object to reach; SetUp
// empties it between tests.
std::vector<Line> gLines;

void captureLine(LOG_LEVEL level, const char* where, const char* what) { gLines.push_back({level, where, what}); }

class SipLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLines.clear();
        savedLog = Log;
        savedDebug = LogMDebug;
        Log = &captureLine;
        LogMDebug = &debugWord;
    }
    // Has to run before the fixture is destroyed, since LogMDebug points at its debugWord member.
    void TearDown() override {
        Log = savedLog;
        LogMDebug = savedDebug;
    }

    LogFunction savedLog = nullptr;
    uint32_t* savedDebug = nullptr;
    uint32_t debugWord = 0;
};

TEST_F(SipLogTest, SuppressedLevelsNeitherFormatNorCallTheHook) {
    debugWord = 0;
    // Formatting this would read through a wild pointer.
    const char* wild = reinterpret_cast<const char*>(static_cast<uintptr_t>(1));
    logFormat(LOG_LEVEL_DEBUG, "here", "%s", wild);
    EXPECT_TRUE(gLines.empty());
    logFormat(LOG_LEVEL_WARNING, "here", "w");
    EXPECT_TRUE(gLines.empty());
    logFormat(LOG_LEVEL_ERROR, "here", "%d errors", 3);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(gLines[0].where, "here");
    EXPECT_EQ(gLines[0].what, "3 errors");

    // Debug output needs a bit common to the word and the mask. 0xF0 and 0x0F share none, so the
    // first line is dropped; the full mask lets the second through.
    debugWord = 0xF0;
    LogMMask = 0x0F;
    logMessage(LOG_LEVEL_DEBUG, "masked", "off");
    EXPECT_EQ(gLines.size(), 1u);
    LogMMask = 0xFFFFFFFFu;
    logMessage(LOG_LEVEL_DEBUG, "unmasked", "on");
    EXPECT_EQ(gLines.size(), 2u);
    logMissing(LOG_LEVEL_ERROR, "a thing");
    ASSERT_EQ(gLines.size(), 3u);
    EXPECT_EQ(gLines[2].where, "Missing");
    EXPECT_EQ(gLines[2].what, "a thing");

    Log = nullptr;
    logFormat(LOG_LEVEL_ERROR, "silent", "x");
    EXPECT_EQ(gLines.size(), 3u);
}

TEST_F(SipLogTest, LongLinesAreCutTo1022Characters) {
    const std::string longText(3000, 'z');
    logFormat(LOG_LEVEL_ERROR, "here", "%s", longText.c_str());
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0].what, std::string(kMaxLogText, 'z'));
    // A text of exactly the limit passes uncut.
    logFormat(LOG_LEVEL_ERROR, "here", "%s", std::string(kMaxLogText, 'y').c_str());
    EXPECT_EQ(gLines[1].what.size(), static_cast<size_t>(kMaxLogText));
}

} // namespace
}}} // namespace com::qelto::sip
