#include "GreetingsBridge.h"

#include "ConfigDialogServices.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/base/UiRecords.h"

namespace {

class ApplicationGreetings : public GreetingsBridge {
public:
    GreetingsTableModel* getGreetingsModel() override { return bridge()->getGreetingsModel(); }
    GreetingsListModel* GetGreetingsListModel() override { return bridge()->GetGreetingsListModel(); }
    void SetGreetingsModelMapping(const QMap<int, int>& mapping) override
    {
        bridge()->SetGreetingsModelMapping(mapping);
    }
    void SetGreetingsListModelMapping(const QMap<int, int>& mapping) override
    {
        bridge()->SetGreetingsListModelMapping(mapping);
    }
    QStringList GetAutoPlayList() override { return bridge()->GetAutoPlayList(); }
    void AddGreeting() override { bridge()->AddGreeting(); }
    void UpdateGreeting(int row, int column, const QVariant& value) override
    {
        bridge()->UpdateGreeting(row, column, value);
    }
    void UpdateGreeting(int row, const MappedRecord& record) override { bridge()->UpdateGreeting(row, record); }
    void RemoveGreeting(int row) override { bridge()->RemoveGreeting(row); }
    void AddGreetingPath(const QVariant& path) override { bridge()->AddGreetingPath(path); }
    void UpdateGreetingPath(int row, const QVariant& path) override { bridge()->UpdateGreetingPath(row, path); }
    void RemoveGreetingPath(int row) override { bridge()->RemoveGreetingPath(row); }
    int GetRowGreetingsListByPath(const QString& path) override { return bridge()->GetRowGreetingsListByPath(path); }
    bool HasEmptyGreetingFields() override { return bridge()->HasEmptyGreetingFields(); }
    bool SaveGreetings() override { return bridge()->SaveGreetings(); }
    void RestoreGreetings() override { bridge()->RestoreGreetings(); }
    void ShowErrorMessage(const QString& text, QWidget* parent, bool modal) override
    {
        bridge()->ShowErrorMessage(text, MessageType(kConfigurationMessageType), nullptr, nullptr, parent, modal,
                                   false);
    }
    void ShowQuestionMessage(const QString& text, const QObject* receiver, const char* slot, QWidget* parent) override
    {
        bridge()->ShowQuestionMessage(text, MessageType(kConfigurationMessageType), receiver, slot, false, parent,
                                      true);
    }

private:
    static CWEQAdaptor* bridge() { return CWEQAdaptor::Instance(); }
};

} // namespace

std::shared_ptr<GreetingsBridge> GreetingsBridge::Application()
{
    return std::make_shared<ApplicationGreetings>();
}
