#include "asn1per/Status.h"

namespace asn1per {

const char* StatusText(Status status)
{
    switch (status) {
    case Status::Ok:
        return "no error";
    case Status::Truncated:
        return "the input ends inside the value";
    case Status::BadFragment:
        return "a fragment of a length holds no 16K to 64K items";
    case Status::LengthOutOfRange:
        return "a length or count outside its size constraint";
    case Status::ValueOutOfRange:
        return "a value or index outside its constraint";
    case Status::TooLarge:
        return "an integer wider than 64 bits";
    case Status::BadCharacter:
        return "a character outside the string's alphabet";
    case Status::BadObjectIdentifier:
        return "a malformed object identifier";
    case Status::NoAlternative:
        return "a CHOICE without its alternative";
    case Status::MissingComponent:
        return "a mandatory component is absent";
    case Status::TooDeep:
        return "values nested too deep";
    case Status::WrongType:
        return "a value of another type";
    case Status::TooManyValues:
        return "more values than the input's size allows";
    }
    return "unknown error";
}

} // namespace asn1per
