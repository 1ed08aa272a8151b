/*
 * Cuts the label's designed text into a head and three templates once, in the constructor, and
 * then rebuilds the label from those pieces. The three text setters fill a template into a stored
 * line and render only if that line is shown; the show methods set a flag, render and settle the
 * label's visibility. update decides which session details go to which setter and leaves the flags
 * alone, so showing a line stays a separate step.
 */
#include "CallInfoDisplayController.h"

#include "agent/ui/base/UiRecords.h"

#include <QLabel>

namespace {

// These must match the label's designed text exactly: a sample that is not found is not replaced,
// and the line keeps the designed wording.
const char* const kDesignedColour = "#333333";
const char* const kSampleInfo = "additional info";
const char* const kSampleNumber = "+1-555-013-7700";
const char* const kSampleName = "John Doe";

// The text from `from` through the next "</p>" (the rest when none).
QString Paragraph(const QString& text, int& from)
{
    const int end = text.indexOf("</p>", from);
    // The 4 is the length of the closing tag: found at 20, it makes stop 24, and the next
    // paragraph is read from there.
    const int stop = end < 0 ? text.size() : end + 4;
    const QString part = text.mid(from, stop - from);
    from = stop;
    return part;
}

} // namespace

CCallInfoDisplayController::CCallInfoDisplayController(QLabel* label, QObject* parent)
    : QObject(parent), m_label(label), m_colour(kDesignedColour)
{
    const QString designed = label->text();
    int at = designed.indexOf("<p");
    // Without a paragraph the whole text becomes the head and the templates are empty, so no line
    // adds anything to it.
    if (at < 0)
        at = designed.size();
    m_head = designed.left(at);
    m_infoTemplate = Paragraph(designed, at);
    m_numberTemplate = Paragraph(designed, at);
    // Takes all that remains, so markup after the third paragraph belongs to the name line.
    m_nameTemplate = designed.mid(at);
}

void CCallInfoDisplayController::setAdditionalInfo(const QString& text)
{
    m_info = text;
    // Filled from the untouched template each time, as an already filled line no longer holds the
    // sample.
    m_infoLine = QString(m_infoTemplate).replace(kSampleInfo, text);
    if (m_showInfo)
        render();
}

void CCallInfoDisplayController::setNumber(const QString& text)
{
    m_number = text;
    m_numberLine = QString(m_numberTemplate).replace(kSampleNumber, text);
    if (m_showNumber)
        render();
}

void CCallInfoDisplayController::setName(const QString& text)
{
    m_name = text;
    m_nameLine = QString(m_nameTemplate).replace(kSampleName, text);
    if (m_showName)
        render();
}

void CCallInfoDisplayController::clearName()
{
    setName(QString());
}

void CCallInfoDisplayController::clearNumber()
{
    setNumber(QString());
}

void CCallInfoDisplayController::showAdditionalInfo(bool shown)
{
    showLine(m_showInfo, shown);
}

void CCallInfoDisplayController::showNumber(bool shown)
{
    showLine(m_showNumber, shown);
}

void CCallInfoDisplayController::showName(bool shown)
{
    showLine(m_showName, shown);
}

void CCallInfoDisplayController::showAll(bool withInfo)
{
    m_showNumber = true;
    m_showName = true;
    // False does not hide the additional line; it keeps its present state.
    if (withInfo)
        m_showInfo = true;
    showLine(m_showName, true);
}

void CCallInfoDisplayController::setColour(const QString& colour)
{
    m_colour = colour;
    m_label->setText(recoloured(m_label->text()));
}

void CCallInfoDisplayController::update(const SessionDetails& session, int callState)
{
    if (!session.conferenceName.isEmpty()) {
        m_label->setAccessibleName(session.conferenceName);
        setAdditionalInfo(session.conferenceName);
        clearName();
        clearNumber();
    } else if (session.displayName.contains("CONFERENCE", Qt::CaseSensitive)) {
        m_label->setAccessibleName(session.displayName);
        setAdditionalInfo(session.displayName);
        if (callState == kCallStateRinging || callState == kCallStateHeld) {
            setName(session.displayName);
            clearNumber();
        } else {
            clearName();
            clearNumber();
        }
    } else {
        const QString number = session.getRemotePartyNumber();
        setNumber(number);
        setName(session.displayName);
        m_label->setAccessibleName(session.displayName + ' ' + number);
        if (!session.kxzName.isEmpty())
            setAdditionalInfo(session.kxzName);
    }
}

void CCallInfoDisplayController::render()
{
    QString text = m_head;
    if (m_showInfo)
        text += m_infoLine;
    if (m_showNumber)
        text += m_numberLine;
    if (m_showName)
        text += m_nameLine;
    m_label->setText(recoloured(text));
}

void CCallInfoDisplayController::showLine(bool& flag, bool shown)
{
    // flag refers to one of the three members, so it must be set before render and the visibility
    // test read them.
    flag = shown;
    render();
    m_label->setVisible(m_showInfo || m_showNumber || m_showName);
}

QString CCallInfoDisplayController::recoloured(QString text) const
{
    if (m_colour != kDesignedColour)
        text.replace(kDesignedColour, m_colour);
    return text;
}
