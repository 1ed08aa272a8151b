#pragma once
// The control layer's four list models: greeting rules, greeting files,
// reason codes and certificates. Their own operations come with the
// greeting, reason-code and certificate lists.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

class GreetingsTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};

class GreetingsListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};

class ReasonCodesTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};

class CertificatesListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};
