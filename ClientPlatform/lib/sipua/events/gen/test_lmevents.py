"""Tests of gen/lmevents.py on small tables."""
import os
import tempfile
import unittest

import lmevents

FIELDS = """\
# member  kind  key
responseCode  number
from          text
retryAfter    number     retry-after
keepMpro      isnot:no
autoAnswerSo  begins:auto-so  autoAnswer
shown         unescaped
"""

EVENTS = """\
REMOTE_ERROR   2032  CRemoteErrorEvent  lm
    from responseCode retryAfter=0
REMOTE_CANCEL  2050  CRemoteCancelEvent lm
CONTROL_HOLD   2060  CControlHoldEvent  refer  keepMpro autoAnswerSo shown
"""

HANDLER = """\
REMOTE_CANCEL    OnRemoteCancel    deny
LOCAL_ERROR      OnLocalError      -
CONTROL_HOLD     OnControlHold     parse
"""

OUTPUTS = ("LMEvents.h", "LMEvents.cpp", "LineAppEventOperations.inc", "LineAppEventOperations.cpp")


def write_tables(folder, fields, events, handler):
    paths = []
    for name, text in (("fields.def", fields), ("events.def", events), ("handler.def", handler)):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        paths.append(path)
    return paths


def generate(fields=FIELDS, events=EVENTS, handler=HANDLER):
    folder = tempfile.mkdtemp()
    lmevents.generate(*write_tables(folder, fields, events, handler), folder)
    result = {}
    for name in OUTPUTS:
        with open(os.path.join(folder, "sipua", "events", name), encoding="utf-8") as text:
            result[name] = text.read()
    return result


class GeneratedCode(unittest.TestCase):
    def test_event_classes(self):
        header = generate()["LMEvents.h"]
        self.assertIn("class CRemoteErrorEvent : public CLMEvent {", header)
        self.assertIn('static constexpr const char* kEventName = "REMOTE_ERROR";', header)
        self.assertIn("static constexpr int32_t kEventCode = 2032;", header)
        self.assertIn("CRemoteErrorEvent() { eventCode = kEventCode; }", header)
        # Members in row order, numbers -1 unless the row gives a value.
        self.assertIn("    ZHSIP::CStr from;\n    int32_t responseCode = -1;\n    int32_t retryAfter = 0;\n", header)
        self.assertIn("class CControlHoldEvent : public CControlReferBasedEvent {", header)
        self.assertIn("    bool keepMpro = false;\n", header)

    def test_a_class_without_members_keeps_its_base_reader(self):
        code = generate()
        cancel = code["LMEvents.h"].split("class CRemoteCancelEvent")[1].split("};")[0]
        self.assertNotIn("ParsePayload", cancel)
        self.assertNotIn("CRemoteCancelEvent::ParsePayload", code["LMEvents.cpp"])

    def test_readers(self):
        source = generate()["LMEvents.cpp"]
        self.assertIn('ZHSIP::ReadText(payload, "from", from);', source)
        self.assertIn('retryAfter = ZHSIP::ReadNumber(payload, "retry-after");', source)
        self.assertIn('keepMpro = !ZHSIP::ValueIs(payload, "keepMpro", "no");', source)
        self.assertIn('autoAnswerSo = ZHSIP::ValueBegins(payload, "autoAnswer", "auto-so");', source)
        self.assertIn('ZHSIP::ReadUnescaped(payload, "shown", shown);', source)
        # A refer-based class reads its own keys first, then the target.
        hold = source.split("CControlHoldEvent::ParsePayload")[1]
        self.assertLess(hold.index('"shown"'), hold.index("return CControlReferBasedEvent::ParsePayload(payload);"))

    def test_handler_operations(self):
        code = generate()
        self.assertEqual(code["LineAppEventOperations.inc"].splitlines()[1:], [
            "virtual int32_t OnRemoteCancel(" + lmevents.OPERATION_PARAMETERS + ");",
            "virtual int32_t OnLocalError(" + lmevents.OPERATION_PARAMETERS + ");",
            "virtual int32_t OnControlHold(" + lmevents.OPERATION_PARAMETERS + ");",
        ])
        source = code["LineAppEventOperations.cpp"]
        self.assertIn('    {"LOCAL_ERROR", &CLineAppEventHandler::OnLocalError},\n', source)
        self.assertIn("sOperationCount = 3;", source)
        self.assertIn("    CRemoteCancelEvent event;\n    return DenyLine(event, payload, length);", source)
        self.assertIn("    CControlHoldEvent event;\n    return ParseOnly(event, payload, length);", source)
        self.assertIn("OnLocalError(const char*, int32_t, const char*, int32_t)\n{\n    return 0;\n}", source)


