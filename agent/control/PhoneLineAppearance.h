#pragma once
// PhoneLineAppearance: the display texts the call server shows for one line
// of an H.323 button station, and the caller name and number, called party
// and contact-centre data taken from them. Shared (std::shared_ptr) by the
// sessions manager and the state machine of the line's call; no lock: it is
// used under the extension controller's lock only.
#include <QString>

class PhoneLineAppearance {
public:
    explicit PhoneLineAppearance(int lineId);

    // Offers one display text of this line (its line letter and "=" first).
    void AddDisplay(const QString& display);
    // Derives the name, number and called party from the stored texts.
    void parseDisplay();
    // Splits a caller text into name and number.
    void SetNameAndNumber(const QString& text);
    // Empties every text; the line id stays.
    void clearTexts();

    int getLineId() const { return m_lineId; }
    QString getName() const { return m_name; }
    QString getCalledParty() const { return m_calledParty; }
    QString getNumber() const { return m_number; }
    QString getInfo() const { return m_info; }
    QString getData() const { return m_data; }
    QString getXkld() const { return m_xkld; }
    QString getCallerLine() const { return m_callerLine; }
    QString getCalledLine() const { return m_calledLine; }

private:
    void offerCallerText(const QString& text, const QString& display);
    void offerCallerTextWithoutAgent(const QString& text, const QString& display);

    QString m_callerLine;
    QString m_calledLine;
    int m_lineId;
    QString m_name;
    QString m_calledParty;
    QString m_number;
    QString m_info;
    QString m_data;
    QString m_xkld;
};
