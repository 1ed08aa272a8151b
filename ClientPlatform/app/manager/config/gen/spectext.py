"""The text of the parameter specification document.

The document type declaration's internal subset declares the entities that
the string patterns are built from; then come the string patterns and one
`parameter` element per row, one element per line, indented by two blanks
per level. The table reads only the parameters; the patterns are carried for
the tools that check values against them.
"""

from table import CATEGORIES, PATTERN_NAMES, SOURCES

MAX_LENGTH = "255"
MAX_LIST_LENGTH = "255"
OCTET = "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
DNS_LABEL = "[A-Za-z0-9]([A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?"

# General entities of the internal subset, in declaration order. Their
# values hold neither "&", "<" nor "%", so that each is valid both as an
# entity value and as the replacement text of element content.
FIXED_ENTITIES = (
    ("lsquo", "&#x2018;"),
    ("rsquo", "&#x2019;"),
    ("ldquo", "&#x201C;"),
    ("rdquo", "&#x201D;"),
    ("empty", ""),
    ("Any", ".*"),
    ("LABEL", "[^,;=]{1,255}"),
    ("DIRNAME", "[A-Za-z0-9_.\\-]+"),
    ("FILENAME", "[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]*"),
    ("DIALSTRING", "[0-9*#+,]+"),
    ("D", "[0-9]"),
    ("IPv4ADDR", "(%s\\.){3}%s" % (OCTET, OCTET)),
    ("DNSNAME", "(%s\\.)*%s" % (DNS_LABEL, DNS_LABEL)),
    ("IPPORT", "(6553[0-5]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[1-9][0-9]{0,3})"),
)

HOST = "(&IPv4ADDR;|&DNSNAME;)"
MONTHS = "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
DAYS = "(Sun|Mon|Tue|Wed|Thu|Fri|Sat)"

# name: (pattern, documentation); documentation texts are XML content.
PATTERNS = {
    "Generic": ("&Any;", None),
    "NumericString": ("&D;*", "Decimal digits only, or nothing."),
    "DialString": ("(&DIALSTRING;)?",
                   "Digits and the dialing characters *, #, + and the pause &ldquo;,&rdquo;."),
    "DirName": ("&DIRNAME;", "One directory name, without a &lsquo;/&rsquo;."),
    "FileName": ("(&FILENAME;)?", "One file name without a directory, or nothing."),
    "FilePath": ("/?(&DIRNAME;/)*&FILENAME;", "A file name, optionally behind directory names."),
    "DirPath": ("(/?&DIRNAME;)*/?", "Directory names separated by &lsquo;/&rsquo;, or nothing."),
    "HttpDirUri": ("https?://%s(:&IPPORT;)?(/&DIRNAME;)*/?" % HOST,
                   "An HTTP or HTTPS address of a directory."),
    "HttpFileUri": ("(https?://%s(:&IPPORT;)?(/&DIRNAME;)*/&FILENAME;)?" % HOST,
                    "An HTTP or HTTPS address of a file, or nothing."),
    "AbsoluteOrRelativeFileUri": ("((https?|file)://[^ ]+|(&DIRNAME;/)*&FILENAME;)",
                                  "An absolute address of a file, or a file path relative to the "
                                  "application's data."),
    "IPv4Address": ("&IPv4ADDR;", "An IPv4 address in dotted decimal form."),
    "DNSName": ("(&DNSNAME;)?", "A host or domain name, or nothing."),
    "IPv4AddressOrName": ("(%s)?" % HOST, "An IPv4 address or a host name, or nothing; lists "
                                          "separate their items with &lsquo;,&rsquo; or &lsquo;;&rsquo;."),
    "AddressPort": ("(%s(:&IPPORT;)?)?" % HOST, "An address with an optional &lsquo;:&rsquo; and port."),
    "AddressPortTransport": (
        "(%s(:&IPPORT;)?(;transport=([Uu][Dd][Pp]|[Tt][Cc][Pp]|[Tt][Ll][Ss]|[Aa][Uu][Tt][Oo]))?)?" % HOST,
        "A SIP server: an address, an optional port and an optional transport, for example "
        "<xh:code>10.0.0.5:5061;transport=tls</xh:code>; or nothing."),
    "SipUri": ("(sips?:([^@ ]+@)?%s(:&IPPORT;)?(;[^ ]*)?)?" % HOST, "A SIP or SIPS address, or nothing."),
    "RegPolicyString": ("simultaneous|alternate",
                        "Registration with all servers of a window at once, or with one at a time."),
    "FailBackPolicyString": ("auto|admin", "Return to the preferred server on its own, or by an "
                                           "administrator."),
    "LogCategoryString": ("((&LOGCATEGORIES;),?)*",
                          "Log category names separated by commas, in any letter case."),
    "LabelUriString": ("(&LABEL;=[^,]+(,&LABEL;=[^,]+)*)?",
                       "Comma-separated items of a label, &lsquo;=&rsquo; and a location."),
    "Label": ("(&LABEL;)?", "A label without &lsquo;,&rsquo;, &lsquo;;&rsquo; or &lsquo;=&rsquo;."),
    "DstSwitchString": ("(([1-5]|L)%s%s(1?[0-9]|2[0-3])L?)?" % (DAYS, MONTHS),
                        "A daylight-saving switch: week of the month (1 to 5, L the last one), day, "
                        "month and hour, for example <xh:code>2SunMar2L</xh:code>."),
    "EapTypeString": ("(MD5|TLS)(,(MD5|TLS))*", "The port-authentication methods, separated by commas."),
    "DateFormatString": ("(%[dmyYbBaA]|[ /.,:\\-])*", "A date layout of %d, %m, %y and their kin "
                                                       "with separators."),
    "CountryNameString": ("([A-Za-z][A-Za-z .\\-]*)?", "A country name."),
    "GmtOffsetString": ("([+\\-]?(1[0-4]|0?[0-9])(:[0-5][0-9])?)?",
                        "Hours, and optionally minutes, ahead of or behind GMT, for example "
                        "<xh:code>-5:00</xh:code>."),
    "LocalCallPrefix": ("&D;*", "The digits of the one local area code."),
}

