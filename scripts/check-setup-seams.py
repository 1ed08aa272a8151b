#!/usr/bin/env python3
"""Fails when a set-up function nothing in the program calls is left unclassified.

A set-up function is one declared in a product header (under ClientPlatform/,
platform/ or agent/, outside tests, testing, bench and fuzz folders), named
Set, set, Register, Use or use (then anything), that hands over something by
the kind of a parameter: an object (a pointer, a reference or a smart pointer
to a class), an interface (the same, to an I-named class), a callback (a
std::function, a function pointer or an alias of either), a file or a folder
(a text parameter named for a file, path, folder, directory, root or
program). A function whose name ends in one of NOUNS (singular or plural) and
that takes anything but plain numbers, durations, truth values or C strings
counts as well. Plain values, texts, enumerations and value types passed by
value are values, not collaborators.
Product code calls it when a product source names it followed by "(" (or
takes its address, "&Class::Name") other than where it is declared or
defined. A call on an object is matched by the name alone, so one class's
call also counts for a namesake in another class; a static member counts as
called only when qualified with its class or called inside its class's code.

A function that no product code calls is one of two kinds, said in the
comment block right above its declaration (or above the group of one-line
declarations it closes):
- a test seam whose default serves the program: a line starting "Test seam:"
  that says the default, and the block names the test programs
  (<name>_tests) that replace it;
- a kept interface: a line starting "Interface kept:" that says who may set
  it (the class offers it to its users; nothing here needs to call it, and it
  is never removed for that).
Prints one line per offence and exits 1 when there is any; --list prints
every set-up function found, how it is covered and the kind it hands over.
"""
import argparse
import collections
import os
import re
import sys

PRODUCT = ("ClientPlatform", "platform", "agent")
NOT_PRODUCT = {"tests", "testing", "bench", "fuzz"}
HEADERS = (".h", ".hpp")
SOURCES = HEADERS + (".cpp", ".cc")
NOUNS = ("Root", "Adaptor", "Directory", "Directories", "Folder", "Settings", "Source",
         "Configuration", "Factory", "Factories", "Store", "Manager", "Instance", "Hook",
         "Bridge",
         # objects and callbacks
         "Sender", "Chooser", "Clock", "Sleeper", "Probe", "Completion", "Extensions",
         "Playback", "Player", "Step", "Video", "Session", "State", "Service", "Target", "Parts",
         "Observer", "Listener", "Handler", "Callback", "Lookup", "Input", "Owner",
         "Interface", "Calendar", "Widget", "Model", "Controller", "Provider", "Engine",
         "Client", "Delegate", "Sink", "Function", "Loader", "Reader", "Writer", "NameServer",
         # programs and files
         "Program", "File")
SETUP_NAME = re.compile(r"\b((?:Set|set|Register|Use|use)(?:[A-Z0-9_]\w*)?)\s*\(")
NOUN_NAME = re.compile(r"(?:%s)s?$" % "|".join(NOUNS))
# The words of a parameter that is a plain value: a number, a duration, a
# truth value or a C string ("const char*").
PLAIN_TYPE_WORDS = {"const", "unsigned", "signed", "short", "long", "bool", "char", "int",
                    "float", "double", "size_t", "qreal", "int8_t", "int16_t", "int32_t",
                    "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "qint8",
                    "qint16", "qint32", "qint64", "quint8", "quint16", "quint32", "quint64",
                    "std", "chrono", "nanoseconds", "microseconds", "milliseconds", "seconds",
                    "minutes", "hours"}
MARKER = "Test seam:"
KEPT = "Interface kept:"
# Types that hold a value, not a collaborator, when passed by reference: texts,
# containers of values, and Qt's value types.
VALUE_TYPES = {"CStringW", "CStringA", "string", "wstring", "string8", "SubStr", "QString",
               "QByteArray", "QStringList", "QVariant", "QVariantMap", "QVariantList", "QUrl",
               "QColor", "QFont", "QSize", "QPoint", "QRect", "QSizeF", "QPointF", "QRectF",
               "QMargins", "QDateTime", "QDate", "QTime", "QIcon", "QPixmap", "QImage",
               "QKeySequence", "QLocale", "QChar", "QJsonObject", "QJsonArray", "QJsonValue",
               "QJsonDocument", "wchar_t", "optional", "pair", "Utils", "Qt"}
