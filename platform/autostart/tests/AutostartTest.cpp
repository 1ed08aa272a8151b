#include "autostart/Autostart.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Autostart, EnableWritesTheEntryAndDisableRemovesIt)
{
    TempDir config;
    ScopedEnv env("XDG_CONFIG_HOME", config.Path().c_str());
    const std::string program = "/opt/qelto agent/bin/agent";
    const std::string entry = config.Path() + "/autostart/qelto-agent.desktop";
    ASSERT_EQ(Autostart::EntryPath(), entry);

    EXPECT_FALSE(Autostart::IsEnabled(program));
    ASSERT_TRUE(Autostart::Enable(program));
    EXPECT_TRUE(Autostart::IsEnabled(program));
    EXPECT_FALSE(Autostart::IsEnabled("/opt/other/agent"));
    const std::string text = Read(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/qelto agent/bin/agent\"\n"), std::string::npos) << text;

    ASSERT_TRUE(Autostart::Disable());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(Autostart::IsEnabled(program));
    EXPECT_TRUE(Autostart::Disable()) << "removing a missing entry is no failure";
}

TEST(Autostart, ReservedCharactersAreEscapedAndUnusablePathsRefused)
{
    TempDir config;
    ScopedEnv env("XDG_CONFIG_HOME", config.Path().c_str());
    ASSERT_TRUE(Autostart::Enable("/opt/a$b\"c/agent"));
    EXPECT_NE(Read(Autostart::EntryPath()).find("Exec=\"/opt/a\\\\$b\\\\\"c/agent\"\n"), std::string::npos)
        << Read(Autostart::EntryPath());
    EXPECT_TRUE(Autostart::IsEnabled("/opt/a$b\"c/agent"));

    for (const char* bad : {"", "bin/agent", "/opt/agent\nExec=/bin/sh"}) {
        EXPECT_FALSE(Autostart::Enable(bad)) << bad;
        EXPECT_TRUE(Autostart::IsEnabled("/opt/a$b\"c/agent")) << "the entry is untouched";
    }
}

} // namespace
