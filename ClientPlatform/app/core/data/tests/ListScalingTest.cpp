// Reading a long list costs time in proportion to its length: a list ten
// times longer takes about ten times as long, not a hundred. The time taken
// is the process's own processor time, which other programs on a busy
// machine do not add to as they do to the clock's. The run sits in a child
// process with an alarm, so that a quadratic regression fails the test
// instead of hanging it.
#include "core/data/LineAppearance.h"
#include "core/data/ScreenRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// A whole-run guard, far above what the linear read needs even under the
// sanitizers; only a read that is far worse than linear reaches it.
constexpr unsigned kGuardSeconds = 240;
constexpr double kMaxRatio = 30.0;  // for ten times the items; linear gives ~10, quadratic ~100

std::wstring MenuDocument(int items)
{
    std::wstring text = L"<ScreenMenu><key>k</key>";
    for (int i = 0; i < items; ++i)
        text += L"<menuItem><icon>1</icon><action>" + std::to_wstring(i) + L"</action></menuItem>";
    return text + L"</ScreenMenu>";
}

std::wstring FeatureDocument(int items)
{
    std::wstring text = L"<LineAppearance><availableFeatures>";
    for (int i = 0; i < items; ++i)
        text += L"<feature>f" + std::to_wstring(i) + L"</feature>";
    return text + L"</availableFeatures></LineAppearance>";
}

// Validating read of a screen menu; true when every item arrived.
bool ReadMenu(const Utils::CStringW& document, int items)
{
    CScreenMenu menu;
    Utils::CSerializationError error;
    return menu.Deserialize(document, error) && menu.menuItems.GetCount() == static_cast<unsigned>(items) &&
           menu.menuItems.GetAt(items - 1)->action == items - 1;
}

bool ReadFeatures(const Utils::CStringW& document, int items)
{
    CLineAppearance line;
    return line.Deserialize(document) && line.availableFeatures.GetCount() == static_cast<unsigned>(items);
}

struct SListCase {
    const char* name;
    std::function<std::wstring(int)> document;
    std::function<bool(const Utils::CStringW&, int)> read;
};

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of three reads, in processor seconds; negative when a read went wrong.
double BestReadTime(const SListCase& c, int items)
{
    const Utils::CStringW document(c.document(items).c_str());
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = ProcessorSeconds();
        if (!c.read(document, items))
            return -1;
        best = std::min(best, ProcessorSeconds() - start);
    }
    return best;
}

// In the child: exit code 0 when the ratio holds, 1 when it does not, 2
// when a read went wrong.
[[noreturn]] void MeasureInChild(const SListCase& c)
{
    alarm(kGuardSeconds);
    const double small = BestReadTime(c, 10000);
    const double large = BestReadTime(c, 100000);
    if (small < 0 || large < 0)
        _exit(2);
    const double ratio = large / std::max(small, 1e-6);
    fprintf(stderr, "%s: 10000 items %.4f s, 100000 items %.4f s, ratio %.1f\n", c.name, small, large, ratio);
    _exit(ratio < kMaxRatio ? 0 : 1);
}

} // namespace

TEST(ListScaling, ReadingTenTimesTheItemsTakesAboutTenTimesAsLong)
{
    const SListCase cases[] = {
        {"validated record list", MenuDocument, ReadMenu},
        {"text list", FeatureDocument, ReadFeatures},
    };
    for (const SListCase& c : cases) {
        SCOPED_TRACE(c.name);
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            MeasureInChild(c);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) {
            ADD_FAILURE() << (WTERMSIG(status) == SIGALRM ? "the reads did not finish in time" : "the reads crashed");
            continue;
        }
        EXPECT_NE(WEXITSTATUS(status), 2) << "a read lost items";
        EXPECT_NE(WEXITSTATUS(status), 1) << "ten times the items took more than " << kMaxRatio << " times as long";
    }
}
