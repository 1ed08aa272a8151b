"""Tests of check-staged-install.py with a stand-in for cmake --install."""
import contextlib
import importlib.util
import io
import os
import stat
import tempfile
import unittest
from unittest import mock

_spec = importlib.util.spec_from_file_location(
    "check_staged_install", os.path.join(os.path.dirname(__file__), "check-staged-install.py"))
check_staged_install = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_staged_install)

# Installs the files named by the environment's INSTALLED (separated by
# ":") below the prefix, or fails when it is "fail".
FAKE_CMAKE = """\
#!/usr/bin/env python3
import os, sys
prefix = sys.argv[sys.argv.index("--prefix") + 1]
installed = os.environ["INSTALLED"]
if installed == "fail":
    print("file INSTALL cannot find bin/qelto-agent")
    sys.exit(1)
for path in installed.split(":"):
    os.makedirs(os.path.dirname(os.path.join(prefix, path)), exist_ok=True)
    open(os.path.join(prefix, path), "w").close()
"""


class CheckStagedInstallTest(unittest.TestCase):
    def setUp(self):
        top = tempfile.TemporaryDirectory()
        self.addCleanup(top.cleanup)
        self.top = top.name
        self.cmake = os.path.join(self.top, "cmake")
        with open(self.cmake, "w", encoding="utf-8") as f:
            f.write(FAKE_CMAKE)
        os.chmod(self.cmake, os.stat(self.cmake).st_mode | stat.S_IXUSR)

    # The check over a build folder of its own whose stage holds `staged`;
    # its exit code, the lines it printed and the build folder.
    def run_check(self, installed, staged):
        build = tempfile.mkdtemp(dir=self.top)
        for path in staged:
            os.makedirs(os.path.dirname(os.path.join(build, "stage", path)), exist_ok=True)
            open(os.path.join(build, "stage", path), "w").close()
        out = io.StringIO()
        with mock.patch.dict(os.environ, {"INSTALLED": ":".join(installed)}), contextlib.redirect_stdout(out):
            code = check_staged_install.main(["--build", build, "--cmake", self.cmake])
        return code, out.getvalue().splitlines(), build

    def test_cases(self):
        cases = [
            ("all staged, the stage holding more", ["bin/qelto-agent", "BrowserPlugin/highlight.css"],
             ["bin/qelto-agent", "bin/CrashReporter", "BrowserPlugin/highlight.css"], []),
            ("a file not staged", ["bin/qelto-agent", "BrowserPlugin/highlight.css"], ["bin/qelto-agent"],
             ["BrowserPlugin/highlight.css: not staged"]),
            ("a file staged at another place", ["lib/qelto/qelto-webengine.so", "share/a.wav"],
             ["share/a.wav", "lib/qelto-webengine.so"],
             ["lib/qelto/qelto-webengine.so: staged as lib/qelto-webengine.so"]),
        ]
        for name, installed, staged, offences in cases:
            with self.subTest(name):
                code, lines, build = self.run_check(installed, staged)
                self.assertEqual(lines, offences)
                self.assertEqual(code, 1 if offences else 0)
                self.assertEqual(os.listdir(build), ["stage"], "the installation is removed")

    def test_a_failed_install_fails_with_its_output(self):
        with self.assertRaises(SystemExit) as raised:
            self.run_check(["fail"], ["bin/qelto-agent"])
        self.assertIn("file INSTALL cannot find bin/qelto-agent", str(raised.exception))

    def test_no_stage(self):
        with self.assertRaises(SystemExit):
            check_staged_install.main(["--build", tempfile.mkdtemp(dir=self.top), "--cmake", self.cmake])


if __name__ == "__main__":
    unittest.main()
