"""Reads and checks the message catalogue's definition table.

The table lives in defs/: one <area>.def file per catalogue area, plus two
maps shared by all areas (enumerations.map, records.map).

Area files
----------
Blank lines and lines starting with '#' are ignored. A message class starts
at the beginning of a line, its fields follow on indented lines:

    LoginRequest 11 request category=1 response=12
        profileId           int = -1
        userId              optional text
        contacts            list<text>
        mediaType           etMEDIA_TYPE = "audio"

Class line: name text (the class is C<name>), type id, kind (request,
response or event), then key=value attributes:
    category=<n>      the message category (required)
    response=<id>     the type id of the response class that answers a request
    target=<n>        the base target id the constructor sets (default -2)
    enum=<NAME>       the type-id enumerator without its "eMSG_" prefix, when
                      it is not the name text in capitals split into words
    xml.<key>=<value> the class's XML form (root name, required names, ...);
                      a value with blanks is quoted: xml.required="a b"

Field line: the field's element name, "optional" when the field carries a
presence flag, its type, "= <default>" and key=value attributes:
    member=<ident>    the C++ member name when the element name is not one
    xml.<key>=<value> the field's XML form (wrapper, item name, read form, ...)

XML form
--------
A class writes and reads only its base part (the request or response base's
elements; nothing for an event) unless its class line says xml.form=fields:
then each field is written, in table order, as one element named by the
field, and read back by that name in any letter case. A field with a
presence flag is written only while the flag is set; reading sets it. By
type: numbers as decimals, bool as "true"/"false", text escaped, an
enumeration as its converter's text, a record as an element holding the
record's own elements, a list as one element per entry directly under the
root (a repeated element). Field attributes change that:
    xml.item=<name>   the list is a wrapper element named by the field,
                      holding one <name> element per entry
    xml.read=int0     a number whose empty element reads as 0, not -1
Class attributes add the required-element check of a validating read:
    xml.required="<name> ..."  the names that must be children of the root,
                      in the order the check lists them ("" for none)
    xml.each="<element>[=<field>] ..."   every such child validated with the
                      record field's own check
    xml.ineach="<element>[=<field>] ..."  the n-th such child validated
                      with the n-th entry of the list field (read from it)
    xml.ineachin="<element>/<item>[=<field>] ..."  the same for every <item>
                      inside every such child
The field defaults to the one named like the element. The nested checks run
in the order given, in one walk over the root's children.

Types: int, unsigned, int64, double, bool, byte, text (wide), ntext (narrow,
UTF-8), an enumeration named et..., a record class named C... or Msg::C...,
and list<T> of any of these. Defaults: an integer or decimal number, true or
false, or a quoted text; a quoted text on an enumeration is handed to the
enumeration's text-to-value converter by the constructor. Numbers, bools and
enumerations need a default; texts default to empty; records and lists take
none.

Map files
---------
enumerations.map: "<etTYPE> <Name>" per line; the converters are
TextTo<Name>/<Name>ToText and the value table Data::Enums::<Name>.
records.map: "<record class> <header>" per line, the header included where
a message holds the record.
"""

import os
import re

from tablerows import TableError, split_words, table_lines

