"""Checks the reading of the profile-manager body tables and what the
generator emits from them."""

import os
import tempfile
import unittest

import qprbodies
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
DEFS = [os.path.join(HERE, "..", "defs", name) for name in ("records.def", "config.def", "messages.def")]


def read_all(*texts):
    """The tables of the texts, read and checked together."""
    with tempfile.TemporaryDirectory() as folder:
        tables = []
        for number, text in enumerate(texts):
            path = os.path.join(folder, "t%d.def" % number)
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            tables.append(qprbodies.read_table(path))
        qprbodies.check(tables)
        return tables


RECORD = """header T
record CQPRA visit rw "A record."
    text name Name omitempty
    int  index Index default=-1
    group Holder first
        count NoOfElements items
        texts items Items "xsd:string[%d]" arraytypefirst
    end
"""


class ReadTableTest(unittest.TestCase):
    def test_reads_classes_fields_and_groups(self):
        [(header, [cls])] = read_all(RECORD)
        self.assertEqual(header, "T")
        self.assertEqual((cls.name, cls.style, cls.direction, cls.comment), ("CQPRA", "visit", "rw", "A record."))
        self.assertEqual([f.member for f in cls.members()], ["name", "index", "items"])
        group = cls.fields[2]
        self.assertEqual([f.kind for f in group.fields], ["count", "texts"])
        self.assertEqual(group.fields[1].fmt, "xsd:string[%d]")

    def test_emits_fields_in_table_order_with_flags(self):
        [(header, classes)] = read_all(RECORD)
        text = qprbodies.emit_header("t.def", header, classes, [])
        self.assertIn('f.Text(L"Name", self.name, Field::OmitEmpty);', text)
        self.assertIn("int32_t index{-1};", text)
        self.assertIn('g2.Count(L"NoOfElements", self.items);', text)
        self.assertIn('g2.List(L"Items", self.items, L"xsd:string[%d]", Field::ArrayTypeFirst, nullptr);', text)
        self.assertLess(text.index('L"Name"'), text.index('L"Holder"'))
        self.assertIn("void Serialize(XML::CMarkup& xml) const;", text)

    def test_messages_derive_and_name_their_operation(self):
        base = "header M\nmessage Req op visit w\n    text handle handle\nmessage Other other base=Req\n"
        [(header, classes)] = read_all(base)
        text = qprbodies.emit_header("m.def", header, classes, [])
        self.assertIn('Req() : CQPRSOAPBody(L"op") {}', text)
        self.assertIn("explicit Req(const wchar_t* operation)", text)
        self.assertIn('Other() : Req(L"other") {}', text)
        self.assertNotIn("DeserializeBody", text)

    def test_refuses_broken_tables(self):
        for text in ["record CQPRA visit rw\n",                            # no header
                     "header T\n    text a A\n",                            # field before a class
                     "header T\nrecord CQPRA sideways rw\n",                # unknown style
                     "header T\nrecord CQPRA visit x\n",                    # unknown direction
                     "header T\nrecord CQPRA visit rw\n    blob a A\n",     # unknown kind
                     "header T\nrecord CQPRA visit rw\n    text a A loud\n",  # unknown flag
                     "header T\nrecord CQPRA visit rw\n    int a A default=x\n",
                     "header T\nrecord CQPRA visit rw\n    list a A CQPRA \"bad\"\n",
                     "header T\nrecord CQPRA visit rw\n    texts a A -\n",  # written list without format
                     "header T\nrecord CQPRA visit rw\n    rec a A CQPRB\n",  # unknown class
                     "header T\nrecord CQPRA visit rw\n    text a A\n    text a B\n",  # member twice
                     "header T\nrecord CQPRA visit rw\n    count N items\n",  # count of no list
                     "header T\nrecord CQPRA visit rw\n    address a A\n",  # no extension=
                     "header T\nrecord CQPRA visit rw\n    group G first\n    text a A\n",  # no end
                     "header T\nrecord CQPRA visit rw\n    end\n",
                     "header T\nrecord CQPRA visit rw getat=a\n    text a A\n",  # getat of a text
                     "header T\nrecord CQPRA visit rw\nrecord CQPRA visit rw\n",  # class twice
                     "header T\nmessage M op base=Nope\n",
                     "header T\n"]:                                          # no class
            with self.subTest(text=text), self.assertRaises(TableError):
                read_all(text)

    def test_a_class_is_used_only_after_its_rows(self):
        later = "header U\nrecord CQPRB visit rw\n    rec a A CQPRA\n"
        read_all(RECORD, later)
        with self.assertRaises(TableError):
            read_all(later, RECORD)

    def test_the_committed_tables_read(self):
        tables = [qprbodies.read_table(path) for path in DEFS]
        qprbodies.check(tables)
        names = [cls.name for _, classes in tables for cls in classes]
        self.assertEqual(len(names), 80)
        requests = [cls.operation for cls in tables[2][1] if cls.name.lower().endswith(("request", "message"))]
        self.assertEqual(len(set(requests)), 21)
        self.assertIn("CQPRAllConfigInfo", names)
        self.assertIn("setOneTouchDialListRequest", names)


if __name__ == "__main__":
    unittest.main()
