#pragma once
// What the settings dialog asks of the application beyond the settings: the
// sign-ins in force and running, whether the password storage was chosen on
// the command line, and where its messages to the agent go. The program's
// services are the application bridge's; tests give their own.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class GreetingAudio;
class GreetingsBridge;

// The kind of the application's message boxes the dialog shows.
constexpr int kConfigurationMessageType = 4;

class QAbstractItemModel;
class QObject;
class QWidget;

namespace WEQMedia {
class CWRTCAudioAdaptor;
}

struct ConfigDialogServices {
    struct State {
        bool stationSignedIn = false;
        bool stationSignInRunning = false;
        bool controlManagerConnected = false;
        bool controlManagerSignInRunning = false;
        bool deviceServicesSignedIn = false;
        bool deviceServicesSignInRunning = false;
        bool passwordStorageFromCommandLine = false;
    };

    std::function<State()> state;
    // An error message box titled "Qelto Agent Configuration".
    std::function<void(const QString& message, QWidget* parent)> showError;
    // After a saved change of the agent's ready mode: the feature buttons'
    // lock state and the ready mode applied to the agent.
    std::function<void()> readyModeChanged;
    // The greetings page's rules, files and audio; without them the dialog
    // has no greetings page.
    std::shared_ptr<GreetingsBridge> greetings;
    std::shared_ptr<GreetingAudio> greetingAudio;
    // A yes-or-no question; the answer (1 yes) goes to the receiver's slot
    // (SLOT() form, one int).
    std::function<void(const QString& question, QObject* receiver, const char* slot, QWidget* parent)> ask;

    // The process's audio adaptor, taken for each use; null (or empty) when
    // there is none: the audio items then show no devices and test nothing.
    std::function<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>()> audio;
    // Cancel: the stored devices back in the engine, and the stored volumes
    // of the kinds whose slider moved.
    std::function<void(bool output, bool ringer, bool microphone)> restoreAudio;
    // The control devices connected, and what the named one supports.
    std::function<QStringList()> controlDevices;
    std::function<bool(const QString& name)> supportsAdvancedHeadset;
    std::function<bool(const QString& name)> supportsHold;
    // After a saved change of the headset integration (0 to 3).
    std::function<void(int mode, bool externalApi)> headsetIntegrationChanged;

    // The imported certificates: the list model (records "name" and "cert"),
    // loaded from storage, changed at once, written by saveIfChanged.
    struct Certificates {
        std::function<QAbstractItemModel*()> model;
        std::function<void()> load;
        std::function<void(const QHash<QString, QVariant>& record)> add;
        std::function<bool(int row)> remove;
        std::function<bool()> saveIfChanged;
    };
    Certificates certificates;

    // The application bridge's flags, message boxes, headset and
    // certificates, the command line's storage option and the process's
    // audio adaptor.
    static ConfigDialogServices Application();
};