# Parameter names that say a file or a folder is handed over.
FILE_NAME = re.compile(r"(?i)(?:file|path|folder|dir|directory|root|program)s?$")
INTERFACE_NAME = re.compile(r"^I[A-Z]\w*$|Interface$")
SMART_POINTERS = {"shared_ptr", "unique_ptr", "weak_ptr", "QPointer", "QSharedPointer"}
# Aliases of a callback type: "using X = std::function<...>" or a typedef of
# one, or of a function pointer.
CALLBACK_ALIAS = re.compile(
    r"\busing\s+(\w+)\s*=\s*(?:std\s*::\s*)?function\s*<|\btypedef\s+(?:std\s*::\s*)?function\s*<.*?>\s*(\w+)\s*;"
    r"|\btypedef\s+[\w:<>\s*&]+\(\s*\*\s*(\w+)\s*\)|\busing\s+(\w+)\s*=\s*[\w:<>\s*&]+\(\s*\*\s*\)")
TEST_PROGRAM = re.compile(r"\b\w+_tests\b")
# What may stand right before a call: nothing, an operator or punctuation, or
# a keyword that starts an expression. Anything else (a type, "*", "&", ">")
# makes the name a declaration or definition.
CALL_KEYWORDS = {"return", "else", "do", "case", "throw", "co_await", "co_return"}
LITERAL_OR_COMMENT = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(text):
    """The text with each comment and literal replaced by a space, lines kept."""
    return LITERAL_OR_COMMENT.sub(lambda m: " " + "\n" * m.group(0).count("\n"), text)


def parameters(code, open_paren):
    """The parameter texts of the list opening at open_paren (None when it does
    not close)."""
    depth, start, found = 0, open_paren + 1, []
    for i in range(open_paren, len(code)):
        c = code[i]
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
            if depth == 0:
                found.append(code[start:i])
                return [text for text in found if text.strip()]
        elif c == "," and depth == 1:
            found.append(code[start:i])
            start = i + 1
    return None


def is_plain(parameter):
    """Whether a parameter is a plain number, duration, truth value or C string."""
    words = re.findall(r"\w+|\*|&", parameter.split("=")[0])
    if len(words) > 1 and re.fullmatch(r"\w+", words[-1]) and words[-1] not in PLAIN_TYPE_WORDS:
        words = words[:-1]  # the parameter's name
    types = [w for w in words if w not in ("*", "&")]
    if not types or not set(types) <= PLAIN_TYPE_WORDS or types == ["const"]:
        return False
    return "*" not in words or "char" in types


def kind(parameter, callbacks):
    """What a parameter hands over: "callback", "interface", "object", "file",
    "folder", or "value" for a plain value, a text or a value type."""
    text = parameter.split("=")[0]
    if re.search(r"\bfunction\s*<", text) or re.search(r"\(\s*\*", text):
        return "callback"
    words = re.findall(r"\w+|\*|&", text)
    name = ""
    if len(words) > 1 and re.fullmatch(r"\w+", words[-1]) and words[-1] not in PLAIN_TYPE_WORDS:
        name, words = words[-1], words[:-1]
    types = [w for w in words if w not in ("*", "&")]
    if any(t in callbacks for t in types):
        return "callback"
    classes = [t for t in types if t not in PLAIN_TYPE_WORDS and t not in VALUE_TYPES
               and t not in SMART_POINTERS]
    by_reference = "*" in words or "&" in words or any(t in SMART_POINTERS for t in types)
    if by_reference and classes:
        return "interface" if any(INTERFACE_NAME.search(t) for t in classes) else "object"
    found = FILE_NAME.search(name) if name else None
    if found and not classes:
        return "folder" if re.match(r"(?i)folder|dir|root", found.group(0)) else "file"
    return "value"


def sets_a_value(code, open_paren):
    """Whether the function whose parameter list opens at open_paren takes
    plain values only (and at least one)."""
    found = parameters(code, open_paren)
    return bool(found) and all(is_plain(text) for text in found)


def product_files(top, endings):
    for root in PRODUCT:
        for folder, dirs, files in os.walk(os.path.join(top, root)):
            dirs[:] = sorted(d for d in dirs if d not in NOT_PRODUCT)
            for name in sorted(files):
                if name.endswith(endings):
                    yield os.path.relpath(os.path.join(folder, name), top)


