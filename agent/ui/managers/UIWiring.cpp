/*
 * Walks a table of connection rows and makes those of one group, looking up both ends by name and
 * stopping with an exception at the first that fails.
 */
#include "agent/ui/managers/UIWiring.h"

#include "agent/main/logger/trace/Trace.h"

#include <QObject>

#include <cstring>
#include <stdexcept>

namespace UIWiring {

void connectRows(const SWiringRow* begin, const SWiringRow* end, const char* group, bool withConsole,
                 const EndResolver& ends)
{
    for (const SWiringRow* row = begin; row != end; ++row) {
        if (std::strcmp(row->group, group) != 0 || (row->consoleOnly && !withConsole))
            continue;
        QObject* sender = ends(row->sender);
        QObject* receiver = ends(row->receiver);
        // A missing end yields a default Connection, which tests false and so fails like a refused
        // connect.
        const QMetaObject::Connection connection =
            (sender && receiver)
                ? QObject::connect(sender, row->signal, receiver, row->member,
                                   row->direct ? Qt::DirectConnection : Qt::AutoConnection)
                : QMetaObject::Connection();
        if (!connection) {
            WEQ_TRACE().SetLevel(2) << "Invalid connection in QObject::connect()!!!";
            // The + 1 skips the code digit that SIGNAL and SLOT put before the signature.
            WEQ_TRACE().SetLevel(3) << "Wiring row " << group << " " << row->number << ": " << row->sender << " "
                                    << (row->signal + 1) << " to " << row->receiver << " " << (row->member + 1);
            throw std::runtime_error("UI initialization error.");
        }
    }
}

} // namespace UIWiring
