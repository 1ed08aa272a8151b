// The single sign-on tokens over MIT Kerberos's GSS-API with the SPNEGO
// mechanism, so that the token is what a "Negotiate" server expects.
#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/NegotiateTokenSource.h"
#include "agent/main/logger/trace/Trace.h"

#include <gssapi/gssapi.h>

namespace Brexn {
namespace {

gss_OID_desc kSpnego = {6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};

QString StatusText(OM_uint32 code, int type)
{
    QString text;
    OM_uint32 context = 0;
    do {
        OM_uint32 minor = 0;
        gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
        if (gss_display_status(&minor, code, type, GSS_C_NO_OID, &context, &message) != GSS_S_COMPLETE)
            break;
        text += QString::fromUtf8(static_cast<const char*>(message.value), static_cast<int>(message.length)) + ' ';
        gss_release_buffer(&minor, &message);
    } while (context != 0);
    return text.trimmed();
}

class GssapiTokenSource : public INegotiateTokenSource {
public:
    ~GssapiTokenSource() override { Release(); }

    QByteArray InitialToken(const QString& host) override
    {
        Release();
        return Step(host, QByteArray());
    }

    QByteArray AnswerToken(const QString& host, const QByteArray& challenge) override
    {
        // A bare "Negotiate" challenge (Kerberos) asks for the first token.
        if (challenge.isEmpty())
            return InitialToken(host);
        QByteArray token = Step(host, challenge);
        Release();
        return token;
    }

private:
    QByteArray Step(const QString& host, const QByteArray& challenge)
    {
        OM_uint32 minor = 0;
        if (m_target == GSS_C_NO_NAME) {
            const QByteArray service = "HTTP@" + host.toUtf8();
            gss_buffer_desc name = {static_cast<size_t>(service.size()), const_cast<char*>(service.constData())};
            const OM_uint32 major = gss_import_name(&minor, &name, GSS_C_NT_HOSTBASED_SERVICE, &m_target);
            if (GSS_ERROR(major)) {
                Log(major, minor);
                return QByteArray();
            }
        }
        gss_buffer_desc input = {static_cast<size_t>(challenge.size()), const_cast<char*>(challenge.constData())};
        gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
        const OM_uint32 major =
            gss_init_sec_context(&minor, GSS_C_NO_CREDENTIAL, &m_context, m_target, &kSpnego,
                                 GSS_C_MUTUAL_FLAG | GSS_C_SEQUENCE_FLAG, 0, GSS_C_NO_CHANNEL_BINDINGS,
                                 challenge.isEmpty() ? GSS_C_NO_BUFFER : &input, nullptr, &output, nullptr, nullptr);
        QByteArray token;
        if (!GSS_ERROR(major) && output.length > 0)
            token = QByteArray(static_cast<const char*>(output.value), static_cast<int>(output.length));
        gss_release_buffer(&minor, &output);
        if (GSS_ERROR(major)) {
            Log(major, minor);
            Release();
        }
        return token;
    }

    void Log(OM_uint32 major, OM_uint32 minor)
    {
        WEQ_TRACE().SetLevel(kLogError) << "Single sign-on token failed: " << StatusText(major, GSS_C_GSS_CODE) << " "
                                        << StatusText(minor, GSS_C_MECH_CODE);
    }

    void Release()
    {
        OM_uint32 minor = 0;
        if (m_context != GSS_C_NO_CONTEXT)
            gss_delete_sec_context(&minor, &m_context, GSS_C_NO_BUFFER);
        if (m_target != GSS_C_NO_NAME)
            gss_release_name(&minor, &m_target);
        m_context = GSS_C_NO_CONTEXT;
        m_target = GSS_C_NO_NAME;
    }

    gss_ctx_id_t m_context = GSS_C_NO_CONTEXT;
    gss_name_t m_target = GSS_C_NO_NAME;
};

} // namespace

std::unique_ptr<INegotiateTokenSource> MakeGssapiTokenSource()
{
    return std::make_unique<GssapiTokenSource>();
}

} // namespace Brexn
