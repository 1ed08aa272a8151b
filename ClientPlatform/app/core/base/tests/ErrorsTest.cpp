#include "core/base/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Member {
    const char* name;
    std::function<void(const std::string&)> raise;
    const char* fallback;
};

// Each member of the family is caught as a weq_error and gives its own text
// when made without one.
TEST(Errors, EachMemberIsAWeqErrorWithItsOwnEmptyText)
{
    const Member members[] = {
        {"weq_error", [](const std::string& m) { throw weq_error(m); }, "General WEQ error."},
        {"config_error", [](const std::string& m) { throw config_error(m); }, "Configuration error."},
        {"control_error", [](const std::string& m) { throw control_error(m); }, "ControlLayer error."},
        {"upgrade_error", [](const std::string& m) { throw upgrade_error(m); }, "WEQ upgrade error."},
        {"brexnconfig_error", [](const std::string& m) { throw brexnconfig_error(m); },
         "Control manager configuration error."},
        {"logging_error", [](const std::string& m) { throw trc::logging_error(m); }, "Logging error."},
        {"audio_error", [](const std::string& m) { throw WEQMedia::audio_error(m); }, "Audio error."},
        {"srtp_error", [](const std::string& m) { throw WEQMedia::srtp_error(m); }, "SRTP error."},
    };
    for (const Member& member : members) {
        for (const std::string& message : {std::string(), std::string("Cannot find x")}) {
            try {
                member.raise(message);
                ADD_FAILURE() << member.name << " was not thrown";
            } catch (const weq_error& error) {
                EXPECT_STREQ(error.what(), message.empty() ? member.fallback : message.c_str()) << member.name;
            }
        }
    }
}

TEST(Errors, SrtpErrorIsAnAudioErrorAndClientPlatformErrorStandsApart)
{
    EXPECT_THROW(throw srtp_error(), audio_error);
    const clientplatform_error error(23, "Session not found");
    EXPECT_STREQ(error.what(), "Client Platform error 23. Error message: Session not found");
    EXPECT_EQ(error.GetCode(), 23);
    EXPECT_EQ(dynamic_cast<const weq_error*>(static_cast<const std::exception*>(&error)), nullptr);
}

} // namespace
