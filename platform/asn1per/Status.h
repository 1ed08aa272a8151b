#pragma once
// The codec's result numbers (0 is success) and their texts.
namespace asn1per {

enum class Status : int {
    Ok = 0,
    Truncated = 1,        // the input ends inside the value
    BadFragment = 2,      // a fragment header of no 16K to 64K items
    LengthOutOfRange = 3, // a length or count outside its SIZE constraint
    ValueOutOfRange = 4,  // an integer or index outside its constraint
    TooLarge = 5,         // an integer wider than 64 bits
    BadCharacter = 6,     // a character outside the string's alphabet
    BadObjectIdentifier = 7,
    NoAlternative = 8,    // a CHOICE whose alternative is not set
    MissingComponent = 9, // a mandatory component absent
    TooDeep = 10,         // values nested deeper than the codec follows
    WrongType = 11,       // a value built for another type
    TooManyValues = 12,   // more values than the input's size allows
};

// "the input ends inside the value", ...
const char* StatusText(Status status);

} // namespace asn1per
