#include "core/net/IPCSocket.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Utils {

namespace {

void LogFailure(const wchar_t* format, int error)
{
    CLogger::GetInstance()->LogError(LOG_CAT_CORE, format, error, FormatSystemErrorText(error).GetString());
}

// The private folder of the user's endpoints: created 0700 when missing, and
// used only when it is a real folder of this user that nobody else can enter.
CStringA PrivateFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    CStringA folder;
    if (runtime && runtime[0] == '/')
        folder = CStringA(runtime) + "/qelto-agent";
    else
        folder = CStringA("/tmp/qelto-agent-") + CStringA(static_cast<unsigned>(geteuid()));
    if (mkdir(folder.GetString(), 0700) != 0 && errno != EEXIST) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CIPCSocket: cannot create '%s', errno = %d.\n",
                                         folder.GetString(), errno);
        return CStringA();
    }
    struct stat st {};
    if (lstat(folder.GetString(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CIPCSocket: '%s' is not a private folder of this user.\n",
                                         folder.GetString());
        return CStringA();
    }
    return folder;
}

// Makes room for a new endpoint at `path`, where something already is: an
// endpoint that no listener serves any more (left by a process that ended) is
// removed. An endpoint that a listener answers on is never taken over, and
// anything else is left alone; both are logged. True when the path is free.
// A live listener sees the probe as a connection that ends at once.
bool RemoveStaleEndpoint(const CStringA& path, const sockaddr_un& address)
{
    CLogger* log = CLogger::GetInstance();
    struct stat st {};
    if (lstat(path.GetString(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode)) {
        log->LogError(LOG_CAT_CORE, "CIPCSocket: '%s' exists and is no endpoint; it is left alone.\n",
                      path.GetString());
        return false;
    }
    int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int error = probe < 0 ? errno : 0;
    if (probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        error = errno;
    if (probe >= 0)
        close(probe);
    if (probe >= 0 && (error == 0 || error == EAGAIN || error == EINPROGRESS)) {
        log->LogError(LOG_CAT_CORE, "CIPCSocket: another listener serves '%s'; it is not taken over.\n",
                      path.GetString());
        return false;
    }
    if (error != ECONNREFUSED) {
        log->LogError(LOG_CAT_CORE, "CIPCSocket: cannot tell whether '%s' is in use, errno = %d.\n",
                      path.GetString(), error);
        return false;
    }
    log->LogInfo(LOG_CAT_CORE, "CIPCSocket: replacing the endpoint '%s' that nobody serves.\n", path.GetString());
    return unlink(path.GetString()) == 0 || errno == ENOENT;
}

// The pauses of an accept that found no descriptor for the client.
constexpr int kFirstPauseMs = 50;
constexpr int kLongestPauseMs = 1000;

// Waits the milliseconds; false when the wake handle became readable.
bool PauseUnlessWoken(int wakeHandle, int milliseconds)
{
    pollfd wake{wakeHandle, POLLIN, 0};
    int n;
    do {
        n = poll(&wake, wakeHandle >= 0 ? 1 : 0, milliseconds);
    } while (n < 0 && errno == EINTR);
    return n <= 0;
}

} // namespace

CIPCSocket::~CIPCSocket()
{
    Close();
}

bool CIPCSocket::SetPipeName(const CStringW& name)
{
    ZH_LOCK_SCOPE(m_lock);
    m_pipeName = name;
    return true;
}

CStringW CIPCSocket::GetPipeName() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pipeName;
}

CStringA CIPCSocket::GetSocketPath(const CStringW& pipeName)
{
    // The endpoint is named after the last component of the pipe name.
    int cut = pipeName.ReverseFind(L'\\');
    CStringW component = cut >= 0 ? pipeName.Mid(cut + 1) : pipeName;
    CStringA name = WideToUtf8(component);
    if (name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0 || name.Find('\0') >= 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"CIPCSocket: unusable pipe name '%ls'.\n",
                                         pipeName.GetString());
        return CStringA();
    }
    CStringA folder = PrivateFolder();
    if (folder.IsEmpty())
        return CStringA();
    CStringA path = folder + "/" + name;
    if (path.GetLength() >= static_cast<int>(sizeof(sockaddr_un().sun_path))) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CIPCSocket: path '%s' is too long.\n", path.GetString());
        return CStringA();
    }
    return path;
}

bool CIPCSocket::IsPeerOfThisUser(int fd, int& peerUid, int& peerPid)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        peerUid = -1;
        peerPid = -1;
        return false;
    }
    peerUid = static_cast<int>(peer.uid);
    peerPid = static_cast<int>(peer.pid);
    return peer.uid == geteuid();
}

