"""Tests of gen/headers.py on small tables."""
import os
import tempfile
import unittest

import headers

SMALL = """\
# two types
FROM  FromHeader  from  f  From  many  AddressHeaders
CSEQ  CSeqHeader  cseq  -  CSeq  one   SimpleHeaders
"""


def generate(table):
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "headers.def")
    with open(path, "w", encoding="utf-8") as out:
        out.write(table)
    headers.generate(path, folder)
    result = {}
    for name in ("HeaderTypes.inc", "HeaderClasses.inc", "MessageCreate.inc", "HeaderTable.cpp"):
        with open(os.path.join(folder, "sip", "msg", name), encoding="utf-8") as text:
            result[name] = text.read()
    return result


class GeneratedCode(unittest.TestCase):
    def test_a_new_type_is_one_row(self):
        before = generate(SMALL)
        after = generate(SMALL + "X_LINE  XLineHeader  x-line  -  X-Line  many  PlatformHeaders\n")
        self.assertNotIn("X_LINE", before["HeaderTypes.inc"])
        self.assertIn("X_LINE = 3,\nEXTENSION = 4,", after["HeaderTypes.inc"])
        self.assertIn("class XLineHeader;", after["HeaderClasses.inc"])
        self.assertIn("XLineHeader* createXLineHeader();", after["MessageCreate.inc"])
        table = after["HeaderTable.cpp"]
        self.assertIn('#include "sip/msg/PlatformHeaders.h"', table)
        self.assertIn('{"x-line", nullptr, X_LINE},', table)
        self.assertIn('case X_LINE: return "X-Line";', table)
        self.assertIn("case Header::X_LINE: return createXLineHeader();", table)
        self.assertIn("XLineHeader* _Message::createXLineHeader() { return create<XLineHeader>(Header::X_LINE); }",
                      table)
        self.assertIn("const uint32_t Header::sHeaderNameCount = 6;", table)

    def test_rows(self):
        code = generate(SMALL)
        self.assertEqual(code["HeaderTypes.inc"].splitlines()[1:], ["FROM = 1,", "CSEQ = 2,", "EXTENSION = 3,"])
        table = code["HeaderTable.cpp"]
        self.assertIn('{"from", "f", FROM},', table)
        # Names and compact forms are looked up by their length first.
        self.assertIn('    case 1:\n        if (isName(text, "f", 1, anyCase)) return FROM;\n        break;', table)
        self.assertIn('    case 4:\n        if (isName(text, "from", 4, anyCase)) return FROM;\n'
                      '        if (isName(text, "cseq", 4, anyCase)) return CSEQ;\n        break;', table)
        self.assertIn("return firstOrCreate<CSeqHeader>(Header::CSEQ);", table)
        self.assertIn("createExtensionHeader(const char* name);", code["MessageCreate.inc"])

    def test_a_written_only_type_has_no_registry_row(self):
        table = generate(SMALL + "R_ID  RIdHeader  -  -  R-ID  many  PlatformHeaders\n")["HeaderTable.cpp"]
        self.assertNotIn("R_ID}", table)
        self.assertIn('case R_ID: return "R-ID";', table)
        self.assertIn("const uint32_t Header::sHeaderNameCount = 5;", table)


class BadRows(unittest.TestCase):
    CASES = [
        ("FROM FromHeader from f From many", "expected 7 fields"),
        ("from FromHeader from f From many AddressHeaders", "bad type"),
        ("EXTENSION XHeader x - X many AddressHeaders", "bad type"),
        ("FROM From-Header from f From many AddressHeaders", "bad class"),
        ("FROM FromHeader From f From many AddressHeaders", "not a lower-case header name"),
        ("FROM FromHeader from ff From many AddressHeaders", "compact form"),
        ("FROM FromHeader - f From many AddressHeaders", "needs a registry name"),
        ("FROM FromHeader from f To many AddressHeaders", "is not the registry name"),
        ("FROM FromHeader from f From some AddressHeaders", "count"),
        ("FROM FromHeader from f From many sip/AddressHeaders", "bad file"),
        ("FROM FromHeader from f From many AddressHeaders\nFROM ToHeader to t To many AddressHeaders",
         "type 'FROM' already"),
        ("FROM FromHeader from f From many AddressHeaders\nTO ToHeader to f To many AddressHeaders",
         "compact 'f' already"),
        ("# nothing\n", "no header types"),
    ]

    def test_each_bad_row_names_its_line(self):
        for table, reason in self.CASES:
            with self.subTest(table=table):
                with self.assertRaises(headers.TableError) as caught:
                    generate(table + "\n")
                self.assertIn(reason, str(caught.exception))
                if reason != "no header types":
                    self.assertRegex(str(caught.exception), r"headers\.def:\d+: ")


if __name__ == "__main__":
    unittest.main()
