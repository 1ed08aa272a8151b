#pragma once
// The top-level windows that appear on the test's X display, as the X
// server reports them, for tests of how a real program's windows come up:
// each window's maps and unmaps and the sizes a person saw it at. Recorded
// from construction on, from the root window's events alone (a window
// manager's frame stands for the window it holds, with its size), so that
// no event is missed however late the test reads them.
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <map>

struct xcb_connection_t;

namespace QeltoTest {

class WindowEvents {
public:
    struct Window {
        uint32_t id = 0;      // the program's own window
        qint64 pid = 0;       // its _NET_WM_PID, 0 when unknown
        QString title;        // its title as last read
        bool managed = false; // framed by the window manager (not a popup)
        int maps = 0;
        int unmaps = 0;
        // Where and how large it showed at each map and at each change
        // while mapped (the frame's, when framed), in order.
        QList<QRect> geometries;
    };

    // Connects to $DISPLAY; Connected() says whether that worked.
    WindowEvents();
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    bool Connected() const { return m_connection != nullptr; }
    // The windows of the process that were mapped at least once, in the
    // order they first were, with every event the server sent up to now.
    QList<Window> MappedWindows(qint64 pid);
    // Those windows, one line each: title, maps, unmaps and geometries.
    static QString Describe(const QList<Window>& windows);
    // The windows that did not come up once at their place and size: those
    // mapped more than once, unmapped again, or moved or resized while
    // shown, described; empty when every window appeared once and stayed.
    static QString NotShownOnce(const QList<Window>& windows);

private:
    struct Known {
        Window window;
        QRect geometry;
        bool mapped = false;
        uint32_t order = 0;
    };
    void Read();
    Known& Client(uint32_t shown);
    void ReadProperties(Known& known);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_pidAtom = 0;
    uint32_t m_nameAtom = 0;
    uint32_t m_utf8Atom = 0;
    uint32_t m_nextOrder = 1;
    // Every window the root's events named, by its id.
    std::map<uint32_t, Known> m_windows;
    // The window each window manager's frame holds.
    std::map<uint32_t, uint32_t> m_frameClient;
};

} // namespace QeltoTest
