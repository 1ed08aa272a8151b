#pragma once
// The parameter specification document: one row per configuration parameter
// (name, number, type with range and default, permission level, required
// action, data categories, secure flag and the precedence of each data
// source), as the master table loads it at start-up.
//
// The document is built at build time by gen/paramspec.py from the tables in
// defs/ and embedded in the program.
#include <string_view>

namespace Config {

// The whole document as UTF-8 text, ending with a newline.
std::string_view ParameterSpecDocument();

// Registers the document with the resource manager's embedded texts as
// "config/ConfigParameterSpec.xml" (once; later calls change nothing). The
// resource manager takes embedded texts when it starts, so a program that
// starts it before the configuration manager calls this first. True when
// the document is registered.
bool RegisterParameterSpecification();

}  // namespace Config
