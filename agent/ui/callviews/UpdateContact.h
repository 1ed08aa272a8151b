#pragma once
// UpdateContact: the panel in which the agent creates or edits a personal
// contact: first and last name, a work and a mobile number, and for each
// number a favourite and a speed-dial flag. It edits eight keys of the
// record it is given ("firstName", "lastName", "work", "mobile",
// "favorite_w", "favorite_m", "speedDial_w", "speedDial_m") and keeps the
// others; it saves nothing itself but reports finished(1) after Save and
// finished(0) after Cancel. The phone fields take dial characters only.
// GUI thread only.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/widgets/CustomFrame.h"

class CCustomLineEdit;
class QCheckBox;
class QDialValidator;
class QPushButton;

class UpdateContact : public CCustomFrame {
    Q_OBJECT
public:
    using HashMapData = MappedRecord;

    explicit UpdateContact(QWidget* parent = nullptr);

    // Stores the record and fills the widgets from it.
    void setContactData(const HashMapData& record);
    // Writes the eight keys into the stored record and returns it.
    HashMapData getContactData();

    void setVisible(bool visible) override;

signals:
    void finished(int result);

public slots:
    void save();
    void cancel();

private slots:
    void onTextChanged(const QString& text);

private:
    void buildForm();
    bool hasNumber() const;

    QCheckBox* m_pFavoriteWork;
    QCheckBox* m_pFavoriteMobile;
    QCheckBox* m_pSpeedDialWork;
    QCheckBox* m_pSpeedDialMobile;
    CCustomLineEdit* m_pFirstName;
    CCustomLineEdit* m_pLastName;
    CCustomLineEdit* m_pWorkPhone;
    CCustomLineEdit* m_pMobilePhone;
    QPushButton* m_pSaveButton;
    HashMapData m_contactData;
    QDialValidator* m_pPhoneValidator;
};
