// Which typed names may name a workspace file.
#include "agent/ui/managers/WorkspaceName.h"

#include <gtest/gtest.h>

namespace {

// Checks that IsAcceptableWorkspaceName refuses path parts, separators and control characters, but
// accepts odd names such as "...x".
TEST(WorkspaceNameTest, RefusesNamesThatAreNotOneFileName)
{
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/abs", "tab\there", "nl\n"})
        EXPECT_FALSE(IsAcceptableWorkspaceName(QString::fromUtf8(name))) << name;
    // Built from a QChar, because a C string in the list above would end at the null character.
    EXPECT_FALSE(IsAcceptableWorkspaceName(QString(QChar(0)) + "x"));
}

TEST(WorkspaceNameTest, AcceptsOtherNamesAsTyped)
{
    for (const char* name : {"Custom Workspace", " padded ", "...x", "a.b", "Ärger", "x.."})
        EXPECT_TRUE(IsAcceptableWorkspaceName(QString::fromUtf8(name))) << name;
}

} // namespace
