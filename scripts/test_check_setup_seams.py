"""Tests of check-setup-seams.py on a small tree made by the test."""
import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_setup_seams", os.path.join(os.path.dirname(__file__), "check-setup-seams.py"))
check_setup_seams = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_setup_seams)

HEADER = "ClientPlatform/app/low/Low.h"
CLASS = """\
#pragma once
class CLow {
public:
%s
};
"""
SETTER = "    void SetStoreManager(IStore* store) { m_store = store; }"
STATIC = "    static void SetStoreManager(IStore* store);"
SEAM = "    // Test seam: the process-wide store unless set; low_tests give their own.\n"


class CheckSetupSeamsTest(unittest.TestCase):
    def offences(self, files):
        top = tempfile.mkdtemp()
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return check_setup_seams.check(top)[0]

    def test_cases(self):
        test_call = {"ClientPlatform/app/low/tests/LowTest.cpp": "void T() { low.SetStoreManager(&s); }\n"}
        cases = [
            ("called by product code", SETTER,
             {"agent/main/Main.cpp": "void Start(CLow& low) { low.SetStoreManager(&store); }\n"}, 0),
            ("called through a pointer, split over lines", SETTER,
             {"agent/main/Main.cpp": "void Start() {\n    low\n        ->SetStoreManager(\n  &store);\n}\n"}, 0),
            ("its address taken", SETTER,
             {"agent/main/Main.cpp": "auto f = std::bind(&CLow::SetStoreManager, &low, _1);\n"}, 0),
            ("only a test calls it", SETTER, test_call, 1),
            ("only a benchmark and a fuzz target call it", SETTER,
             {"ClientPlatform/app/low/bench/B.cpp": "void B() { low.SetStoreManager(&s); }\n",
              "ClientPlatform/app/low/fuzz/F.cpp": "void F() { low.SetStoreManager(&s); }\n"}, 1),
            ("named in a comment and a string only", SETTER,
             {"agent/main/Main.cpp": "// call SetStoreManager(x) first\nconst char* t = \"SetStoreManager(\";\n"}, 1),
            ("its definition is no call", "    void SetStoreManager(IStore* store);",
             {"ClientPlatform/app/low/Low.cpp": "void CLow::SetStoreManager(IStore* store)\n{\n}\n"
                                                "void\nCLow::SetStoreManager(IStore* store)\n{\n}\n"}, 1),
            ("a seam naming its tests", SEAM + SETTER, test_call, 0),
            ("a seam naming no tests", "    // Test seam: the process-wide store unless set.\n" + SETTER,
             test_call, 1),
            ("a seam comment over a group of declarations",
             SEAM + "    void SetOtherManager(IStore* store);\n" + SETTER, test_call, 0),
            ("a blank line ends the group",
             SEAM + "    void SetOtherManager(IStore* store);\n\n" + SETTER, test_call, 1),
            ("no set-up name", "    void SetColour(int colour);", {}, 0),
            ("static, called qualified", STATIC,
             {"agent/main/Main.cpp": "void Start() { CLow::SetStoreManager(&store); }\n"}, 0),
            ("static, called from its own class", STATIC,
             {"ClientPlatform/app/low/Low.cpp": "void CLow::Reset()\n{\n    SetStoreManager(nullptr);\n}\n"}, 0),
            ("static, only a namesake of another class called", STATIC,
             {"agent/main/Main.cpp": "void Start() { timers.SetStoreManager(&store); }\n"}, 1),
        ]
        for name, members, files, expected in cases:
            with self.subTest(name):
                files = dict(files)
                files[HEADER] = CLASS % members
                offences = self.offences(files)
                self.assertEqual(len(offences), expected, offences)

    def test_setters_of_objects_callbacks_programs_and_files(self):
        only_tests = {"ClientPlatform/app/low/tests/LowTest.cpp": "void T() { low.Set(1); }\n"}
        cases = [
            ("a sender", "    void SetFacilitySender(Sender sender);", 1),
            ("a chooser, free", "    friend void SetFileChooser(FileChooser chooser);", 1),
            ("a clock", "    void setClock(std::function<qint64()> elapsedMs);", 1),
            ("a probe", "    void SetRegistrationProbe(std::function<bool()> probe);", 1),
            ("a completion", "    void SetCompletion(std::function<bool()> completion);", 1),
            ("extensions", "    void SetExtensions(const CEndpointExtensions& extensions);", 1),
            ("an object's state", "    void SetAudioState(std::shared_ptr<IAudioState> audio);", 1),
            ("sessions", "    void SetFeatureSessions(IFeatureSessions* sessions);", 1),
            ("parts handed over", "    void UseParts(IWebEngineParts* parts);", 1),
            ("a program", "    void setExporterProgram(const QString& program);", 1),
            ("a file", "    void SetTrustedCAFile(const Utils::CStringW& file);", 1),
            ("a number", "    void SetAgentLoginState(int32_t state);", 0),
            ("truth values", "    void SetVideo(bool on, const bool secure = false);", 0),
            ("a duration", "    void SetWaitStep(std::chrono::milliseconds step);", 0),
            ("a C string", "    void setTarget(const char* text);", 0),
            ("an unnamed object", "    void SetClock(Clock);", 1),
        ]
        for name, member, expected in cases:
            with self.subTest(name):
                files = dict(only_tests)
                files[HEADER] = CLASS % member
                offences = self.offences(files)
                self.assertEqual(len(offences), expected, offences)

    def test_kinds_of_parameter(self):
        """A setter of any name is one by what its parameter hands over."""
        only_tests = {"ClientPlatform/app/low/tests/LowTest.cpp": "void T() { low.Set(1); }\n"}
        alias = "using PauseFn = std::function<void(unsigned)>;\n"
        cases = [
            ("an object by pointer", "", "    void SetPeer(CPeer* peer);", 1),
            ("an object by reference", "", "    void SetTimings(const STimings& timings);", 1),
            ("an interface", "", "    void setTransport(ITransport* transport);", 1),
            ("an object held shared", "", "    void SetRelay(std::shared_ptr<CRelay> relay);", 1),
            ("a callback", "", "    void SetPause(std::function<void(unsigned ms)> pause);", 1),
            ("a callback through an alias", alias, "    void SetPause(PauseFn pause);", 1),
            ("a function pointer", "", "    void SetNotify(void (*notify)(int));", 1),
            ("a file", "", "    void SetLog(const QString& logFile);", 1),
            ("a folder", "", "    void SetCache(const Utils::CStringW& cacheDir);", 1),
            ("a text", "", "    void SetTitle(const QString& title);", 0),
            ("a value type by value", "", "    void setPhase(Phase phase);", 0),
            ("bytes and their count", "", "    bool SetSessionId(const uint8_t* bytes, size_t length);", 0),
            ("nothing", "", "    void setProxy();", 0),
            ("a kept interface", "", "    // Interface kept: an embedding program sets it.\n    void SetPeer(CPeer* peer);", 0),
            ("a seam without its tests", "", "    // Test seam: none unless set.\n    void SetPeer(CPeer* peer);", 1),
        ]
        for name, before, member, expected in cases:
            with self.subTest(name):
                files = dict(only_tests)
                files[HEADER] = before + CLASS % member
                offences = self.offences(files)
                self.assertEqual(len(offences), expected, offences)

    def test_kind_tells_an_interface_from_an_object(self):
        """--list names the kind: an I-named class or one whose name ends in
        Interface is an interface; any other class is an object."""
        cases = [
            ("ITransport* transport", "interface"),
            ("std::shared_ptr<IAudioState> audio", "interface"),
            ("CSessionInterface* session", "interface"),
            ("const SignalInterface& signal", "interface"),
            ("CPeer* peer", "object"),
            ("Item* item", "object"),
            ("CInterfaceList* list", "object"),
        ]
        for parameter, expected in cases:
            with self.subTest(parameter):
                self.assertEqual(check_setup_seams.kind(parameter, set()), expected)

    def test_nested_commas_stay_in_their_parameter(self):
        code = "void SetLimits(std::map<int, int> limits, std::function<void(int, bool)> done, int n)"
        found = check_setup_seams.parameters(code, code.index("("))
        self.assertEqual([text.strip() for text in found],
                         ["std::map<int, int> limits", "std::function<void(int, bool)> done", "int n"])

    def test_offence_names_the_declaration(self):
        offences = self.offences({HEADER: CLASS % SETTER})
        self.assertEqual(len(offences), 1)
        self.assertTrue(offences[0].startswith(HEADER + ":4: SetStoreManager: "), offences[0])


if __name__ == "__main__":
    unittest.main()
