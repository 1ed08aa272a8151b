"""Checks that the table reader accepts the format and refuses broken tables."""

import os
import tempfile
import unittest

import catalogue


class CatalogueReaderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.write("enumerations.map", "etMEDIA_TYPE MediaType\n")
        self.write("records.map", "CLineAppearance core/data/LineAppearance.h\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.dir.name, name), "w", encoding="utf-8") as fh:
            fh.write(text)

    def area(self, text):
        self.write("x.def", text)
        return catalogue.Catalogue(self.dir.name, "x").areas["x"]

    def test_reads_classes_fields_and_xml_columns(self):
        messages = self.area(
            "# comment\n"
            "ARequest 1 request category=7 response=2 target=-1 xml.form=fields xml.required=\"clientId requestId\"\n"
            "    name optional text = \"a b\"\n"
            "    index unsigned = 0 xml.read=int0\n"
            "    mute-alert bool = true member=muteAlert\n"
            "    kinds list<etMEDIA_TYPE>\n"
            "    line CLineAppearance\n"
            "AResponse 2 response category=7\n")
        request = messages[0]
        self.assertEqual((request.name, request.type_id, request.kind, request.category,
                          request.response, request.target), ("ARequest", 1, "request", 7, 2, -1))
        self.assertEqual(request.xml, {"form": "fields", "required": "clientId requestId"})
        name, index, mute, kinds, line = request.fields
        self.assertEqual((name.optional, name.default), (True, '"a b"'))
        self.assertEqual(index.xml, {"read": "int0"})
        self.assertEqual((mute.name, mute.member), ("mute-alert", "muteAlert"))
        self.assertEqual((kinds.is_list, kinds.element_type), (True, "etMEDIA_TYPE"))
        self.assertEqual(line.default, None)

    def test_reads_nested_checks_in_order(self):
        request = self.area(
            "ARequest 1 request category=7 xml.form=fields xml.required=\"a\" "
            "xml.ineachin=\"eventData/property=props\" xml.each=line\n"
            "    line CLineAppearance\n"
            "    props list<CLineAppearance> xml.item=property\n")[0]
        line, props = request.fields
        self.assertEqual(catalogue.nested_checks(request),
                         [("each", "line", None, line), ("ineachin", "eventData", "property", props)])

    def test_refuses_broken_lines(self):
        broken = [
            "ARequest 1 request\n",                                  # no category
            "ARequest 1 ask category=7\n",                           # unknown kind
            "ARequest 1 request category=7 colour=red\n",            # unknown attribute
            "AnEvent 1 event category=7 response=2\n",               # response on an event
            "ARequest 1 request category=19\n",                      # not a catalogue category
            "ARequest 116 request category=7\n",                     # reserved id
            "ARequest 1 request category=7\n    f int\n",            # number without default
            "ARequest 1 request category=7\n    f bool = 1\n",
            "ARequest 1 request category=7\n    f unsigned = -1\n",
            "ARequest 1 request category=7\n    f list<int> = 3\n",  # list with default
            "ARequest 1 request category=7\n    f etNOPE = -1\n",    # unknown enumeration
            "ARequest 1 request category=7\n    f-x int = 1\n",      # no C++ name
            "ARequest 1 request category=7\n    new int = 1\n",
            "ARequest 1 request category=7\n    category int = 1\n",   # hides the base's
            "ARequest 1 request category=7\n    f int = 1\n    f text\n",
            "ARequest 1 request category=7\nBRequest 1 request category=7\n",
            "    f int = 1\n",                                       # field outside a class
            "ARequest 1 request category=7 xml.root=X\n",               # unknown XML attribute
            "ARequest 1 request category=7 xml.form=fields\n",          # form without fields
            "ARequest 1 request category=7\n    f list<int> xml.item=i\n",  # field form, no class form
            "ARequest 1 request category=7 xml.form=fields\n    f int = 1 xml.item=i\n",
            "ARequest 1 request category=7 xml.form=fields\n    f text xml.read=int0\n",
            "ARequest 1 request category=7 xml.form=fields xml.each=line\n    line CLineAppearance\n",
            "ARequest 1 request category=7 xml.form=fields xml.required= xml.each=f\n    f int = 1\n",
            "ARequest 1 request category=7 xml.form=fields xml.required= xml.ineach=line\n"
            "    line CLineAppearance\n",
            "ARequest 1 request category=7 xml.form=fields xml.required= xml.ineachin=lines\n"
            "    lines list<CLineAppearance>\n",
        ]
        for text in broken:
            with self.subTest(text=text):
                with self.assertRaises(catalogue.TableError):
                    self.area(text)

    def test_whole_table_needs_every_id_and_real_responses(self):
        self.write("x.def", "ARequest 1 request category=7 response=3\nAResponse 2 response category=7\n")
        with self.assertRaisesRegex(catalogue.TableError, "response 3"):
            catalogue.Catalogue(self.dir.name)
        self.write("x.def", "ARequest 1 request category=7 response=2\nAResponse 2 response category=7\n")
        with self.assertRaisesRegex(catalogue.TableError, "without a class: 3, 4"):
            catalogue.Catalogue(self.dir.name)

    def test_enumerator_names(self):
        cases = {
            "LoginStatusEvent": "LOGIN_STATUS_EVENT",
            "DhcpDiscoveryResultEvent": "DHCP_DISCOVERY_RESULT_EVENT",
            "IMMessageReceivedEvent": "IM_MESSAGE_RECEIVED_EVENT",
            "H323SCEndpointLogoffEvent": "H323_SC_ENDPOINT_LOGOFF_EVENT",
            "MsgModuleL3ToL2InfoEvent": "MSG_MODULE_L3_TO_L2_INFO_EVENT",
            "Dot1xCredentialsRequest": "DOT1X_CREDENTIALS_REQUEST",
        }
        for name, expected in cases.items():
            self.assertEqual(catalogue.enumerator(name), expected)


if __name__ == "__main__":
    unittest.main()
