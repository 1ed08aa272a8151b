// The torture messages of RFC 4475, read in place from the shared fixture
// folder (see SipFixtures.h). Every message goes through the parser in a
// child process, from a heap buffer of exactly its size, so that a crash, a
// hang or a read past the end (AddressSanitizer) fails that message alone.
// The verdict table below is what the stack must do with each message; a row
// whose verdict departs from the RFC's expectation says why.
#include "sip/testing/SipFixtures.h"
#include "sip/testing/SipParseAdapter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace com { namespace qelto { namespace sip {
namespace {

// The RFC's groups and what each expects of a receiver.
enum class Group {
    kValid,       // well formed: parse
    kInvalid,     // refuse, or tolerate where the RFC allows it
    kTransaction, // parse; the transaction layer's business
    kApplication, // parse; the answer is the application's business
    kBackward,    // an RFC 2543 message: parse
};

enum class Verdict {
    kParses,  // parses, builds, and the built text parses again
    kRefused, // the parse fails
};

struct TortureCase {
    const char* file;
    Group group;
    Verdict verdict;
    const char* why; // set where the verdict departs from the RFC's expectation
};

// One row per message, with the stack's verdict. An invalid message that is
// tolerated, and a valid one that is refused, says why.
const TortureCase kCases[] = {
    {"wsinv", Group::kValid, Verdict::kParses, nullptr},
    {"intmeth", Group::kValid, Verdict::kRefused,
     "a method outside the stack's Method table fails the request line; extension methods are not read"},
    {"esc01", Group::kValid, Verdict::kParses, nullptr},
    {"escnull", Group::kValid, Verdict::kParses, nullptr},
    {"esc02", Group::kValid, Verdict::kRefused,
     "\"RE%47IST%45R\" is an unknown method (escapes are not decoded in a method), and unknown methods "
     "fail the request line"},
    {"lwsdisp", Group::kValid, Verdict::kParses, nullptr},
    {"longreq", Group::kValid, Verdict::kRefused,
     "a header name or parameter name is hashed in a buffer of 53 characters; the 88-character header "
     "name and the longer URI parameter name fail"},
    {"dblreq", Group::kValid, Verdict::kParses, nullptr},
    {"semiuri", Group::kValid, Verdict::kParses, nullptr},
    {"transports", Group::kValid, Verdict::kParses, nullptr},
    {"mpart01", Group::kValid, Verdict::kParses, nullptr},
    {"unreason", Group::kValid, Verdict::kParses, nullptr},
    {"noreason", Group::kValid, Verdict::kParses, nullptr},

    {"badinv01", Group::kInvalid, Verdict::kRefused, nullptr},
    {"clerr", Group::kInvalid, Verdict::kRefused, nullptr},
    {"ncl", Group::kInvalid, Verdict::kRefused, nullptr}, // a negative Content-Length never reaches a body
    {"scalar02", Group::kInvalid, Verdict::kRefused, nullptr},
    {"scalarlg", Group::kInvalid, Verdict::kRefused, nullptr},
    {"quotbal", Group::kInvalid, Verdict::kRefused, nullptr},
    {"ltgtruri", Group::kInvalid, Verdict::kRefused, nullptr},
    {"lwsruri", Group::kInvalid, Verdict::kParses,
     "white space after a ';' of a URI parameter is skipped; the URI is written back without it"},
    {"lwsstart", Group::kInvalid, Verdict::kParses,
     "runs of white space between the request line's elements are read as one separator and written as one space"},
    {"trws", Group::kInvalid, Verdict::kParses,
     "white space before the request line's CRLF is skipped"},
    {"escruri", Group::kInvalid, Verdict::kParses,
     "the header part of a Request-URI is kept as text and written back; refusing such a request is the "
     "transaction user's choice"},
    {"baddate", Group::kInvalid, Verdict::kParses,
     "the Date header is kept as text and not interpreted, so a non-GMT zone is not noticed"},
    {"regbadct", Group::kInvalid, Verdict::kRefused, nullptr},
    {"badaspec", Group::kInvalid, Verdict::kParses,
     "white space around the URI inside the angle brackets is skipped; the address is unambiguous and "
     "written back without it"},
    {"baddn", Group::kInvalid, Verdict::kRefused, nullptr},
    {"badvers", Group::kInvalid, Verdict::kRefused, nullptr},
    {"mismatch01", Group::kInvalid, Verdict::kParses,
     "a CSeq method that differs from the request method is well formed; matching them is the transaction "
     "layer's business"},
    {"mismatch02", Group::kInvalid, Verdict::kRefused, nullptr},
    {"bigcode", Group::kInvalid, Verdict::kRefused, nullptr},

    {"badbranch", Group::kTransaction, Verdict::kParses, nullptr},

    {"insuf", Group::kApplication, Verdict::kParses, nullptr},
    {"unkscm", Group::kApplication, Verdict::kParses, nullptr},
    {"novelsc", Group::kApplication, Verdict::kRefused,
     "a Request-URI of a scheme other than sip, sips and tel needs a host; \"soap.beep://...\" has none, "
     "so the request line fails"},
    {"unksm2", Group::kApplication, Verdict::kRefused,
     "the Contact URI <name:John_Smith> has a scheme that needs a host, and \"John_Smith\" is not one"},
    {"bext01", Group::kApplication, Verdict::kParses, nullptr},
    {"invut", Group::kApplication, Verdict::kParses, nullptr},
    {"regaut01", Group::kApplication, Verdict::kParses, nullptr},
    {"multi01", Group::kApplication, Verdict::kParses, nullptr},
    {"mcl01", Group::kApplication, Verdict::kRefused,
     "conflicting Content-Length values cannot frame the body: the last one differs from the datagram's "
     "bytes and the message is refused (the RFC asks for an error or a discard)"},
    {"bcast", Group::kApplication, Verdict::kParses, nullptr},
    {"zeromf", Group::kApplication, Verdict::kParses, nullptr},
    {"cparam01", Group::kApplication, Verdict::kParses, nullptr},
    {"cparam02", Group::kApplication, Verdict::kParses, nullptr},
    {"regescrt", Group::kApplication, Verdict::kParses, nullptr},
    {"sdp01", Group::kApplication, Verdict::kParses, nullptr},

    {"inv2543", Group::kBackward, Verdict::kParses, nullptr},
};

bool FollowsTheRfc(const TortureCase& c)
{
    if (c.group == Group::kInvalid)
        return c.verdict != Verdict::kParses;
    return c.verdict == Verdict::kParses;
}

// What the child found; any other exit (a signal, a sanitizer's exit code)
// is a fault.
enum Outcome { kRefusedExit = 10, kRebuiltExit = 11, kNotBuiltExit = 12, kBuiltDoesNotParseExit = 13 };

// Parses the bytes from a buffer of exactly their size, then builds the
// message and parses the built text again.
int ParseInChild(const std::string& bytes)
{
    alarm(20); // a hang ends the child with SIGALRM
    const std::unique_ptr<char[]> exact(new char[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    if (!ParseSipMessage(exact.get(), bytes.size(), false))
        return kRefusedExit;
    const std::string built = BuildSipMessage(exact.get(), bytes.size(), false);
    if (built.empty())
        return kNotBuiltExit;
    const std::unique_ptr<char[]> again(new char[built.size()]);
    std::memcpy(again.get(), built.data(), built.size());
    return ParseSipMessage(again.get(), built.size(), false) ? kRebuiltExit : kBuiltDoesNotParseExit;
}

std::string Describe(int status)
{
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) +
               (WTERMSIG(status) == SIGALRM ? " (hung)" : "");
    switch (WEXITSTATUS(status)) {
    case kRefusedExit: return "refused";
    case kRebuiltExit: return "parsed";
    case kNotBuiltExit: return "parsed but not built";
    case kBuiltDoesNotParseExit: return "parsed, but its built text does not parse";
    default: return "exit code " + std::to_string(WEXITSTATUS(status)) + " (see the sanitizer's report)";
    }
}

bool Meets(Verdict verdict, int status)
{
    if (!WIFEXITED(status))
        return false;
    const int code = WEXITSTATUS(status);
    switch (verdict) {
    case Verdict::kParses: return code == kRebuiltExit;
    case Verdict::kRefused: return code == kRefusedExit;
    }
    return false;
}

#define SKIP_WITHOUT_TORTURE_DIR()                                                                                     \
    if (SipTortureDir().empty())                                                                                       \
    GTEST_SKIP() << "SIP torture messages not found: set QELTO_SIP_TORTURE_DIR or provide "                            \
                    "shared/fixtures/sip-torture beside the repository"

TEST(SipTorture, TableNamesEveryMessageOnceWithReasons) {
    SKIP_WITHOUT_TORTURE_DIR();
    std::set<std::string> inTable;
    for (const TortureCase& c : kCases) {
        EXPECT_TRUE(inTable.insert(c.file).second) << c.file << " has two rows";
        EXPECT_TRUE(FollowsTheRfc(c) || (c.why != nullptr && *c.why != '\0'))
            << c.file << " departs from the RFC without a reason";
    }
    std::set<std::string> inFolder;
    for (const SipFixtureFile& file : ReadSipFixtures(SipTortureDir(), ".dat"))
        inFolder.insert(file.name);
    EXPECT_EQ(inTable, inFolder);
}

TEST(SipTorture, EachMessageMeetsItsVerdict) {
    SKIP_WITHOUT_TORTURE_DIR();
    std::map<std::string, std::string> messages;
    for (SipFixtureFile& file : ReadSipFixtures(SipTortureDir(), ".dat"))
        messages[file.name] = std::move(file.bytes);
    for (const TortureCase& c : kCases) {
        const auto message = messages.find(c.file);
        if (message == messages.end())
            continue; // reported by the table test
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(ParseInChild(message->second));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(Meets(c.verdict, status)) << c.file << ": " << Describe(status);
    }
}

} // namespace
}}} // namespace com::qelto::sip
