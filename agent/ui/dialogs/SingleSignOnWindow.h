#pragma once
// What the sign-in window needs of the device-services single-sign-on
// window, which lives in the web library above this one: the owner hands
// the sign-in window an object over it. GUI thread only.
#include <QString>

class SingleSignOnWindow {
public:
    virtual ~SingleSignOnWindow() = default;
    virtual bool isShown() const = 0;
    // Clears the page's visited links, cache and cookies, shows the
    // placeholder "The page is loading..." and closes the window.
    virtual void clearAndClose() = 0;
    // Loads the identity provider's page, after the same clearing.
    virtual void loadAuthPage(const QString& url) = 0;
    // The sign-in finished: the window goes back.
    virtual void goBack() = 0;
};