TYPE_ELEMENTS = {"int": "integer", "sel": "select", "text": "string", "list": "stringList"}


def escape(text, attribute=False):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return text.replace('"', "&quot;") if attribute else text


def case_insensitive(name):
    return "".join("[%s%s]" % (c.upper(), c.lower()) if c.isalpha() else c for c in name)


def entities(log_categories):
    alternation = "|".join(case_insensitive(name) for name in log_categories)
    return FIXED_ENTITIES + (("LOGCATEGORIES", alternation),)


def type_element(row):
    attrs = [("name", row.script)]
    if row.type == "int":
        attrs += [("min", str(row.minimum)), ("max", str(row.maximum))]
    elif row.type in ("text", "list"):
        attrs += [("pattern", row.pattern), ("maxLength", MAX_LENGTH)]
        if row.type == "list":
            attrs.append(("maxListLength", MAX_LIST_LENGTH))
    attrs.append(("default", row.default))
    tag = TYPE_ELEMENTS[row.type]
    start = "<%s %s" % (tag, " ".join('%s="%s"' % (k, escape(v, True)) for k, v in attrs))
    if not row.options:
        return [start + "/>"]
    return ([start + ">"] + ['  <option value="%d"/>' % value for value in row.options]
            + ["</%s>" % tag])


def boolean(flag):
    return "true" if flag else "false"


def parameter_lines(row):
    lines = ["<name>%s</name>" % escape(row.name), "<parameterID>%d</parameterID>" % row.number]
    lines += type_element(row)
    lines += ["<defaultPermissionLevel>%s</defaultPermissionLevel>" % row.permission,
              "<actionRequiredOnChange>%s</actionRequiredOnChange>" % row.action,
              "<setToDefaultOnCLEAR>%s</setToDefaultOnCLEAR>" % boolean(row.clear),
              "<setToDefaultOnRESET>%s</setToDefaultOnRESET>" % boolean(row.reset),
              "<dataCategory>"]
    lines += ["  <%s>%s</%s>" % (tag, boolean(letter in row.categories), tag) for letter, tag in CATEGORIES]
    lines += ["</dataCategory>", "<secure>%s</secure>" % boolean(row.secure), "<precedence>"]
    source_tags = dict(SOURCES)
    for letter, value in row.precedence:
        tag = source_tags[letter]
        lines.append("  <%s>%s</%s>" % (tag, value, tag) if value else "  <%s/>" % tag)
    lines.append("</precedence>")
    return ["  <parameter>"] + ["    " + line for line in lines] + ["  </parameter>"]


def document_text(rows, log_categories):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<!DOCTYPE parameterDefinitions ["]
    out += ['  <!ENTITY %s "%s">' % (name, value) for name, value in entities(log_categories)]
    out += ["]>",
            '<parameterDefinitions xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xh="http://www.w3.org/1999/xhtml" '
            'xsi:noNamespaceSchemaLocation="./ConfigParameterSpec.xsd">']
    for name in PATTERN_NAMES:
        pattern, documentation = PATTERNS[name]
        out.append('  <stringPattern name="%s">' % name)
        out.append("    <pattern>%s</pattern>" % pattern)
        if documentation is not None:
            out.append("    <documentation>%s</documentation>" % documentation)
        out.append("  </stringPattern>")
    for row in rows:
        out += parameter_lines(row)
    out.append("</parameterDefinitions>")
    return "\n".join(out) + "\n"
