"""Tests of gen/uaeventmappers.py on small tables."""
import os
import tempfile
import unittest

import uaeventmappers
from uaeventmappers import lmevents

FIELDS = """\
responseCode      number
reason            text
from              text
pais              text
controlledLineID  number
privacy           is:id
"""

# One event is one row: its members, what the line set writes and the
# signal event the adaptor makes of it.
EVENTS = """\
SAMPLE_RESPONSE  2990  CSampleResponseEvent  lm  responseCode reason from pais privacy
    <= responseCode reason
    -> CSignalSampleResponseEvent OnSampleResponse done="Sample response received. Line number= %d."
    -> responseCode reason:wide from:address pais:urls privacy
CONTROL_SAMPLE   2991  CControlSampleEvent   refer  controlledLineID
    -> CSignalControlSampleEvent OnControlSample entry=CControlSampleEvent controlledLineID
REMOTE_CANCEL    2050  CRemoteCancelEvent    lm
"""

HANDLER = """\
CONTROL_SAMPLE   OnControlSample  -
REMOTE_CANCEL    OnRemoteCancel   deny
"""


def write_tables(folder, fields, events, handler):
    paths = []
    for name, text in (("fields.def", fields), ("events.def", events), ("handler.def", handler)):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        paths.append(path)
    return paths


def read(folder, *path):
    with open(os.path.join(folder, *path), encoding="utf-8") as text:
        return text.read()


def generate(fields=FIELDS, events=EVENTS, handler=HANDLER):
    folder = tempfile.mkdtemp()
    tables = write_tables(folder, fields, events, handler)
    lmevents.generate(*tables, folder)
    uaeventmappers.generate(*tables, folder)
    adaptor = ("adaptor", "signal", "zhsip")
    return {
        "LMEvents.h": read(folder, "sipua", "events", "LMEvents.h"),
        "LMEvents.cpp": read(folder, "sipua", "events", "LMEvents.cpp"),
        "UAEventMappings.inc": read(folder, *adaptor, "UAEventMappings.inc"),
        "UAEventMappings.cpp": read(folder, *adaptor, "UAEventMappings.cpp"),
    }


def operation(source, name):
    return source.split(f"int32_t CUAEventHandler::{name}(")[1].split("\n}\n")[0]


