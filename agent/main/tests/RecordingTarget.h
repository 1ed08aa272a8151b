#pragma once
// A target for the URL-scheme commands that records what they asked for, in
// order, as one text per request ("call 2000", "raise main", ...).
#include "agent/main/SchemeCommandTarget.h"

#include <QStringList>

class RecordingTarget : public SchemeCommands::ISchemeCommandTarget {
public:
    RecordingTarget() { SchemeCommands::SetCommandTarget(this); }
    ~RecordingTarget() override { SchemeCommands::SetCommandTarget(nullptr); }
    RecordingTarget(const RecordingTarget&) = delete;
    RecordingTarget& operator=(const RecordingTarget&) = delete;

    bool CanMakeNewCall() override { return !observing; }
    void RaiseMainWindow() override { requests << "raise main"; }
    void RaiseLoginDialog() override { requests << "raise login"; }
    void MakeCall(const QString& number) override { requests << "call " + number; }
    void ForwardKORPOAuthCallback(const QString& data) override { requests << "callback " + data; }
    void CancelRequest(int cid, int reqid) override { requests << QString("cancel %1 %2").arg(cid).arg(reqid); }
    void ConfirmTransfer(int cid, int reqid) override
    {
        requests << QString("confirm transfer %1 %2").arg(cid).arg(reqid);
    }
    void ConfirmConference(int cid, int reqid) override
    {
        requests << QString("confirm conference %1 %2").arg(cid).arg(reqid);
    }

    bool observing = false;
    QStringList requests;
};
