#include "core/base/Errors.h"

#include <cstdio>

clientplatform_error::clientplatform_error(int32_t code, const std::string& codeText) : m_code(code)
{
    std::snprintf(m_text, sizeof m_text, "Client Platform error %d. Error message: %s", code, codeText.c_str());
}
