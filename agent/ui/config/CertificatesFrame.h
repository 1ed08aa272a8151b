#pragma once
// The list of imported certificates with an add and a remove button. It
// shows the model the dialog gives it and reports the clicks; the remove
// button is enabled while a certificate is selected (each click toggles an
// item's selection). Importing and deleting are the dialog's.
#include "LabelledConfigFrame.h"

class CToolButtonFocus;
class QAbstractItemModel;
class QItemSelection;
class QItemSelectionModel;
class QListView;

class CertificatesFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit CertificatesFrame(QWidget* parent = nullptr);

    void setCertificatesModel(QAbstractItemModel* model);
    QItemSelectionModel* certificatesSelectionModel() const;

signals:
    void addCertButtonClicked();
    void deleteCertButtonClicked();

private slots:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    QListView* m_pCertListView;
    CToolButtonFocus* m_pAddToolButton;
    CToolButtonFocus* m_pDeleteToolButton;
};
