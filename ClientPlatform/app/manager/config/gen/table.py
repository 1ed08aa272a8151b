"""Reading and checking the parameter tables (defs/*.def).

One line per parameter with 16 fields separated by "|"; "\\|" and "\\\\" stand
for "|" and "\\" inside a field, and blanks inside a row are part of its
field. Comment lines ("#") and blank lines are passed over, and a row starts
at the start of its line (tablerows). The format of each field is described
at the top of defs/parameters.def.
"""

import re
from collections import namedtuple

from tablerows import TableError, split_fields, table_lines

MAX_NUMBER = 719
FIELD_COUNT = 16
TYPES = ("int", "sel", "text", "list")
ACTIONS = ("none", "takeEffect", "logoff", "reboot")
CLEAR_RESET = ("C", "R", "CR", "-")
# The address checks of a stored value: none, one address, a list of them.
ADDRESS_CHECKS = ("-", "one", "list")
# The configuration categories that changes are announced in.
MAX_UPDATE_CATEGORY = 33
# Data category letters, in the document's order of the category elements.
CATEGORIES = (("d", "deviceSpecific"), ("e", "extensionSpecific"), ("r", "usageRestriction"),
              ("p", "userPreference"), ("a", "account"), ("s", "system"),
              ("v", "systemValueControl"), ("o", "operatingState"))
# Precedence letters, in the document's order of the precedence elements.
SOURCES = (("D", "default"), ("X", "configXML"), ("U", "USB"), ("H", "DHCP"), ("L", "LLDP"),
           ("S", "settingsFile"), ("Q", "QPR"), ("B", "backupServer"), ("I", "internalSWproc"))
CHOSEN_FIELDS = ("type", "range", "default", "action", "permission", "categories", "clearreset",
                 "precedence")
# The string patterns of the document, in their order there.
PATTERN_NAMES = (
    "Generic", "NumericString", "DialString", "DirName", "FileName", "FilePath", "DirPath",
    "HttpDirUri", "HttpFileUri", "AbsoluteOrRelativeFileUri", "IPv4Address", "DNSName",
    "IPv4AddressOrName", "AddressPort", "AddressPortTransport", "SipUri", "RegPolicyString",
    "FailBackPolicyString", "LogCategoryString", "LabelUriString", "Label", "DstSwitchString",
    "EapTypeString", "DateFormatString", "CountryNameString", "GmtOffsetString", "LocalCallPrefix")
# The one script name that two rows share.
SHARED_SCRIPT_NAME = "VIDEO_H264_PAYLOAD"

