// The parameter dump: a parameter's definition and the values of its
// sources, written to the standard output for a developer at the console.
// Secret values are masked as in log lines.
#include "manager/config/ConfigurationManager.h"

#include "core/base/TextConversion.h"

#include <cstdarg>
#include <cstdio>

namespace Config {

namespace {

Utils::CStringA Narrow(const Utils::CStringW& text) { return Utils::WideToUtf8(text); }

void AppendFormat(Utils::CStringA& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendFormat(Utils::CStringA& out, const char* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

} // namespace

Utils::CStringA CConfigurationManager::FormatParameterDump(int32_t number)
{
    Utils::CStringA out;
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry)) {
        AppendFormat(out, "Unable to show param %d\n", number);
        return out;
    }
    const Utils::CStringW inForce = entry.HasSavedValue() ? *entry.savedValue : entry.currentValue;
    AppendFormat(out, "\n%s\n ", Narrow(entry.name).GetString());
    AppendFormat(out, "\tid: %d\n ", GetParameterIdByName(entry.name));
    out += "\tcurrent value\n";
    AppendFormat(out, "\t\tsource:%s   value:%s\n", Narrow(DataSourceToText(entry.currentSource)).GetString(),
                 Narrow(entry.ValueForLog(inForce)).GetString());
    out += "\tprecedence values (0=lowest) \n";
    for (int source = eDEFAULT; source < kPrecedenceSourceCount; ++source) {
        if (entry.precedence[source] != -1)
            AppendFormat(out, "\t\t%s: %d\n", Narrow(DataSourceToText(source)).GetString(), entry.precedence[source]);
    }
    Utils::CArray<Utils::CStringW> values;
    Utils::CArray<etDataSource> sources;
    GetParameterAggregate(number, values, sources);
    out += "\tvalues\n";
    for (unsigned i = 0; i < values.GetCount() && i < sources.GetCount(); ++i) {
        AppendFormat(out, "\t\tsource:%s   value:%s\n",
                     Narrow(DataSourceToText(*sources.GetAt(static_cast<int>(i)))).GetString(),
                     Narrow(entry.ValueForLog(*values.GetAt(static_cast<int>(i)))).GetString());
    }
    return out;
}

void CConfigurationManager::ShowParameter(int32_t number)
{
    const Utils::CStringA text = FormatParameterDump(number);
    fputs(text.GetString(), stdout);
    fflush(stdout);
}

void CConfigurationManager::ShowParameterByName(const Utils::CStringA& name)
{
    ShowParameter(GetParameterIdByName(Utils::MultiByteToWideString(name)));
}

} // namespace Config