class Writers(unittest.TestCase):
    FIELDS = """\
responseCode      number
reason            text
retryAfter        number   retry-after
privacy           is:id
keepMpro          isnot:no
lineAppearanceId  number
userName          text
isSAVPInSDP       nonzero
"""
    EVENTS = """\
REMOTE_ERROR  2032  CRemoteErrorEvent  lm
    responseCode reason retryAfter privacy keepMpro lineAppearanceId userName isSAVPInSDP
    <= responseCode reason retryAfter privacy keepMpro
    <= lineAppearanceId:counted userName:plain isSAVPInSDP
    -> CSignalRemoteErrorEvent OnRemoteError responseCode
REMOTE_CANCEL 2050  CRemoteCancelEvent lm
"""

    def generate(self):
        return generate(fields=self.FIELDS, events=self.EVENTS, handler="REMOTE_CANCEL OnRemoteCancel deny\n")

    def test_declarations(self):
        header = self.generate()["LMEvents.h"]
        error = header.split("class CRemoteErrorEvent")[1].split("};")[0]
        for declaration in ("WriteResponseCode(ZHSIP::CStr& payload, int32_t value);",
                            "WriteReason(ZHSIP::CStr& payload, const char* value);",
                            "WriteRetryAfter(ZHSIP::CStr& payload, int32_t value);",
                            "WritePrivacy(ZHSIP::CStr& payload);",
                            "WriteKeepMpro(ZHSIP::CStr& payload, const char* value);",
                            "WriteLineAppearanceId(ZHSIP::CStr& payload, int32_t value);",
                            "WriteUserName(ZHSIP::CStr& payload, const char* value);",
                            "WriteIsSAVPInSDP(ZHSIP::CStr& payload, int32_t value);"):
            self.assertIn("    static void " + declaration, error)
        # The "->" line is the adaptor's: it adds no member.
        self.assertNotIn("CSignal", header)
        self.assertNotIn("Write", header.split("class CRemoteCancelEvent")[1])

    def test_each_item_is_written_plain_or_counted(self):
        source = self.generate()["LMEvents.cpp"]

        def body(name):
            return source.split(f"void CRemoteErrorEvent::{name}(")[1].split("}")[0]

        self.assertIn('ZHSIP::AppendPair(payload, "responseCode", number.GetText());', body("WriteResponseCode"))
        self.assertIn("number.AssignInt(value);", body("WriteResponseCode"))
        self.assertIn('ZHSIP::AppendCountedPair(payload, "reason", value);', body("WriteReason"))
        self.assertIn('ZHSIP::AppendPair(payload, "retry-after", number.GetText());', body("WriteRetryAfter"))
        self.assertIn('ZHSIP::AppendPair(payload, "privacy", "id");', body("WritePrivacy"))
        self.assertIn('ZHSIP::AppendPair(payload, "keepMpro", value);', body("WriteKeepMpro"))
        self.assertIn('ZHSIP::AppendCountedPair(payload, "lineAppearanceId", number.GetText());',
                      body("WriteLineAppearanceId"))
        self.assertIn('ZHSIP::AppendPair(payload, "userName", value);', body("WriteUserName"))
        self.assertIn('ZHSIP::AppendPair(payload, "isSAVPInSDP", number.GetText());', body("WriteIsSAVPInSDP"))

    def test_a_flag_writes_its_word_plain(self):
        with self.assertRaises(lmevents.TableError) as caught:
            generate(fields=self.FIELDS, events=self.EVENTS.replace("privacy keepMpro\n", "privacy:counted\n"),
                     handler="REMOTE_CANCEL OnRemoteCancel deny\n")
        self.assertIn("events.def:3: 'privacy:counted': the flag writes its word, plain", str(caught.exception))


