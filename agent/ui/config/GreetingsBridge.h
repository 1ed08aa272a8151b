#pragma once
// What the greetings page asks of the application: the control layer's
// greeting rules and greeting files (each edit into those shared models at
// once), and its message boxes (titled "Qelto Agent Configuration"). The
// program's is the application bridge; tests give one over a control layer
// of their own. A question's slot receives 1 when the agent confirmed.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

#include <QMap>
#include <QStringList>

#include <memory>

class GreetingsListModel;
class GreetingsTableModel;
class QObject;
class QWidget;

class GreetingsBridge {
public:
    virtual ~GreetingsBridge() = default;

    virtual GreetingsTableModel* getGreetingsModel() = 0;
    virtual GreetingsListModel* GetGreetingsListModel() = 0;
    virtual void SetGreetingsModelMapping(const QMap<int, int>& mapping) = 0;
    virtual void SetGreetingsListModelMapping(const QMap<int, int>& mapping) = 0;
    virtual QStringList GetAutoPlayList() = 0;
    virtual void AddGreeting() = 0;
    virtual void UpdateGreeting(int row, int column, const QVariant& value) = 0;
    // Only "filePath" and "duration" of the record are taken.
    virtual void UpdateGreeting(int row, const MappedRecord& record) = 0;
    virtual void RemoveGreeting(int row) = 0;
    virtual void AddGreetingPath(const QVariant& path) = 0;
    virtual void UpdateGreetingPath(int row, const QVariant& path) = 0;
    virtual void RemoveGreetingPath(int row) = 0;
    // The last row of the file list holding exactly the path, else -1.
    virtual int GetRowGreetingsListByPath(const QString& path) = 0;
    // A rule without a name, a KXZ pattern or a measured recording.
    virtual bool HasEmptyGreetingFields() = 0;
    // Store or reload the rules, each only when they changed; the store is
    // false when a rule could not be written.
    virtual bool SaveGreetings() = 0;
    virtual void RestoreGreetings() = 0;

    virtual void ShowErrorMessage(const QString& text, QWidget* parent, bool modal) = 0;
    virtual void ShowQuestionMessage(const QString& text, const QObject* receiver, const char* slot,
                                     QWidget* parent) = 0;

    static std::shared_ptr<GreetingsBridge> Application();
};
