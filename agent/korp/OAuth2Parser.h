#pragma once
// COauth2Parser: the text work of the device-services single sign-on. It
// builds the OAuth 2 endpoint URLs ("authorize", "token", "configurations")
// from a base URL, sets their query items, reads the known query items of a
// callback URL and reads a token endpoint's JSON reply into values. No
// network traffic. One per process, used on the GUI thread.
#include <QMap>
#include <QString>

class COauth2Parser {
public:
    // Keys of a token reply.
    enum TokenKey {
        kAccessToken = 0,
        kExpiresIn = 1,
        kRefreshExpiresIn = 2,
        kRefreshToken = 3,
        kTokenType = 4,
        kNotBeforePolicy = 5,
        kSessionState = 6,
        kScope = 7,
        kError = 8,
        kErrorDescription = 9,
    };
    // Query items of the flow's URLs (there is no 5).
    enum Tag {
        kClientId = 0,
        kRedirectUri = 1,
        kResponseType = 2,
        kTagSessionState = 3,
        kCode = 4,
        kAppCallbackUri = 6,
        kGrantType = 7,
        kTagRefreshToken = 8,
    };
    enum Command { kAuthorize = 0, kToken = 1, kConfigurations = 2, kNoCommand = 3 };

    static COauth2Parser& Instance();

    // Clears the URL and fills the tables; until then the parser refuses.
    void Init();
    // Stores the URL when it is valid; the stored URL is empty otherwise.
    bool SetUrl(const QString& url);
    const QString& Url() const { return m_url; }
    // The command whose name is the URL's last path segment, else kNoCommand.
    int GetCommand(const QString& url) const;
    QString GetCommandName(int command) const { return m_commands.value(command); }
    QString GetTagName(int tag) const { return m_tags.value(tag); }
    // Replaces the stored URL's last path segment by the command's name.
    void AddCmdHeader(int command);
    // Sets the tag's query item of the stored URL (one item per tag).
    bool AddTag(int tag, const QString& value);
    // A token reply's members by key; numbers as decimal text.
    QMap<int, QString> ParseToken(const QString& text) const;
    // The known query items of a URL by tag (the first of each name).
    QMap<int, QString> ParseUrl(const QString& url) const;

private:
    bool Initialised() const { return !m_tokenKeys.isEmpty() && !m_tags.isEmpty(); }

    QMap<int, QString> m_tokenKeys;
    QMap<int, QString> m_tags;
    QMap<int, QString> m_commands;
    QString m_url;
};
