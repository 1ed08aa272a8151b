"""Checks the reading of ASN.1 modules into the codec's type rows."""

import os
import tempfile
import unittest

import asn1tables
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))


def rows_of(*texts):
    """The emitter over modules of the given texts, every type laid out."""
    with tempfile.TemporaryDirectory() as folder:
        modules = []
        for n, text in enumerate(texts):
            path = os.path.join(folder, "m%d.asn" % n)
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            modules.append(asn1tables.Module(path))
        emitter = asn1tables.Emitter(modules)
        emitter.emit_all()
        return emitter


def row(emitter, name):
    return next(r for r in emitter.rows if r["name"] == name)


class ReadingTest(unittest.TestCase):
    def test_constraints_extensions_and_components(self):
        e = rows_of('''M DEFINITIONS AUTOMATIC TAGS ::= BEGIN
        Digits ::= IA5String(SIZE (1..128))(FROM ("0123456789#*,")) -- a comment -- 
        Small ::= INTEGER(0..255, ...)
        Big ::= INTEGER(1..MAX)
        S ::= SEQUENCE { a Small, b Digits OPTIONAL, ..., c BOOLEAN, d SEQUENCE SIZE (0..4, ...) OF NULL }
        C ::= CHOICE { x NULL, y S, ... }
        E ::= ENUMERATED { high(2), low(1), ..., other(3) }
        END''')
        digits = row(e, "Digits")
        self.assertEqual((digits["size"], digits["alphabet"], digits["string"]), ((1, 128, False), "#*,0123456789", "IA5"))
        self.assertEqual(row(e, "Small")["range"], (0, 255, True))
        self.assertEqual(row(e, "Big")["range"], (1, None, False))
        s = row(e, "S")
        self.assertEqual((s["extensible"], s["root"], s["added"]), (True, 2, 2))
        comps = e.components[s["first"]:s["first"] + 4]
        self.assertEqual([(n, f) for n, _, f in comps], [("a", 0), ("b", 1), ("c", 4), ("d", 4)])
        self.assertEqual(e.rows[comps[0][1]]["name"], "Small")
        self.assertEqual(row(e, "S.d")["size"], (0, 4, True))
        self.assertEqual(row(e, "C")["root"], 2)
        enum = row(e, "E")
        self.assertEqual([n for n, _, _ in e.components[enum["first"]:enum["first"] + 3]], ["low", "high", "other"])

    def test_imports_parameters_and_open_types(self):
        e = rows_of('''A DEFINITIONS AUTOMATIC TAGS ::= BEGIN
        SIGNED{ToBeSigned} ::= SEQUENCE { toBeSigned ToBeSigned, signature BIT STRING }
        Token ::= SEQUENCE { oid OBJECT IDENTIFIER }
        Encoded ::= TYPE-IDENTIFIER.&Type(Token)
        END''', '''B DEFINITIONS AUTOMATIC TAGS ::= BEGIN
        IMPORTS SIGNED{}, Encoded FROM A;
        Local ::= INTEGER(0..7)
        Signed ::= SIGNED{Local}
        Wrapped ::= SEQUENCE { t Encoded }
        END''')
        signed = row(e, "SIGNED{Local}")
        inner = e.components[signed["first"]]
        self.assertEqual((inner[0], e.rows[inner[1]]["name"], e.rows[inner[1]]["module"]), ("toBeSigned", "Local", "B"))
        encoded = row(e, "Encoded")
        self.assertEqual((encoded["kind"], e.rows[encoded["element"]]["name"]), ("OpenType", "Token"))

    def test_refuses_what_it_cannot_read(self):
        for text in ["Undefined ::= SEQUENCE { a Missing }",          # a name defined nowhere
                     "G ::= SEQUENCE { a NULL, ..., [[ b NULL ]] }",  # addition groups
                     "R ::= REAL",                                    # a type not read
                     "I ::= INTEGER(a..b)"]:                          # a range of names
            with self.subTest(text=text), self.assertRaises(TableError):
                rows_of("M DEFINITIONS ::= BEGIN\n%s\nEND" % text)

    def test_the_committed_modules_read(self):
        names = ["H235-SECURITY-MESSAGES", "MULTIMEDIA-SYSTEM-CONTROL", "H323-MESSAGES", "H235-SRTP"]
        modules = [asn1tables.Module(os.path.join(HERE, "..", "asn1", n + ".asn")) for n in names]
        emitter = asn1tables.Emitter(modules)
        emitter.emit_all()
        ras = next(r for r in emitter.rows if r["name"] == "RasMessage")
        self.assertEqual((ras["root"], ras["added"]), (25, 8))
        self.assertIn("kTypes[]", asn1tables.emit(emitter))


if __name__ == "__main__":
    unittest.main()
