#include "agent/control/PhoneLineAppearance.h"

#include "agent/control/SessionServices.h"
#include "agent/main/logger/trace/Trace.h"

#include <QRegularExpression>

namespace {

const QString kSeparators[] = {" to ", " zu ", " ** "};

// The text ends in a (possibly dotted or dashed) number.
bool EndsInNumber(const QString& text)
{
    static const QRegularExpression pattern("[+#]?[0-9-.]*[0-9]$");
    return pattern.match(text).hasMatch();
}

bool HoldsNumber(const QString& text)
{
    static const QRegularExpression pattern("[+#]?[0-9-.]*[0-9]");
    return pattern.match(text).hasMatch();
}

// The display says the caller's number is withheld.
bool Withheld(const QString& text)
{
    return text.contains("anonymous", Qt::CaseInsensitive) || text.contains("Rufnr. unterdr.");
}

bool NamesCalledParty(const QString& text)
{
    for (const QString& separator : kSeparators) {
        if (text.contains(separator))
            return true;
    }
    return false;
}

// The text after the first separator, trimmed; null when it has none.
QString After(const QString& text, const QString& separator)
{
    const int position = text.indexOf(separator);
    return position < 0 ? QString() : text.mid(position + separator.size()).trimmed();
}

} // namespace

PhoneLineAppearance::PhoneLineAppearance(int lineId) : m_lineId(lineId)
{
    WEQ_TRACE() << "Constructor";
}

void PhoneLineAppearance::AddDisplay(const QString& display)
{
    QString text = display;
    text.remove(" INTL ");
    text = text.trimmed();
    if (text.size() < 2)
        return;
    const QString rest = text.mid(2).trimmed();
    if (rest.isEmpty()) {
        m_info.clear();
        return;
    }
    if (rest.startsWith("Info:")) {
        m_info = rest.mid(5).trimmed();
        return;
    }
    if (rest.startsWith("Data:")) {
        m_data = rest.mid(5).trimmed();
        return;
    }
    if (rest.startsWith("XKLD:")) {
        m_xkld = rest.mid(5).trimmed();
        return;
    }
    if (SessionServices().GetAgentState() != 0)
        offerCallerText(text, display);
    else
        offerCallerTextWithoutAgent(text, display);
}

void PhoneLineAppearance::offerCallerText(const QString& text, const QString& display)
{
    if (NamesCalledParty(text)) {
        if (!m_callerLine.contains(text))
            m_calledLine = text;
        return;
    }
    if (text.endsWith("X")) {
        m_callerLine = text;
        return;
    }
    if (!EndsInNumber(text) && !Withheld(display))
        return;
    if (m_callerLine.contains(text))
        return;
    m_callerLine = text;
    if (m_callerLine.contains("CONFERENCE"))
        m_calledLine.clear();
}

void PhoneLineAppearance::offerCallerTextWithoutAgent(const QString& text, const QString& display)
{
    if (text.size() < m_callerLine.size()) {
        if (!m_callerLine.isEmpty() && !text.contains("CONFERENCE")) {
            WEQ_TRACE() << "Shorter caller text [" << text << "] replaces [" << m_callerLine << "]";
            m_callerLine = text;
        }
        return;
    }
    if (EndsInNumber(text) || Withheld(display))
        m_callerLine = text;
}

void PhoneLineAppearance::parseDisplay()
{
    const QString caller = m_callerLine.mid(2);
    QString called = m_calledLine.mid(2);
    if (caller.isEmpty() || (!HoldsNumber(caller) && !Withheld(caller)))
        return;
    const bool marked = caller.endsWith("X");
    if (called.isEmpty() || marked) {
        SetNameAndNumber(marked ? caller.chopped(1).trimmed() : caller);
        m_calledParty.clear();
        return;
    }
    SetNameAndNumber(caller);
    if (called.endsWith(" CR"))
        called.chop(3);
    for (const QString& separator : {kSeparators[0], kSeparators[1]}) {
        const QString party = After(called, separator);
        if (!party.isNull()) {
            m_calledParty = party;
            return;
        }
    }
    const QString party = After(called, kSeparators[2]);
    m_calledParty = party.isNull() ? called.trimmed() : party;
}

void PhoneLineAppearance::SetNameAndNumber(const QString& text)
{
    int position = text.lastIndexOf("  ");
    if (position < 0)
        position = text.lastIndexOf(' ');
    m_number = (position < 0 ? text : text.mid(position)).trimmed();
    WEQ_TRACE() << "m_number [" << m_number << "]";
    m_name = (position < 0 ? text : text.left(position)).trimmed();
    WEQ_TRACE() << "m_name [" << m_name << "]";
    const int length = m_number.size();
    if (length > 31) {
        // The server repeats an over-long number; keep one copy.
        if (length % 2 == 1) {
            m_number = m_number.left(length / 2 + 1).trimmed();
            m_name = m_number;
        } else {
            const QString first = m_number.left(length / 2).trimmed();
            if (first == m_number.mid(length / 2).trimmed()) {
                m_number = first;
                m_name = m_number;
            }
        }
    }
    if (m_name.isEmpty())
        m_name = m_number;
}

void PhoneLineAppearance::clearTexts()
{
    m_callerLine.clear();
    m_calledLine.clear();
    m_name.clear();
    m_calledParty.clear();
    m_number.clear();
    m_info.clear();
    m_data.clear();
    m_xkld.clear();
}