INTEGER = re.compile(r"-?\d+\Z")
NAME = re.compile(r"[A-Za-z][A-Za-z0-9]*\Z")
# Names that cannot be C++ identifiers of the generated parameter numbers.
CPP_KEYWORDS = frozenset("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t
    char8_t class compl concept const const_cast consteval constexpr constinit continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq""".split())

# One parameter. `options` holds a select's option values; `minimum` and
# `maximum` an integer's range; `precedence` (letter, text) pairs where the
# text is the element's content ("" for an empty element); `address` one of
# ADDRESS_CHECKS; `update` the configuration category (None for none) and
# `immediate` whether a change is announced at once.
Row = namedtuple("Row", "number name script type range pattern options minimum maximum default action "
                        "permission categories clear reset secure precedence address update immediate")


def parse_int_range(text, fail):
    parts = text.split("..")
    if len(parts) != 2 or not all(INTEGER.match(p) for p in parts):
        fail("integer range %r is not min..max" % text)
    low, high = int(parts[0]), int(parts[1])
    if low > high:
        fail("integer range %r has its minimum above its maximum" % text)
    if low < -2 ** 31 or high > 2 ** 31 - 1:
        fail("integer range %r is outside 32 bits" % text)
    return low, high


def parse_options(text, fail):
    if text == "":
        return []
    parts = text.split(",")
    if not all(INTEGER.match(p) for p in parts):
        fail("select options %r are not integers separated by commas" % text)
    values = [int(p) for p in parts]
    if any(b != a + 1 for a, b in zip(values, values[1:])):
        fail("select options %r are not consecutive ascending integers" % text)
    return values


def parse_categories(text, fail):
    if text == "-":
        return set()
    letters = text.split(",")
    known = {letter for letter, _ in CATEGORIES}
    for letter in letters:
        if letter not in known:
            fail("unknown data category %r" % letter)
    if len(set(letters)) != len(letters):
        fail("data category listed twice in %r" % text)
    return set(letters)


def parse_precedence(text, fail):
    order = [letter for letter, _ in SOURCES]
    cells, last = [], -1
    for cell in text.split(" "):
        match = re.fullmatch(r"([A-Z])(\d|-)", cell)
        if not match or match.group(1) not in order:
            fail("precedence cell %r is not a source letter followed by a digit" % cell)
        letter, value = match.groups()
        if value == "-" and letter != "D":
            fail("only the default source may have an empty precedence (%r)" % cell)
        position = order.index(letter)
        if position <= last:
            fail("precedence %r is not in the order %s" % (text, " ".join(order)))
        last = position
        cells.append((letter, "" if value == "-" else value))
    if not cells or cells[0][0] != "D":
        fail("precedence %r does not start with the default source" % text)
    return cells


def parse_update(update, immediate, fail):
    if update == "-":
        category = None
    elif re.fullmatch(r"\d+", update) and int(update) <= MAX_UPDATE_CATEGORY:
        category = int(update)
    else:
        fail("update category %r is neither '-' nor a number from 0 to %d" % (update, MAX_UPDATE_CATEGORY))
    if immediate not in ("immediate", "-"):
        fail("announcement %r is neither 'immediate' nor '-'" % immediate)
    if immediate == "immediate" and category is None:
        fail("an immediate announcement needs an update category")
    return category, immediate == "immediate"


def parse_chosen(text, fail):
    if text == "":
        return
    names = text.split(",")
    for name in names:
        if name not in CHOSEN_FIELDS:
            fail("unknown field %r in the chosen column" % name)
    if len(set(names)) != len(names):
        fail("field listed twice in the chosen column %r" % text)


def parse_row(fields, fail):
    (number, name, script, type_, range_, default, action, permission, categories, clear_reset,
     secure, precedence, address, update, immediate, chosen) = fields
    for field in fields:
        if any(ord(ch) < 32 or ord(ch) == 127 for ch in field):
            fail("a field holds a control character")
    if not re.fullmatch(r"\d+", number) or int(number) > MAX_NUMBER:
        fail("parameter number %r is not a number from 0 to %d" % (number, MAX_NUMBER))
    if not NAME.match(name):
        fail("name %r is not a letter followed by letters and digits" % name)
    if name in CPP_KEYWORDS:
        fail("name %r is a C++ keyword" % name)
    if script.strip() == "":
        fail("the script name is empty")
    if type_ not in TYPES:
        fail("type %r is none of %s" % (type_, ", ".join(TYPES)))
    pattern, options, minimum, maximum = "", [], None, None
    if type_ == "int":
        minimum, maximum = parse_int_range(range_, fail)
        if not INTEGER.match(default):
            fail("integer default %r is not a number" % default)
        if not minimum <= int(default) <= maximum:
            fail("integer default %s is outside %s" % (default, range_))
    elif type_ == "sel":
        options = parse_options(range_, fail)
    else:
        if range_ not in PATTERN_NAMES and range_ != "":
            fail("string pattern %r is not a pattern of the document" % range_)
        pattern = range_
    if action not in ACTIONS:
        fail("action %r is none of %s" % (action, ", ".join(ACTIONS)))
    if not re.fullmatch(r"[0-6]{3}", permission):
        fail("permission %r is not three digits from 0 to 6" % permission)
    category_set = parse_categories(categories, fail)
    if clear_reset not in CLEAR_RESET:
        fail("clear/reset %r is none of %s" % (clear_reset, ", ".join(CLEAR_RESET)))
    if secure not in ("secure", "-"):
        fail("secure flag %r is neither 'secure' nor '-'" % secure)
    cells = parse_precedence(precedence, fail)
    if address not in ADDRESS_CHECKS:
        fail("address check %r is none of %s" % (address, ", ".join(ADDRESS_CHECKS)))
    category, announce_now = parse_update(update, immediate, fail)
    parse_chosen(chosen, fail)
    return Row(number=int(number), name=name, script=script, type=type_, range=range_,
               pattern=pattern, options=options, minimum=minimum, maximum=maximum,
               default=default, action=action, permission=permission,
               categories=category_set, clear="C" in clear_reset, reset="R" in clear_reset,
               secure=secure == "secure", precedence=cells, address=address, update=category,
               immediate=announce_now)


def read_tables(paths):
    """The rows of the tables, read in the order given; raises TableError at
    the first error."""
    rows, names, scripts = [], {}, {}
    for path in paths:
        for line in table_lines(path):
            def fail(message, line=line):
                raise line.error(message)
            if line.continued:
                fail("a row starts at the start of its line")
            fields = split_fields(line.text, "|")
            if fields is None:
                fail('a backslash escapes neither "|" nor a backslash')
            if len(fields) != FIELD_COUNT:
                fail("%d fields instead of %d" % (len(fields), FIELD_COUNT))
            row = parse_row(fields, fail)
            if row.number != len(rows):
                fail("parameter number %d where %d comes next" % (row.number, len(rows)))
            if row.name in names:
                fail("name %s is also the name of parameter %d" % (row.name, names[row.name]))
            if row.script in scripts and row.script != SHARED_SCRIPT_NAME:
                fail("script name %r is also that of parameter %d" % (row.script, scripts[row.script]))
            names[row.name] = row.number
            scripts.setdefault(row.script, row.number)
            rows.append(row)
    if not rows:
        raise TableError("%s: the tables hold no parameter" % paths[-1])
    return rows
