#pragma once
// What the settings dialog asks of the application beyond the settings: the
// sign-ins in force and running, whether the password storage was chosen on
// the command line, and where its messages to the agent go. The program's
// services are the application bridge's; tests give their own.
#include <QString>

#include <functional>
#include <memory>

class GreetingAudio;
class GreetingsBridge;

// The kind of the application's message boxes the dialog shows.
constexpr int kConfigurationMessageType = 4;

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

    // The application bridge's flags and message boxes, and the command
    // line's storage option.
    static ConfigDialogServices Application();
};
