#pragma once
// A test program's step that must run before the kit's main creates the
// QApplication (e.g. declaring URL schemes to the web engine). Set it from a
// static initialiser of the program:
//   const bool g_registered = QeltoTest::RunBeforeApplication(&Step);
//
// A program whose tests run the program's own start-up function (which
// makes the QApplication itself) asks the main for none, also from a static
// initialiser:
//   const bool g_left = QeltoTest::LeaveApplicationToTests();
// Its other tests hold a TestApplication while they need one.

#include <memory>
#include <string>

class QApplication;

namespace QeltoTest {

using BeforeApplicationStep = void (*)();

// Keeps the step (one per program; a later call replaces it); true.
bool RunBeforeApplication(BeforeApplicationStep step);

// The main makes no QApplication; true.
bool LeaveApplicationToTests();

// A QApplication for a test's or a suite's scope, of the program's name
// and no further arguments; one at a time.
class TestApplication {
public:
    TestApplication();
    ~TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

private:
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_application;
};

} // namespace QeltoTest
