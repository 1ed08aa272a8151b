#pragma once
// trc::CTrace<Logger>: one trace line of the application layer. A statement
// creates it, streams the parts of the message into it and lets it go at
// its end; the destructor hands the line, converted to Latin-1 (characters
// outside it become "?"), to the logger registered under the name (the
// default log for none) with the function and the level (7 unless set).
//
//   WEQ_TRACE() << "Enter";
//   WEQ_TRACE().SetLevel(3) << "Could not open " << path;
//   WEQ_TRACE_TO("WebRTCLog") << "...";
//
// The macros start the text with ":", the source line and " | ", and give
// the enclosing function's full signature, which the log shortens to its
// qualified name.
#include "agent/main/logger/WEQLogger.h"

#include <QString>
#include <QTextStream>

#include <cstdint>
#include <iostream>
#include <string>

namespace trc {

template <class Logger>
class CTrace {
public:
    CTrace(const char* loggerName, const char* function) : m_loggerName(loggerName), m_function(function) {}
    virtual ~CTrace()
    {
        try {
            const QByteArray line = m_text.toLatin1();
            Logger::Instance(m_loggerName)->Log(m_function, m_level, line.constData());
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
        }
    }
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    CTrace& SetLevel(int level)
    {
        m_level = level;
        return *this;
    }

    // Narrow texts are Latin-1: their bytes reach the log unchanged.
    CTrace& operator<<(const char* text) { return Append(QLatin1String(text ? text : "")); }
    CTrace& operator<<(const std::string& text)
    {
        return Append(QLatin1String(text.data(), static_cast<int>(text.size())));
    }
    CTrace& operator<<(const wchar_t* text) { return Append(QString::fromWCharArray(text ? text : L"")); }
    CTrace& operator<<(const QString& text) { return Append(text); }
    CTrace& operator<<(int value) { return Append(value); }
    CTrace& operator<<(unsigned int value) { return Append(value); }
    CTrace& operator<<(int64_t value) { return Append(static_cast<qlonglong>(value)); }
    CTrace& operator<<(uint16_t value) { return Append(value); }
    CTrace& operator<<(bool value) { return Append(value ? 1 : 0); }

private:
    template <typename T>
    CTrace& Append(const T& value)
    {
        try {
            QTextStream stream(&m_text, QIODevice::ReadWrite);
            stream << value;
        } catch (...) {
        }
        return *this;
    }

    int m_level = kLevelDebug;
    QString m_text;
    const char* m_loggerName;
    const char* m_function;
};

// The application's own trace lines are compiled once, in the library.
extern template class CTrace<CWEQLogger>;

} // namespace trc

#define WEQ_TRACE_TO(loggerName)                                                                                       \
    (trc::CTrace<trc::CWEQLogger>((loggerName), __PRETTY_FUNCTION__) << ":" << __LINE__ << " | ")
#define WEQ_TRACE() WEQ_TRACE_TO(nullptr)
// A warning that a step is left out because its part of the application is
// not in this build.
#define WEQ_TRACE_NOT_AVAILABLE(step) (WEQ_TRACE().SetLevel(4 /* WRN */) << "Not available in this build: " << (step))
