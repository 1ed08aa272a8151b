#pragma once
// The control layer's four list models: greeting rules, greeting files,
// reason codes and certificates.
#include "agent/ui/callviews/models/CertificatesListModel.h"
#include "agent/ui/callviews/models/GreetingsListModel.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"
