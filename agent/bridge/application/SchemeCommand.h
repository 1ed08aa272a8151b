#pragma once
// A command another program sends through the application's URL scheme
// (place a call, a single-sign-on result, confirm or cancel a prepared
// transfer or conference). It travels as ISchemeCommandRef, which owns it;
// the application bridge executes it on the GUI thread.
#include <QMetaType>
#include <QString>

#include <memory>

class QUrlQuery;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace SchemeCommands {

class ISchemeCommand {
public:
    virtual ~ISchemeCommand() = default;
    // Carries the command out, at most once.
    virtual void Execute() = 0;
    virtual QString toXml() = 0;
    virtual void fromXml(const QString& xml) = 0;
    // 0 call, 1 device-services sign-in result, 2 cancel transfer, 3 confirm
    // transfer, 4 cancel conference, 5 confirm conference.
    virtual int kind() const = 0;
    virtual void fromUrl(const QString& text) = 0;

protected:
    // The kind's own parts of toXml, fromXml and fromUrl.
    virtual void writeXmlFields(QXmlStreamWriter& writer) = 0;
    virtual void readXmlField(QXmlStreamReader& reader) = 0;
    virtual void readUrlQuery(const QUrlQuery& query) = 0;
};

using ISchemeCommandRef = std::shared_ptr<ISchemeCommand>;

} // namespace SchemeCommands

Q_DECLARE_METATYPE(SchemeCommands::ISchemeCommandRef)