def read(top, relpath):
    with open(os.path.join(top, relpath), encoding="utf-8", errors="replace") as f:
        return f.read()


def is_declaration(code, start):
    """Whether the name (possibly qualified) starting at start is declared there."""
    while True:  # step back over a qualification, "Class::" or "ns::Class::"
        m = re.search(r"\b\w+\s*::\s*$", code[:start])
        if not m:
            break
        start = m.start()
    before = code[:start].rstrip(" \t")
    line_before = before.rsplit("\n", 1)[-1].strip()
    if not line_before:
        # "void\nClass::Name(": a return type alone on the line before.
        previous = before.rstrip().rsplit("\n", 1)[-1].strip()
        return bool(previous) and bool(re.search(r"[\w*&>]$", previous)) \
            and not previous.startswith("#") and bool(re.fullmatch(r"[\w:<>,*& ]+", previous)) \
            and previous.split()[-1] not in CALL_KEYWORDS
    word = re.search(r"(\w+)$", line_before)
    if word and word.group(1) not in CALL_KEYWORDS:
        return True
    return line_before.endswith(("*", "&", ">", "~")) and not line_before.endswith(("->", "&&"))


def comment_above(lines, index):
    """The comment lines above line index (0-based), nearest last.

    One comment may cover a group of one-line declarations with no blank line
    between them: the group's declarations above the line are stepped over.
    """
    block = []
    i = index - 1
    while i >= 0 and re.match(r"\s*[^\s/*}].*[;}]\s*$", lines[i]) and not lines[i].strip().endswith("*/"):
        i -= 1
    while i >= 0:
        text = lines[i].strip()
        if text.startswith(("//", "/*", "*")) or text.endswith("*/"):
            block.append(re.sub(r"^(//+|/\*+|\*+)\s?", "", text))
            i -= 1
        else:
            break
    return list(reversed(block))


CLASS_OPEN = re.compile(r"\b(?:class|struct)\s+(\w+)[^;{()]*\{")
DEFINITION_OWNER = re.compile(r"^[^\s#/].*?\b(\w+)\s*::\s*~?\w+\s*\(", re.M)


def class_spans(code):
    """(start, end, name) of each class or struct body in code."""
    closing, stack = {}, []
    for m in re.finditer(r"[{}]", code):
        if m.group(0) == "{":
            stack.append(m.start())
        elif stack:
            closing[stack.pop()] = m.start()
    return [(m.end(), closing.get(m.end() - 1, len(code)), m.group(1))
            for m in CLASS_OPEN.finditer(code)]


def owner_at(code, spans, position):
    """The class whose code holds position: the innermost class body, else the
    class of the member function defined last before it (None for neither)."""
    inside = [span for span in spans if span[0] <= position <= span[1]]
    if inside:
        return max(inside, key=lambda span: span[0])[2]
    owner = None
    for m in DEFINITION_OWNER.finditer(code, 0, position):
        owner = m.group(1)
    return owner


# A set-up function's declaration: where, its class (None outside one),
# whether it is a static member, and the comment lines above it.
Declaration = collections.namedtuple("Declaration", "relpath line name owner static comment kind")


def callback_aliases(top):
    """The names that the product's code makes aliases of a callback type."""
    names = set()
    for relpath in product_files(top, SOURCES):
        for m in CALLBACK_ALIAS.finditer(blank(read(top, relpath))):
            names.update(group for group in m.groups() if group)
    return names


def handed_over(code, open_paren, name, callbacks):
    """The kind a function hands over through its parameters, or None when it
    sets values only (or takes nothing)."""
    found = parameters(code, open_paren)
    if not found:
        return None
    for parameter in found:
        what = kind(parameter, callbacks)
        if what != "value":
            return what
    if NOUN_NAME.search(name) and not all(is_plain(text) for text in found):
        return "named"
    return None


