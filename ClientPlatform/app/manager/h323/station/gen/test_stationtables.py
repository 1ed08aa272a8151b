import os
import tempfile
import unittest

import stationtables
from tablerows import TableError

DEFS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "defs")


def committed(name):
    return os.path.join(DEFS, name)


def read(reader, text):
    with tempfile.NamedTemporaryFile("w", suffix=".def", delete=False) as fh:
        fh.write(text)
    try:
        return reader(fh.name)
    finally:
        os.unlink(fh.name)


class CommittedTables(unittest.TestCase):
    def test_button_types(self):
        words = stationtables.read_button_types(committed("buttontypes.def"))
        self.assertEqual(207, len(words))
        self.assertEqual(("drop", "call-appr", "so-coach"), (words[1], words[6], words[359]))
        self.assertEqual(words[50], words[94])
        self.assertEqual(words[139], words[247])

    def test_features(self):
        rows = stationtables.read_features(committed("features.def"))
        self.assertEqual(26, len(rows))
        self.assertIn((94, 18, "Login", "Login"), rows)
        self.assertIn((27, 0, "AnswerbackFAC", "Answer Back"), rows)

    def test_set_types(self):
        rows = stationtables.read_set_types(committed("settypes.def"))
        self.assertEqual((135, "..1", 16930, 4096, 3, True, ""), [r for r in rows if r[0] == 135][0])
        self.assertEqual({"QD9611"}, {r[6] for r in rows if r[0] == 219})
        self.assertEqual(6, len([r for r in rows if r[0] == 6]))

    def test_fonts(self):
        fonts = stationtables.read_fonts(committed("displayfonts.def"))
        self.assertEqual((0x0393, 0x2588), (fonts["euro"][0], fonts["euro"][127]))
        self.assertEqual((0x0020, 0x3002, 0x309A, 0x00A5, 0xFFFF),
                         (fonts["kana"][0x20], fonts["kana"][0x21], fonts["kana"][0x5F], fonts["kana"][0x7C],
                          fonts["kana"][0x00]))


class BadRows(unittest.TestCase):
    def test_button_types(self):
        for text in ("360 x\n", "4 a\n1 b\n", "1\n", "1 a b\n", ""):
            with self.subTest(text=text), self.assertRaises(TableError):
                read(stationtables.read_button_types, text)

    def test_features(self):
        for text in ('446 1 "a" "b"\n', '1 7 "a" "b"\n', '1 27 "a" "b"\n', '1 1 a "b"\n',
                     '1 1 "a" "b"\n2 1 "c" "d"\n', '1 1 "a" "b"\n1 2 "c" "d"\n'):
            with self.subTest(text=text), self.assertRaises(TableError):
                read(stationtables.read_features, text)

    def test_set_types(self):
        for text in ("237 ... 1\n", "6 1.. 1\n", "6 .1. 1\n7 ... 2\n6 ... 3\n", "6 ... 1 bits=x\n",
                     "6 ... 1 mode=4\n", "6 ..2 1\n", "6 ... 1 name=\n", "6 1.. 1 name=A\n6 0.. 2 name=B\n"):
            with self.subTest(text=text), self.assertRaises(TableError):
                read(stationtables.read_set_types, text)
        self.assertEqual(2, len(read(stationtables.read_set_types, "6 1.. 1\n6 0.. 2\n")))

    def test_fonts(self):
        full = "".join("euro %02x %s\n" % (b, " ".join(["0041"] * 16)) for b in range(0x80, 0x100, 16))
        self.assertEqual([0xFFFF] * 128, read(stationtables.read_fonts, full)["kana"])
        for text in (full + "euro 80 0041\n", full + "kana f8 0041 0041 0041 0041 0041 0041 0041 0041 0041\n",
                     full + "kana 7f 0041\n", full + "kana a0 041\n", full.split("\n", 1)[1], full + "latin a0 0041\n"):
            with self.subTest(text=text[-30:]), self.assertRaises(TableError):
                read(stationtables.read_fonts, text)


class Emitted(unittest.TestCase):
    def test_header(self):
        text = stationtables.emit({1: "drop"}, [(94, 18, "Login", "Login")], [(6, "1.0", 13317, 16, 2, False, "QD9611")],
                                  {"euro": [0x41] * 128, "kana": [0xFFFF] * 128})
        self.assertIn('constexpr const char* kButtonKeyWords[360] = {\n    "",\n    "drop",\n    "",', text)
        self.assertIn('{94, 18, L"Login", L"Login"},', text)
        self.assertIn('{6, {1, -1, 0}, 13317, 16u, 2, false, L"QD9611"},', text)


if __name__ == "__main__":
    unittest.main()
