#pragma once
// A test program's step that must run before the kit's main creates the
// QApplication (e.g. declaring URL schemes to the web engine). Set it from a
// static initialiser of the program:
//   const bool g_registered = QeltoTest::RunBeforeApplication(&Step);

namespace QeltoTest {

using BeforeApplicationStep = void (*)();

// Keeps the step (one per program; a later call replaces it); true.
bool RunBeforeApplication(BeforeApplicationStep step);

} // namespace QeltoTest