int CIPCSocket::OpenHandle()
{
    return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

bool CIPCSocket::Listen()
{
    ZH_LOCK_SCOPE(m_lock);
    if (IsValid())
        return true;
    CStringA path = GetSocketPath(m_pipeName);
    int fd = path.IsEmpty() ? -1 : OpenHandle();
    if (fd < 0) {
        LogFailure(L"CreateNamedPipe failed with %d (%ls)\n", path.IsEmpty() ? EINVAL : errno);
        return false;
    }
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    memcpy(sa.sun_path, path.GetString(), static_cast<size_t>(path.GetLength()));
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    if (!bound && errno == EADDRINUSE) {
        if (!RemoveStaleEndpoint(path, sa)) {
            close(fd);
            return false;
        }
        bound = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    int flags = fcntl(fd, F_GETFL);
    if (!bound || chmod(path.GetString(), 0600) != 0 || listen(fd, SOMAXCONN) != 0 || flags < 0 ||
        fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        int error = errno;
        close(fd);
        // Only an endpoint of this socket is removed.
        if (bound)
            unlink(path.GetString());
        LogFailure(L"CreateNamedPipe failed with %d (%ls)\n", error);
        return false;
    }
    Attach(fd);
    SetConnected(false);
    m_endpointPath = path;
    return true;
}

bool CIPCSocket::Accept(CIPCSocket& server, int wakeHandle)
{
    if (!server.IsValid())
        return false;
    SetPipeName(server.GetPipeName());
    int pauseMs = 0;
    for (;;) {
        if (pauseMs > 0 && !PauseUnlessWoken(wakeHandle, pauseMs))
            return false;
        CHandleUse use(server);
        if (server.WaitReadable(use.Fd(), wakeHandle) <= 0 || !server.IsValid())
            return false;
        int fd = accept4(use.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED)
                continue;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The client stays queued; the listening socket stays
                // readable, so waiting on it again would spin.
                if (pauseMs == 0)
                    LogFailure(L"ConnectNamedPipe failed with %d (%ls); trying again in a moment\n", error);
                pauseMs = pauseMs == 0 ? kFirstPauseMs : std::min(2 * pauseMs, kLongestPauseMs);
                continue;
            }
            LogFailure(L"ConnectNamedPipe failed with %d (%ls)\n", error);
            return false;
        }
        if (pauseMs > 0)
            CLogger::GetInstance()->LogInfo(LOG_CAT_CORE, "CIPCSocket: accepting connections again.\n");
        pauseMs = 0;
        int peerUid = -1;
        int peerPid = -1;
        if (!IsPeerOfThisUser(fd, peerUid, peerPid)) {
            CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                             "CIPCSocket: refused a connection of user %d (process %d).\n",
                                             peerUid, peerPid);
            close(fd);
            continue;
        }
        Close();
        Attach(fd);
        return true;
    }
}

int CIPCSocket::Read(void* buffer, int size)
{
    CHandleUse use(*this);
    if (use.Fd() < 0 || !buffer || size <= 0) {
        LogFailure(L"ReadFile failed with %d (%ls)\n", use.Fd() < 0 ? EBADF : EINVAL);
        return -1;
    }
    ssize_t n;
    do {
        // With MSG_TRUNC the result is the message's full length.
        n = recv(use.Fd(), buffer, static_cast<size_t>(size), MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    int error = n < 0 ? errno : (n == 0 ? ECONNRESET : (n > size ? EMSGSIZE : 0));
    if (error != 0 || !IsValid()) {
        SetLastError(error ? error : EBADF);
        if (IsValid())
            LogFailure(L"ReadFile failed with %d (%ls)\n", error);
        return -1;
    }
    return static_cast<int>(n);
}

int CIPCSocket::Write(const void* data, int length)
{
    CHandleUse use(*this);
    ssize_t n = -1;
    int error = use.Fd() < 0 ? EBADF : EINVAL;
    if (use.Fd() >= 0 && data && length >= 0) {
        const Deadline deadline = DeadlineIn(GetSendTimeout());
        for (;;) {
            n = send(use.Fd(), data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
            error = n < 0 ? errno : 0;
            if (n >= 0)
                break;
            if (error == EINTR)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK)
                break;
            if (!m_waitForRoom) {
                CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                                 "CIPCSocket: the peer's queue is full; %d bytes not sent.\n", length);
                SetLastError(error);
                return -1;
            }
            // The peer's queue is full: wait for room, but not for ever. A
            // message goes whole or not at all, so the connection stays usable.
            const int ready = WaitReady(use.Fd(), POLLOUT, deadline);
            if (ready == 0) {
                CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                                 "CIPCSocket: the peer took no message for %d ms; %d bytes not sent.\n",
                                                 GetSendTimeout(), length);
                SetLastError(ETIMEDOUT);
                return -1;
            }
            if (ready < 0) {
                error = GetLastError();
                break;
            }
        }
    }
    if (n != length) {
        if (n >= 0)
            error = EMSGSIZE;
        SetLastError(error);
        LogFailure(L"WriteFile failed with %d (%ls)\n", error);
        return -1;
    }
    return static_cast<int>(n);
}

int CIPCSocket::Receive(void* buffer, int size, CStringA* sourceAddress, uint16_t* sourcePort)
{
    if (sourceAddress)
        *sourceAddress = WideToUtf8(GetPipeName());
    if (sourcePort)
        *sourcePort = 0;
    return Read(buffer, size);
}

void CIPCSocket::Close()
{
    CStringA endpoint;
    {
        ZH_LOCK_SCOPE(m_lock);
        endpoint = m_endpointPath;
        m_endpointPath.Empty();
    }
    CBaseSocket::Close();
    if (!endpoint.IsEmpty())
        unlink(endpoint.GetString());
}

} // namespace Utils