class BadRows(unittest.TestCase):
    CASES = [
        ("fields", "x", "expected 2 or 3 fields"),
        ("fields", "lineNumber number", "taken by the event classes"),
        ("fields", "from text\nfrom number", "member 'from' already"),
        ("fields", "a-b text", "bad member"),
        ("fields", "a flag", "bad kind"),
        ("fields", "a is:", "bad kind"),
        ("fields", "a text b=c", "bad key"),
        ("events", "REMOTE_ERROR 2032 CRemoteErrorEvent", "expected name, code, class and base"),
        ("events", "remote 2032 CRemoteErrorEvent lm", "bad event name"),
        ("events", "REMOTE_ERROR 20x CRemoteErrorEvent lm", "bad code"),
        ("events", "REMOTE_ERROR 2032 CRemoteErrorEvent sip", "base 'sip'"),
        ("events", "REMOTE_ERROR 2032 CRemoteErrorEvent lm nothing", "'nothing' is not in the fields table"),
        ("events", "REMOTE_ERROR 2032 CRemoteErrorEvent lm from from", "'from' twice"),
        ("events", "REMOTE_ERROR 2032 CRemoteErrorEvent lm from=0", "only a number member"),
        ("events", "REMOTE_ERROR 2032 CA lm\nREMOTE_ERROR 2033 CB lm", "event 'REMOTE_ERROR' already"),
        ("events", "A 1 CA lm\nB 2 CA lm", "class 'CA' already"),
        ("events", "   from", "without its row"),
        ("events", "A 1 CA lm from responseCode\n    <= retry", "writer 'retry' is not a member of CA"),
        ("events", "A 1 CA lm from responseCode\n    <= from:bold", "the style is 'plain' or 'counted'"),
        ("events", "A 1 CA lm from responseCode\n    <= from from", "writer 'from' twice"),
        ("handler", "REMOTE_CANCEL OnRemoteCancel", "expected 3 fields"),
        ("handler", "REMOTE_CANCEL OnRemoteCancel refuse", "default 'refuse'"),
        ("handler", "LOCAL_ERROR OnLocalError deny", "needs the event 'LOCAL_ERROR'"),
        ("handler", "A OnA -\nB OnA -", "operation 'OnA' already"),
    ]

    def test_each_bad_row_names_its_line(self):
        tables = {"fields": FIELDS, "events": EVENTS, "handler": HANDLER}
        for table, text, reason in self.CASES:
            with self.subTest(table=table, text=text):
                changed = dict(tables)
                changed[table] = text + "\n"
                if table == "events":
                    # Fields the broken table no longer uses are not this row's fault.
                    changed["fields"] = "from text\nresponseCode number\n"
                    changed["handler"] = "LOCAL_ERROR OnLocalError -\n"
                folder = tempfile.mkdtemp()
                with self.assertRaises(lmevents.TableError) as caught:
                    lmevents.generate(*write_tables(folder, changed["fields"], changed["events"], changed["handler"]),
                                      folder)
                self.assertIn(reason, str(caught.exception))
                self.assertRegex(str(caught.exception), r"\.def(:\d+)?: ")

    def test_a_field_no_event_uses(self):
        with self.assertRaises(lmevents.TableError) as caught:
            generate(fields=FIELDS + "unused text\n")
        self.assertIn("fields.def:8: member 'unused' belongs to no event", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
