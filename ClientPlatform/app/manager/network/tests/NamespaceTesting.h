#pragma once
// Runs a test body in a forked child inside a new network namespace (and a
// new host-name namespace), where the test sets up the interfaces it needs
// with `ip`. Nothing the body sends leaves the namespace. The child's answer
// comes back as text; a child that does not answer within the bound is
// killed, so a regression fails instead of hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nstest {

struct SResult {
    bool ran = false;          // the body ran; else `text` says why not
    std::string text;          // the body's answer
};

// Why namespaces cannot be used here, or empty when they can.
inline std::string Unavailable()
{
    if (geteuid() != 0)
        return "needs root";
    if (access("/usr/sbin/ip", X_OK) != 0 && access("/sbin/ip", X_OK) != 0)
        return "needs the ip command";
    return std::string();
}

inline SResult RunInNamespace(const std::vector<std::string>& setup, const std::function<std::string()>& body,
                              std::chrono::seconds bound = std::chrono::seconds(30))
{
    SResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        result.text = "pipe failed";
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto answer = [&](const std::string& text) {
            (void)!write(fds[1], text.data(), text.size());
            _exit(0);
        };
        if (unshare(CLONE_NEWNET | CLONE_NEWUTS) != 0)
            answer("SKIP unshare failed");
        if (std::system("ip link set lo up") != 0)
            answer("SKIP ip link set lo up failed");
        for (const std::string& command : setup) {
            if (std::system((command + " 2>/dev/null").c_str()) != 0)
                answer("SKIP " + command + " failed");
        }
        answer("RAN " + body());
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        result.text = "fork failed";
        return result;
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
            kill(child, SIGKILL);
            text = "TIMEOUT";
            break;
        }
        char buffer[512];
        const ssize_t count = read(fds[0], buffer, sizeof(buffer));
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    if (text.rfind("RAN ", 0) == 0) {
        result.ran = true;
        result.text = text.substr(4);
    } else {
        result.text = text;
    }
    return result;
}

} // namespace nstest

// Skips the test when namespaces cannot be used, or when the namespace's set-up failed.
#define NSTEST_REQUIRE_NAMESPACES()                                  \
    do {                                                             \
        const std::string why = nstest::Unavailable();               \
        if (!why.empty())                                            \
            GTEST_SKIP() << why;                                     \
    } while (0)

#define NSTEST_EXPECT_RAN(result)                                    \
    do {                                                             \
        if (!(result).ran && (result).text.rfind("SKIP", 0) == 0)    \
            GTEST_SKIP() << (result).text;                           \
        ASSERT_TRUE((result).ran) << (result).text;                  \
    } while (0)
