"""Tests of check-layers.py on a small tree made by the test."""
import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(os.path.dirname(__file__), "check-layers.py"))
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

LAYERS = """\
low   ClientPlatform/app/low
high  ClientPlatform/app/high
help  ClientPlatform/app/help  tests-only
"""


class CheckLayersTest(unittest.TestCase):
    def tree(self, files):
        top = tempfile.mkdtemp()
        files = dict(files)
        files["cmake/layers.txt"] = LAYERS
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        layers = check_layers.read_layers(os.path.join(top, "cmake/layers.txt"))
        return check_layers.check(top, layers)

    def test_cases(self):
        cases = [
            ("upper includes lower", {"ClientPlatform/app/high/H.cpp": '#include "low/L.h"\n'}, 0),
            ("lower includes upper", {"ClientPlatform/app/low/L.cpp": '#include "high/H.h"\n'}, 1),
            ("header beside the file", {"ClientPlatform/app/low/tests/T.cpp": '#include "Support.h"\n',
                                        "ClientPlatform/app/low/tests/Support.h": ""}, 0),
            ("test helper from a test", {"ClientPlatform/app/low/tests/T.cpp": '#include "help/TempDir.h"\n'}, 0),
            ("test helper from library code", {"ClientPlatform/app/low/L.cpp": '#include "help/TempDir.h"\n'}, 1),
            ("unknown header", {"ClientPlatform/app/low/L.cpp": '#include "nowhere/X.h"\n'}, 1),
            ("system header", {"ClientPlatform/app/low/L.cpp": '#include <vector>\n'}, 0),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                files = dict(files)
                files.setdefault("ClientPlatform/app/low/L.h", "")
                files.setdefault("ClientPlatform/app/high/H.h", "")
                files.setdefault("ClientPlatform/app/help/TempDir.h", "")
                self.assertEqual(len(self.tree(files)), expected)

    def test_malformed_line(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("lonely\n")
        with self.assertRaises(SystemExit):
            check_layers.read_layers(f.name)


if __name__ == "__main__":
    unittest.main()
