#pragma once
// SecurityStorageInterface: the credential vault as the credential store and
// the password migration see it. One password under one full credential
// name; the caller computes the name. Error codes:
//   0 done, 1 no credential under that name, 7 any other failure.
// Each operation hands its result to the completion it was given, on the
// calling thread before it returns, so that concurrent callers (the workers'
// threads share one backend) each get their own result and never another's.
// An implementation keeps no state between calls and may be called from
// several threads at once.
#include <QObject>
#include <QString>

#include <functional>

class SecurityStorageInterface : public QObject {
    Q_OBJECT
public:
    enum Error : int {
        NoError = 0,
        NotFound = 1,
        Failed = 7,
    };
    using Completion = std::function<void(int error)>;
    using ReadCompletion = std::function<void(int error, const QString& password)>;

    // Stores the password (its UTF-8 bytes), replacing any under the name.
    virtual void writePassword(const QString& name, const QString& password, const Completion& completion) = 0;
    // The password under the name, up to its first NUL; empty on an error.
    virtual void readPassword(const QString& name, const ReadCompletion& completion) = 0;
    virtual void deletePassword(const QString& name, const Completion& completion) = 0;
};