class OneRowMakesTheEvent(unittest.TestCase):
    def test_the_user_agent_side(self):
        code = generate()
        self.assertIn('static constexpr const char* kEventName = "SAMPLE_RESPONSE";', code["LMEvents.h"])
        self.assertIn('ZHSIP::ReadText(payload, "reason", reason);', code["LMEvents.cpp"])
        self.assertIn('ZHSIP::AppendCountedPair(payload, "reason", value);', code["LMEvents.cpp"])
        self.assertNotIn("CSignal", code["LMEvents.h"] + code["LMEvents.cpp"])

    def test_the_adaptor_side(self):
        code = generate()
        # An operation of the handler's own is virtual; one of the base
        # handler's table overrides it.
        self.assertEqual(code["UAEventMappings.inc"].splitlines()[1:], [
            f"virtual int32_t OnSampleResponse({uaeventmappers.PARAMETERS});",
            f"int32_t OnControlSample({uaeventmappers.PARAMETERS}) override;",
        ])
        source = code["UAEventMappings.cpp"]
        self.assertIn('    {"SAMPLE_RESPONSE", &CUAEventHandler::OnSampleResponse},\n', source)
        self.assertIn("sMappedOperationCount = 2;", source)
        sample = operation(source, "OnSampleResponse")
        self.assertEqual(sample.splitlines()[2:], [
            "    CSampleResponseEvent record;",
            '    if (!BeginOperation("OnSampleResponse", eventName, eventType, data, dataLength, record))',
            "        return 0;",
            "    Msg::CSignalSampleResponseEvent event;",
            "    StampLineEvent(event, record);",
            "    event.responseCode = record.responseCode;",
            "    event.reason = CStrToWide(record.reason.GetText());",
            "    event.from = FormatAddress(record.from.GetText(), true);",
            "    GetURLDataList(record.pais.GetText(), event.pais);",
            "    event.privacy = record.privacy;",
            '    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS, '
            '"Sample response received. Line number= %d.\\n", record.lineNumber);',
            "    return PostSignalEvent(event);",
        ])

    def test_a_refer_event_copies_its_target_and_logs_its_label(self):
        control = operation(generate()["UAEventMappings.cpp"], "OnControlSample")
        self.assertIn('    LogEntry("CControlSampleEvent", eventName, eventType);\n'
                      "    if (!ParseRecord(record, data, dataLength)) {\n"
                      '        LogParseFailure("OnControlSample", data, dataLength, EFailureLine::ePattern);', control)
        self.assertIn("event.referToParameters = CStrToWide(record.uriParameters.GetText());", control)
        self.assertIn("event.referToHeaders = CStrToWide(record.uriHeaders.GetText());", control)
        self.assertIn('return DeliverEvent("OnControlSample", event, record.lineNumber);', control)

    def test_entry_and_end_variants(self):
        events = EVENTS.replace('done="Sample response received. Line number= %d."', "log=closed stamp=line done=post")
        sample = operation(generate(events=events)["UAEventMappings.cpp"], "OnSampleResponse")
        self.assertIn('BeginPayloadOperation("OnSampleResponse", eventName, eventType, data, dataLength, true, record)',
                      sample)
        self.assertNotIn("StampLineEvent", sample)
        self.assertIn("    event.lineNumber = record.lineNumber;\n", sample)
        self.assertTrue(sample.endswith("    return PostSignalEvent(event);"))
        withId = operation(generate(events=events.replace("log=closed", "entry=id"))["UAEventMappings.cpp"],
                           "OnSampleResponse")
        self.assertIn('LogEntryWithId("OnSampleResponse", eventName, eventType);', withId)


class BadLines(unittest.TestCase):
    CASES = [
        ("-> CSignalA", "expected the signal event and the operation"),
        ("-> CSignal-A OnA", "bad signal event"),
        ("-> CSignalA OnA nothing", "'nothing' is not a member of CSampleResponseEvent"),
        ("-> CSignalA OnA reason", "text member 'reason' needs a conversion"),
        ("-> CSignalA OnA responseCode:wide", "number member 'responseCode' takes no conversion 'wide'"),
        ("-> CSignalA OnA reason:loud", "unknown conversion 'loud'"),
        ("-> CSignalA OnA colour=red", "unknown option 'colour'"),
        ("-> CSignalA OnA done=\"no number\"", "bad done"),
        ("-> CSignalA OnA log=open entry=X", "log= goes with neither entry= nor failure="),
        ("-> CSignalA OnA done=\"unclosed", "No closing quotation"),
        ("-> CSignalA OnControlSample", "operation 'OnControlSample' already"),
    ]

    EVENTS = """\
SAMPLE_RESPONSE  2990  CSampleResponseEvent  lm  responseCode reason from pais privacy
    {line}
CONTROL_SAMPLE   2991  CControlSampleEvent   refer  controlledLineID
    -> CSignalControlSampleEvent OnControlSample controlledLineID
REMOTE_CANCEL    2050  CRemoteCancelEvent    lm
"""

    def test_each_bad_line_names_its_line(self):
        for line, reason in self.CASES:
            with self.subTest(line=line):
                with self.assertRaises(lmevents.TableError) as caught:
                    generate(events=self.EVENTS.format(line=line))
                self.assertIn(reason, str(caught.exception))
                self.assertRegex(str(caught.exception), r"events\.def:[24]: ")

    def test_a_table_without_signal_lines(self):
        events = "REMOTE_CANCEL 2050 CRemoteCancelEvent lm reason\n"
        with self.assertRaises(lmevents.TableError) as caught:
            generate(fields="reason text\n", events=events, handler="REMOTE_CANCEL OnRemoteCancel deny\n")
        self.assertIn("no '->' lines", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
