#include "asn1per/Print.h"

#include <cstdio>

namespace asn1per {

namespace {

void Hex(std::string& out, const std::vector<uint8_t>& octets)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += '\'';
    for (uint8_t octet : octets) {
        out += kDigits[octet >> 4];
        out += kDigits[octet & 15];
    }
    out += "'H";
}

void Utf8(std::string& out, char32_t c)
{
    if (c == '"') {
        out += "\"\"";
    } else if (c < 0x20 || c == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
        out += escaped;
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void Indent(std::string& out, unsigned depth)
{
    out.append(2 * depth, ' ');
}

void Put(std::string& out, const Value& value, unsigned depth)
{
    const TypeInfo* type = value.type();
    if (type == nullptr) {
        out += "-- no type --";
        return;
    }
    const Schema& schema = *value.schema();
    switch (type->kind) {
    case Kind::Boolean:
        out += value.number != 0 ? "TRUE" : "FALSE";
        return;
    case Kind::Null:
        out += "NULL";
        return;
    case Kind::Integer:
        out += std::to_string(value.number);
        return;
    case Kind::Enumerated:
        out += value.Item().empty() ? "-- unknown item " + std::to_string(value.number) + " --"
                                    : std::string(value.Item());
        return;
    case Kind::BitString:
        out += '\'';
        for (int64_t i = 0; i < value.number && static_cast<size_t>(i / 8) < value.octets.size(); ++i)
            out += (value.octets[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
        out += "'B";
        return;
    case Kind::OctetString:
        Hex(out, value.octets);
        return;
    case Kind::ObjectIdentifier:
        out += '{';
        for (uint32_t arc : value.arcs)
            out += ' ' + std::to_string(arc);
        out += " }";
        return;
    case Kind::String:
        out += '"';
        for (char32_t c : value.text)
            Utf8(out, c);
        out += '"';
        return;
    case Kind::Choice:
        if (!value.Chosen().empty() && value.items.empty() &&
            schema.Type(schema.ComponentOf(*type, static_cast<uint32_t>(value.number)).type).kind == Kind::Null) {
            out += value.Chosen();
            out += " : NULL"; // as decoded, without a value of its own
        } else if (!value.Chosen().empty() && !value.items.empty()) {
            out += value.Chosen();
            out += " : ";
            Put(out, value.items.front(), depth);
        } else {
            out += "-- unknown alternative " + std::to_string(value.number) + ": ";
            Hex(out, value.octets);
            out += " --";
        }
        return;
    case Kind::OpenType:
        if (value.items.empty())
            Hex(out, value.octets);
        else
            Put(out, value.items.front(), depth);
        return;
    case Kind::SequenceOf:
    case Kind::Sequence:
        break;
    }
    // Written in place, one line a component, so that a deep value takes
    // time in proportion to its text.
    size_t last = value.items.size();
    while (last > 0 && !value.items[last - 1].present)
        --last;
    if (last == 0 && value.unknownAdditions.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    for (size_t i = 0; i < last; ++i) {
        const Value& item = value.items[i];
        if (!item.present)
            continue;
        Indent(out, depth + 1);
        const size_t at = out.size();
        if (type->kind == Kind::Sequence) {
            out += schema.ComponentOf(*type, static_cast<uint32_t>(i)).name;
            out += ' ';
        }
        Put(out, item, depth + 1);
        const bool comment = out.compare(at, 2, "--") == 0; // an unknown alternative
        out += (i + 1 < last || !value.unknownAdditions.empty()) && !comment ? ",\n" : "\n";
    }
    for (const auto& unknown : value.unknownAdditions) {
        Indent(out, depth + 1);
        out += "-- unknown extension addition " + std::to_string(unknown.first) + ": ";
        Hex(out, unknown.second);
        out += " --\n";
    }
    Indent(out, depth);
    out += '}';
}

} // namespace

std::string Print(const Value& value)
{
    std::string out = value.type() != nullptr ? std::string(value.type()->name) + " ::= " : std::string();
    Put(out, value, 0);
    out += '\n';
    return out;
}

} // namespace asn1per
