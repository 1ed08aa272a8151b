/*
 * Listens to the root window's child events on an X connection of its own and turns them into one
 * record per program window. The constructor selects the events, and the server queues them until
 * Read() folds them into m_windows and m_frameClient. MappedWindows() starts with that read, so
 * its answer holds whatever happened up to the call. Describe() and NotShownOnce() work only on
 * the copies it returned and need no display.
 */
#include "testing/qt/WindowEvents.h"

#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace QeltoTest {

namespace {

uint32_t Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 (only_if_exists) makes the server create a name it does not know yet, so the atom is
    // valid even when no program has used it before.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // 0 is the X value for "no atom", the result when the connection fails.
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// The property's bytes; empty when the window or the property is gone.
QByteArray Property(xcb_connection_t* connection, uint32_t window, uint32_t property, uint32_t type)
{
    // The length counts units of four bytes, so at most 4096 bytes come back. A property of
    // another type gives a reply with no value, hence empty bytes.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
    QByteArray bytes;
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return bytes;
}

} // namespace

WindowEvents::WindowEvents()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect gives back an object even when it fails, and that object must be released too.
    // m_connection stays null, which is what Connected() and Read() test.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The number comes from the display name: ":0.1" gives 1, so the iterator advances once, to
    // the second screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    // This mask covers the root's direct children: their creation, reparenting, mapping,
    // configuring and destruction. Several clients may select it, so it does not compete with a
    // window manager.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for this reply also sends the queued event selection, so recording is on when the
    // constructor returns.
    m_pidAtom = Atom(m_connection, "_NET_WM_PID");
    m_nameAtom = Atom(m_connection, "_NET_WM_NAME");
    m_utf8Atom = Atom(m_connection, "UTF8_STRING");
}

WindowEvents::~WindowEvents()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Finds the record for a child of the root: the held window's when the child is a frame, else its
// own. With frame 80 holding window 32, both 80 and 32 lead to record 32. References stay valid
// when later lookups add entries, as std::map does not move its elements.
WindowEvents::Known& WindowEvents::Client(uint32_t shown)
{
    const auto framed = m_frameClient.find(shown);
    const uint32_t id = framed == m_frameClient.end() ? shown : framed->second;
    Known& known = m_windows[id];
    known.window.id = id;
    return known;
}

// Overwrites only what could be read, so a window already gone keeps its last known process and
// title.
void WindowEvents::ReadProperties(Known& known)
{
    const QByteArray pid = Property(m_connection, known.window.id, m_pidAtom, XCB_ATOM_CARDINAL);
    if (pid.size() >= 4) {
        uint32_t value = 0;
        std::memcpy(&value, pid.constData(), sizeof value);
        known.window.pid = value;
    }
    QByteArray title = Property(m_connection, known.window.id, m_nameAtom, m_utf8Atom);
    if (title.isEmpty())
        title = Property(m_connection, known.window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    if (!title.isEmpty())
        known.window.title = QString::fromUtf8(title);
}

void WindowEvents::Read()
{
    if (!m_connection)
        return;
    // A round trip: every event the server sent before it is read with it.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks an event sent by another client; the other seven are the type.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // Stored under the child's own id, frame or not. A frame's record therefore keeps its
            // size but never counts a map, and MappedWindows() skips it.
            m_windows[created->window].geometry = QRect(created->x, created->y, created->width, created->height);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparented = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            // A window has one parent, so its link to any former frame goes first. Back on the
            // root, it stands for itself again.
            for (auto at = m_frameClient.begin(); at != m_frameClient.end();)
                at = at->second == reparented->window ? m_frameClient.erase(at) : std::next(at);
            if (reparented->parent != m_root) {
                m_frameClient[reparented->parent] = reparented->window;
                Client(reparented->parent).window.managed = true;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (configured->event != m_root)
                break;
            const QRect geometry(configured->x, configured->y, configured->width, configured->height);
            QRect& last = m_windows[configured->window].geometry;
            // Restacking a window also sends this event, with the geometry unchanged; that is no
            // move.
            if (geometry == last)
                break;
            last = geometry;
            Known& client = Client(configured->window);
            // Changes before the map are only remembered, so the list starts with the geometry the
            // window was mapped at.
            if (client.mapped)
                client.window.geometries << geometry;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (mapped->event != m_root)
                break;
            const QRect geometry = m_windows[mapped->window].geometry;
            Known& client = Client(mapped->window);
            client.mapped = true;
            ++client.window.maps;
            client.window.geometries << geometry;
            // Orders start at 1 and 0 means not mapped yet, so a window mapped again keeps its
            // first place.
            if (client.order == 0)
                client.order = m_nextOrder++;
            // Read now, since the window may be gone by the time the test asks.
            ReadProperties(client);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmapped = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            if (unmapped->event != m_root)
                break;
            Known& client = Client(unmapped->window);
            if (client.mapped) {
                client.mapped = false;
                ++client.window.unmaps;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            // Only a frame's link is dropped; the window's record stays, so a closed window is
            // still reported.
            m_frameClient.erase(destroyed->window);
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
}

QList<WindowEvents::Window> WindowEvents::MappedWindows(qint64 pid)
{
    Read();
    std::vector<const Known*> found;
    for (auto& [id, known] : m_windows) {
        if (known.window.maps == 0)
            continue;
        // Read again for a title or process id set after the map.
        ReadProperties(known);
        if (known.window.pid == pid)
            found.push_back(&known);
    }
    std::sort(found.begin(), found.end(), [](const Known* a, const Known* b) { return a->order < b->order; });
    QList<Window> windows;
    for (const Known* known : found)
        windows << known->window;
    return windows;
}

QString WindowEvents::Describe(const QList<Window>& windows)
{
    QStringList lines;
    for (const Window& window : windows) {
        QStringList geometries;
        for (const QRect& geometry : window.geometries)
            geometries << QString("%1x%2+%3+%4")
                              .arg(geometry.width())
                              .arg(geometry.height())
                              .arg(geometry.x())
                              .arg(geometry.y());
        lines << QString("\"%1\"%2: mapped %3, unmapped %4, at %5")
                     .arg(window.title, window.managed ? "" : " (popup)")
                     .arg(window.maps)
                     .arg(window.unmaps)
                     .arg(geometries.join(" -> "));
    }
    return lines.join('\n');
}

QString WindowEvents::NotShownOnce(const QList<Window>& windows)
{
    QList<Window> faulty;
    // Each map adds one geometry. A window mapped at 300x200 and then widened to 320x200 has two,
    // and is listed.
    for (const Window& window : windows)
        if (window.maps != 1 || window.unmaps != 0 || window.geometries.size() != 1)
            faulty << window;
    return Describe(faulty);
}

} // namespace QeltoTest
