#pragma once
// The URL-scheme commands ("qelto-agent-call://<name>?<query>") and the
// functions that make them of a URL or of their XML form. Kinds and names:
//   0 "call"               CClickToDialCommand         number   ("to")
//   1 "korp"               CKORPCallbackCommand        callbackData (the URL)
//   2 "cancel-transfer"    CCancelTransferCommand      cid, reqid
//   3 "confirm-transfer"   CConfirmTransferCommand     cid, reqid
//   4 "cancel-conference"  CCancelConferenceCommand    cid, reqid
//   5 "confirm-conference" CConfirmConferenceCommand   cid, reqid
// XML form: <schemecommand name="..."> with one text element per parameter,
// no declaration, indented by four spaces. Commands are made, filled and
// executed on the GUI thread.
#include "agent/bridge/application/SchemeCommand.h"

#include <QString>

namespace SchemeCommands {

// Every failure gives the empty reference; none is logged.
ISchemeCommandRef createCommandFromUrl(const QString& text);
ISchemeCommandRef createCommandFromXml(const QString& xml);
ISchemeCommandRef createCommandByName(const QString& name);
ISchemeCommandRef createCommandByKind(int kind);
// "InvalidCommand" for a kind outside 0 to 5.
QString commandName(int kind);

class CBaseSchemeCommand : public ISchemeCommand {
public:
    QString toXml() override;
    void fromXml(const QString& xml) override;
    int kind() const override { return m_kind; }
    void fromUrl(const QString& text) override;

protected:
    explicit CBaseSchemeCommand(int kind) : m_kind(kind) {}

private:
    const int m_kind;
};

// Executed, it places a call to the number; a number of more than
// kMaxDialLength characters after an optional leading "+" is refused (one
// ERR line, no call).
class CClickToDialCommand : public CBaseSchemeCommand {
public:
    static constexpr int kMaxDialLength = 25;
    CClickToDialCommand() : CBaseSchemeCommand(0) {}
    explicit CClickToDialCommand(const QString& number) : CBaseSchemeCommand(0), m_number(number) {}
    void Execute() override;
    QString number() const { return m_number; }

protected:
    void writeXmlFields(QXmlStreamWriter& writer) override;
    void readXmlField(QXmlStreamReader& reader) override;
    void readUrlQuery(const QUrlQuery& query) override;

private:
    QString m_number;
};

// The device-services sign-in page's answer: the whole URL is the data.
class CKORPCallbackCommand : public CBaseSchemeCommand {
public:
    CKORPCallbackCommand() : CBaseSchemeCommand(1) {}
    void Execute() override;
    void fromUrl(const QString& text) override { m_callbackData = text; }
    QString callbackData() const { return m_callbackData; }

protected:
    void writeXmlFields(QXmlStreamWriter& writer) override;
    void readXmlField(QXmlStreamReader& reader) override;
    void readUrlQuery(const QUrlQuery&) override {}

private:
    QString m_callbackData;
};

// A transfer or conference another application prepared: the call and the
// request, -1 until read.
class CBaseSessionOperationRequest : public CBaseSchemeCommand {
public:
    int cid() const { return m_cid; }
    int reqid() const { return m_reqid; }

protected:
    explicit CBaseSessionOperationRequest(int kind) : CBaseSchemeCommand(kind) {}
    void writeXmlFields(QXmlStreamWriter& writer) override;
    // Text that is no number gives 0.
    void readXmlField(QXmlStreamReader& reader) override;
    // A missing or non-numeric value leaves -1.
    void readUrlQuery(const QUrlQuery& query) override;

private:
    int m_cid = -1;
    int m_reqid = -1;
};

class CConfirmTransferCommand : public CBaseSessionOperationRequest {
public:
    CConfirmTransferCommand() : CBaseSessionOperationRequest(3) {}
    void Execute() override;
};

class CConfirmConferenceCommand : public CBaseSessionOperationRequest {
public:
    CConfirmConferenceCommand() : CBaseSessionOperationRequest(5) {}
    void Execute() override;
};

// Both cancels take the prepared operation back the same way.
class CBaseCancelCommand : public CBaseSessionOperationRequest {
public:
    void Execute() override;

protected:
    using CBaseSessionOperationRequest::CBaseSessionOperationRequest;
};

class CCancelTransferCommand : public CBaseCancelCommand {
public:
    CCancelTransferCommand() : CBaseCancelCommand(2) {}
};

class CCancelConferenceCommand : public CBaseCancelCommand {
public:
    CCancelConferenceCommand() : CBaseCancelCommand(4) {}
};

} // namespace SchemeCommands