KINDS = ("request", "response", "event")
CATEGORIES = set(range(1, 44)) - {6, 16, 18, 19, 26, 34}
FIRST_ID, LAST_ID, RESERVED_ID = 1, 834, 116
SCALARS = {"int", "unsigned", "int64", "double", "bool", "byte", "text", "ntext"}
CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char16_t char32_t class compl const constexpr const_cast continue decltype default delete do
double dynamic_cast else enum explicit export extern false float for friend goto if inline int
long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq""".split())

# Base members that every constructor sets: a field of the same member name
# would take the constructor's value in their place.
CONSTRUCTED_BASE_MEMBERS = {"kind", "typeId", "category"}

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
INT = re.compile(r"^-?[0-9]+$")
DECIMAL = re.compile(r"^-?[0-9]+\.[0-9]+$")


class Field:
    def __init__(self, name, optional, type_, default, member, xml, where):
        self.name = name
        self.optional = optional
        self.type = type_
        self.default = default
        self.member = member
        self.xml = xml
        self.where = where

    @property
    def is_list(self):
        return self.type.startswith("list<")

    @property
    def element_type(self):
        return self.type[5:-1] if self.is_list else self.type


class Message:
    def __init__(self, name, type_id, kind, area, where):
        self.name = name
        self.type_id = type_id
        self.kind = kind
        self.area = area
        self.where = where
        self.category = None
        self.response = None
        self.target = None
        self.enum = None
        self.xml = {}
        self.fields = []

    @property
    def class_name(self):
        return "C" + self.name


def is_enum(type_):
    return type_.startswith("et")


def is_record(type_):
    return re.match(r"^(Msg::)?C[A-Z]", type_) is not None


CLASS_XML_KEYS = {"form", "required", "each", "ineach", "ineachin"}
FIELD_XML_KEYS = {"item", "read"}
NESTED_CHECKS = ("each", "ineach", "ineachin")


def nested_checks(message):
    """The nested validations of a class's check, in order: tuples of
    (form, element, item or None, field)."""
    fields = {f.name: f for f in message.fields}
    checks = []
    for form in NESTED_CHECKS:
        for entry in message.xml.get(form, "").split():
            path, _, field_name = entry.partition("=")
            element, _, item = path.partition("/")
            field = fields.get(field_name or element)
            if field is None or (form == "ineachin") != bool(item):
                raise TableError("%s: bad xml.%s entry '%s'" % (message.where, form, entry))
            wants_list = form != "each"
            if field.is_list != wants_list or not is_record(field.element_type):
                raise TableError("%s: xml.%s needs a %s of records, not %s" % (
                    message.where, form, "list" if wants_list else "record field", field.name))
            checks.append((form, element, item or None, field))
    return checks


def _check_xml(message):
    where = message.where
    unknown = set(message.xml) - CLASS_XML_KEYS
    if unknown:
        raise TableError("%s: unknown xml attribute %s" % (where, ", ".join(sorted(unknown))))
    if message.xml.get("form", "fields") != "fields":
        raise TableError("%s: xml.form must be 'fields'" % where)
    if "form" in message.xml and not message.fields:
        raise TableError("%s: xml.form=fields on a class without fields" % where)
    if message.fields and "form" not in message.xml and any(f.xml for f in message.fields):
        raise TableError("%s: field XML attributes without xml.form=fields" % where)
    if any(k in message.xml for k in NESTED_CHECKS) and "required" not in message.xml:
        raise TableError("%s: nested checks need xml.required" % where)
    nested_checks(message)
    for f in message.fields:
        unknown = set(f.xml) - FIELD_XML_KEYS
        if unknown:
            raise TableError("%s: unknown xml attribute %s" % (f.where, ", ".join(sorted(unknown))))
        if "item" in f.xml and not f.is_list:
            raise TableError("%s: xml.item on a field that is no list" % f.where)
        if "read" in f.xml and (f.xml["read"] != "int0" or f.type not in ("int", "unsigned")):
            raise TableError("%s: xml.read=int0 is for int and unsigned fields" % f.where)


def enumerator(name):
    """The name text in capitals with an underscore between its words."""
    split = re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name)
    return split.upper()


def _attributes(tokens, where, allowed):
    attrs, xml = {}, {}
    for tok in tokens:
        if "=" not in tok:
            raise TableError("%s: unexpected '%s'" % (where, tok))
        key, value = tok.split("=", 1)
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        if key.startswith("xml."):
            xml[key[4:]] = value
        elif key in allowed:
            if key in attrs:
                raise TableError("%s: '%s' given twice" % (where, key))
            attrs[key] = value
        else:
            raise TableError("%s: unknown attribute '%s'" % (where, key))
    return attrs, xml


def _check_type(type_, where):
    inner = type_[5:-1] if type_.startswith("list<") and type_.endswith(">") else type_
    if inner in SCALARS or is_enum(inner) or is_record(inner):
        if is_enum(inner) and not IDENT.match(inner):
            raise TableError("%s: bad enumeration '%s'" % (where, inner))
        return
    raise TableError("%s: unknown type '%s'" % (where, type_))


def _check_default(field):
    t, d, where = field.type, field.default, field.where
    if field.is_list or is_record(t):
        if d is not None:
            raise TableError("%s: a %s takes no default" % (where, "list" if field.is_list else "record"))
        return
    if d is None:
        if t in ("text", "ntext"):
            return
        raise TableError("%s: '%s' needs a default" % (where, field.name))
    quoted = d.startswith('"')
    ok = {
        "int": INT.match(d), "int64": INT.match(d), "byte": INT.match(d) and 0 <= int(d) <= 255,
        "unsigned": INT.match(d) and int(d) >= 0,
        "double": INT.match(d) or DECIMAL.match(d),
        "bool": d in ("true", "false"),
        "text": quoted, "ntext": quoted,
    }.get(t)
    if is_enum(t):
        ok = quoted or INT.match(d)
    if not ok:
        raise TableError("%s: default '%s' does not fit %s" % (where, d, t))
    if t in ("int", "unsigned") and not -2**31 <= int(d) < 2**32:
        raise TableError("%s: default '%s' out of range" % (where, d))


def parse_area(path):
    area = os.path.splitext(os.path.basename(path))[0]
    messages, current = [], None
    for line in table_lines(path):
        where, tokens = line.where, split_words(line.text)
        if not line.continued:
            if len(tokens) < 3 or not IDENT.match(tokens[0]) or not INT.match(tokens[1]):
                raise TableError("%s: expected '<Name> <id> <kind> ...'" % where)
            if tokens[2] not in KINDS:
                raise TableError("%s: unknown kind '%s'" % (where, tokens[2]))
            current = Message(tokens[0], int(tokens[1]), tokens[2], area, where)
            attrs, current.xml = _attributes(tokens[3:], where, ("category", "response", "target", "enum"))
            if "category" not in attrs or not INT.match(attrs["category"]):
                raise TableError("%s: category missing" % where)
            current.category = int(attrs["category"])
            for key in ("response", "target"):
                if key in attrs:
                    if not INT.match(attrs[key]):
                        raise TableError("%s: %s must be a number" % (where, key))
                    setattr(current, key, int(attrs[key]))
            current.enum = attrs.get("enum")
            messages.append(current)
            continue
        if current is None:
            raise TableError("%s: field outside a class" % where)
        optional = len(tokens) > 1 and tokens[1] == "optional"
        rest = tokens[2:] if optional else tokens[1:]
        if not rest:
            raise TableError("%s: field type missing" % where)
        type_, rest = rest[0], rest[1:]
        default = None
        if rest and rest[0] == "=":
            if len(rest) < 2:
                raise TableError("%s: default missing after '='" % where)
            default, rest = rest[1], rest[2:]
        attrs, xml = _attributes(rest, where, ("member",))
        name = tokens[0]
        member = attrs.get("member", name)
        if not IDENT.match(member) or member in CPP_KEYWORDS:
            raise TableError("%s: '%s' is no C++ member name; give member=" % (where, member))
        if member in CONSTRUCTED_BASE_MEMBERS:
            raise TableError("%s: '%s' would hide the base member the constructor sets; give member="
                             % (where, member))
        _check_type(type_, where)
        field = Field(name, optional, type_, default, member, xml, where)
        _check_default(field)
        current.fields.append(field)
    return messages


def load_map(path):
    entries = {}
    for line in table_lines(path, trailing_comments=True):
        parts = line.text.split()
        if len(parts) != 2 or parts[0] in entries:
            raise line.error("expected one '<name> <value>' per name")
        entries[parts[0]] = parts[1]
    return entries


class Catalogue:
    """The whole table, or with 'area' given only that area's file (whose
    output then depends on nothing else); the checks that need every class
    run on the whole table only."""

    def __init__(self, defs_dir, area=None):
        self.enums = load_map(os.path.join(defs_dir, "enumerations.map"))
        self.records = load_map(os.path.join(defs_dir, "records.map"))
        self.areas = {}
        files = [area + ".def"] if area else sorted(os.listdir(defs_dir))
        for entry in files:
            if entry.endswith(".def"):
                path = os.path.join(defs_dir, entry)
                if not os.path.isfile(path):
                    raise TableError("no area file %s" % path)
                self.areas[os.path.splitext(entry)[0]] = parse_area(path)
        self.by_id = {}
        self._check(whole=area is None)

    def messages(self):
        return sorted(self.by_id.values(), key=lambda m: m.type_id)

    def _check(self, whole):
        names, enumerators = {}, {}
        for messages in self.areas.values():
            for m in messages:
                if m.type_id in self.by_id:
                    raise TableError("%s: type id %d also at %s" % (m.where, m.type_id, self.by_id[m.type_id].where))
                if not FIRST_ID <= m.type_id <= LAST_ID or m.type_id == RESERVED_ID:
                    raise TableError("%s: type id %d outside the catalogue" % (m.where, m.type_id))
                if m.name in names:
                    raise TableError("%s: name %s also at %s" % (m.where, m.name, names[m.name].where))
                if m.category not in CATEGORIES:
                    raise TableError("%s: category %d is not a catalogue category" % (m.where, m.category))
                if (m.response is not None or m.target is not None) and m.kind != "request":
                    raise TableError("%s: only requests have a response or a target" % m.where)
                enum = m.enum or enumerator(m.name)
                if enum in enumerators:
                    raise TableError("%s: enumerator %s also used by %s" % (m.where, enum, enumerators[enum].name))
                _check_xml(m)
                names[m.name] = m
                enumerators[enum] = m
                self.by_id[m.type_id] = m
                seen = set()
                for f in m.fields:
                    for key in (f.name, f.member):
                        if key in seen:
                            raise TableError("%s: field %s given twice" % (f.where, key))
                    seen.update((f.name, f.member))
                    if is_enum(f.element_type) and f.element_type not in self.enums:
                        raise TableError("%s: enumeration %s is not in enumerations.map" % (f.where, f.element_type))
        if not whole:
            return
        for m in self.by_id.values():
            if m.response is not None:
                answer = self.by_id.get(m.response)
                if answer is None or answer.kind != "response":
                    raise TableError("%s: response %d is no response class" % (m.where, m.response))
        missing = [i for i in range(FIRST_ID, LAST_ID + 1) if i != RESERVED_ID and i not in self.by_id]
        if missing:
            raise TableError("type ids without a class: %s" % ", ".join(map(str, missing)))

    def enumerator(self, message):
        return "eMSG_" + (message.enum or enumerator(message.name))