def declarations(top):
    """Each set-up function declared in a product header."""
    found = []
    callbacks = callback_aliases(top)
    for relpath in product_files(top, HEADERS):
        raw = read(top, relpath)
        code = blank(raw)
        lines = raw.split("\n")
        spans = None
        for m in SETUP_NAME.finditer(code):
            if not is_declaration(code, m.start(1)):
                continue
            what = handed_over(code, m.end() - 1, m.group(1), callbacks)
            if what is None:
                continue
            if spans is None:
                spans = class_spans(code)
            line = code.count("\n", 0, m.start(1))
            inside = [span for span in spans if span[0] <= m.start(1) <= span[1]]
            owner = max(inside, key=lambda span: span[0])[2] if inside else None
            line_start = code.rfind("\n", 0, m.start(1)) + 1
            static = owner is not None and re.search(r"\bstatic\b", code[line_start:m.start(1)]) is not None
            found.append(Declaration(relpath, line + 1, m.group(1), owner, static,
                                     comment_above(lines, line), what))
    return found


def calls(top, names):
    """What product code calls among names, or takes the address of: the names
    called on an object or plainly, and (class, name) for the calls qualified
    with a class or made inside that class's own code (the only calls that
    reach a static member)."""
    if not names:
        return set(), set()
    pattern = re.compile(r"\b(%s)\b(\s*\()?" % "|".join(sorted(map(re.escape, names))))
    qualifier = re.compile(r"\b(\w+)\s*::\s*$")
    address = re.compile(r"&\s*(?:\w+\s*::\s*)+$")
    by_name, by_owner = set(), set()
    for relpath in product_files(top, SOURCES):
        raw = read(top, relpath)
        if not pattern.search(raw):
            continue
        code = blank(raw)
        spans = None
        for m in pattern.finditer(code):
            name, start = m.group(1), m.start(1)
            before = code[max(0, start - 200):start]
            if not (address.search(before) or (m.group(2) and not is_declaration(code, start))):
                continue
            qualified = qualifier.search(before)
            if qualified:
                by_owner.add((qualified.group(1), name))
            elif not re.search(r"(\.|->)\s*$", before):
                if spans is None:
                    spans = class_spans(code)
                by_owner.add((owner_at(code, spans, start), name))
            by_name.add(name)
    return by_name, by_owner


def standing(comment):
    """What comment declares the uncalled function to be: "seam", "kept" or None."""
    if any(text.startswith(KEPT) for text in comment):
        return "kept"
    if any(text.startswith(MARKER) for text in comment):
        return "seam"
    return None


def seam_problem(comment):
    """Why comment does not declare the uncalled function a seam or a kept
    interface, or None when it does."""
    declared = standing(comment)
    if declared == "kept":
        return None
    if declared is None:
        return (f'nothing outside tests calls it; call it from the program, or mark it '
                f'"{MARKER} <its default>" or "{KEPT} <who sets it>" above it')
    if not TEST_PROGRAM.search(" ".join(comment)):
        return "its seam comment names no test program (<name>_tests) that replaces it"
    return None


def covered(declaration, by_name, by_owner):
    """Whether product code calls the declared function."""
    if (declaration.owner, declaration.name) in by_owner:
        return True
    return not declaration.static and declaration.name in by_name


def check(top):
    """(offences, each declaration with whether product code calls it)."""
    found = declarations(top)
    by_name, by_owner = calls(top, {d.name for d in found})
    offences, listing = [], []
    for d in found:
        called = covered(d, by_name, by_owner)
        listing.append((d, called))
        problem = None if called else seam_problem(d.comment)
        if problem:
            offences.append(f"{d.relpath}:{d.line}: {d.name}: {problem}")
    return offences, listing


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--top", default=os.path.dirname(here))
    parser.add_argument("--list", action="store_true",
                        help="print every set-up function found and how it is covered")
    args = parser.parse_args(argv)
    offences, listing = check(args.top)
    if args.list:
        for d, called in listing:
            how = "called" if called else (standing(d.comment) if seam_problem(d.comment) is None
                                           else "UNCALLED")
            where = f"{d.owner}::{d.name}" if d.owner else d.name
            print(f"{how:8} {d.kind:9} {d.relpath}:{d.line}: {where}")
    for line in offences:
        print(line)
    if offences:
        print(f"{len(offences)} set-up function(s) nothing in the program calls, "
              "neither a seam nor a kept interface")
        return 1
    print(f"set-up functions: {len(listing)} declared, each called by product code, "
          "a seam or a kept interface")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
