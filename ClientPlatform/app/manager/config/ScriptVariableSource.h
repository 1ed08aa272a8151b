#pragma once
// Where the IF lines of a settings script read the station's variables.
//
// By default the parser reads its own input variable table, which the
// settings-script adaptor fills from configuration values beforehand. The
// configuration manager may implement this interface to answer from its live
// values instead.
#include "core/base/StringW.h"

namespace Config {

class IScriptVariableSource {
public:
    virtual ~IScriptVariableSource() = default;

    // The first variable with exactly this name: its type ("string" or
    // "numeric") and its value as text. False when there is none.
    virtual bool FindScriptVariable(const Utils::CStringW& name, Utils::CStringW& type,
                                    Utils::CStringW& value) const = 0;
};

} // namespace Config
