import os
import tempfile
import unittest

import hidmodels
from tablerows import TableError

DEFS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "defs", "hidmodels.def")


def read(text):
    with tempfile.NamedTemporaryFile("w", suffix=".def", delete=False) as fh:
        fh.write(text)
    try:
        return hidmodels.read_table(fh.name)
    finally:
        os.unlink(fh.name)


class ReadTable(unittest.TestCase):
    def test_committed_table(self):
        models = hidmodels.read_table(DEFS)
        self.assertEqual(17, len(models))
        self.assertEqual(("Plantronics Blackwire 510", "plantronics"), models[0][:2])
        self.assertEqual(("Qelto HX30 Touch Controller", "own"), models[-1][:2])
        c510 = [m for m in models if m[0] == "Plantronics Blackwire C510 M"][0]
        self.assertEqual({"in": {}, "out": {}}, c510[2])

    def test_rows(self):
        models = read('"A b" jabra\n  in 1="0x2 0x1 0x0" 4="0x2 0x1 0x0"\n  out 8="0x3 0x1"\n')
        self.assertEqual([("A b", "jabra", {"in": {1: "0x2 0x1 0x0", 4: "0x2 0x1 0x0"}, "out": {8: "0x3 0x1"}})],
                         models)
        self.assertIn('{"A b", kJabraVendorId, {nullptr, "0x2 0x1 0x0", nullptr, nullptr, "0x2 0x1 0x0"',
                      hidmodels.emit(models))

    def test_bad_rows(self):
        for text in ('"A" sony\n', 'A jabra\n', '"A" jabra\n  in 9="0x1"\n', '"A" jabra\n  in 1="0x01"\n',
                     '"A" jabra\n  in 1="0x1  0x2"\n', '"A" jabra\n  in 1="0x1" 1="0x2"\n',
                     '"A" jabra\n"A" own\n', '  in 1="0x1"\n', '"A" jabra\n  both 1="0x1"\n', ''):
            with self.subTest(text=text):
                with self.assertRaises(TableError):
                    read(text)


if __name__ == "__main__":
    unittest.main()
