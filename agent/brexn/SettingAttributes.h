#pragma once
// Where the control manager's documents put their attributes: per element,
// the attributes that become settings (id and the rule that makes the
// stored text), in the order the element's reader stores them.
#include <QString>

#include <vector>

namespace Brexn {

enum class AttributeRule {
    AsRead,
    Decrypted, // through the configuration files' decryption
    NonEmpty,  // stored only when not empty
    Choice,    // `whenTrue` when the value is true, else `whenFalse`
    GssBind,   // "GSS Bind" for exactly "GSS", else "Simple"
    Trimmed,
};

struct SettingAttribute {
    const char* attribute;
    int id;
    AttributeRule rule;
    const char* whenTrue;
    const char* whenFalse;
};

// The element's attributes; empty for an element that has none.
const std::vector<SettingAttribute>& SettingAttributes(const QString& element);

} // namespace Brexn
