#pragma once
// The sipp scenarios of the session manager's loopback tests (tests/sipp).
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <string>
#include <utility>
#include <vector>

// A scenario of tests/sipp with its @FIELD@ placeholders filled. An empty
// field alone on its line takes the line with it: a blank line would end
// the message's headers.
inline std::string SippScenario(const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& fields = {})
{
    std::string xml =
        TestFiles::ReadFileText(TestTree::SourcePath("ClientPlatform/app/manager/session/tests/sipp/") + name);
    for (const auto& field : fields) {
        const std::string mark = "@" + field.first + "@";
        for (size_t at = xml.find(mark); at != std::string::npos; at = xml.find(mark, at + field.second.size())) {
            const bool aloneOnLine = field.second.empty() && at > 0 && xml[at - 1] == '\n' &&
                                     at + mark.size() < xml.size() && xml[at + mark.size()] == '\n';
            xml.replace(at, mark.size() + (aloneOnLine ? 1 : 0), field.second);
        }
    }
    return xml;
}
