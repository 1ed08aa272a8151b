// Fills the call panel's caller-information label: the label's designed
// rich text (a head and three paragraphs: additional information, number,
// name, holding the sample values "additional info", "+1-555-013-7700",
// "John Doe" and the colour "#333333") is the template; the shown lines get
// the current values, and the label hides while no line is shown.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
struct SessionDetails;

class CCallInfoDisplayController : public QObject {
    Q_OBJECT
public:
    CCallInfoDisplayController(QLabel* label, QObject* parent = nullptr);

    void setAdditionalInfo(const QString& text);
    void setNumber(const QString& text);
    void setName(const QString& text);
    void clearName();
    void clearNumber();

    void showAdditionalInfo(bool shown);
    void showNumber(bool shown);
    void showName(bool shown);
    // The number and name lines, with withInfo also the additional one.
    void showAll(bool withInfo);

    // Replaces the designed colour in the text, now and at every render.
    void setColour(const QString& colour);

    // The caller's details: a conference's name as its additional
    // information; for a call whose name says "CONFERENCE" that name (also
    // as the name while ringing or held); otherwise number, name and the
    // called KXZ.
    void update(const SessionDetails& session, int callState);

private:
    void render();
    void showLine(bool& flag, bool shown);
    QString recoloured(QString text) const;

    QLabel* m_label;
    QString m_info;
    QString m_number;
    QString m_name;
    bool m_showInfo = false;
    bool m_showNumber = false;
    bool m_showName = false;
    QString m_colour;
    QString m_infoLine;
    QString m_numberLine;
    QString m_nameLine;
    QString m_head;
    QString m_infoTemplate;
    QString m_numberTemplate;
    QString m_nameTemplate;
};
