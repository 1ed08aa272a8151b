#include "core/net/IPCListener.h"
#include "core/net/IPCReceiver.h"
#include "core/net/IPCSocket.h"
#include "core/net/SocketFactory.h"

#include "testing/Bound.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Utils;

namespace {

const auto kWait = std::chrono::seconds(30);
const wchar_t* kPipeName = L"\\\\.\\pipe\\QeltoTPLZ-tester";

class IpcRecorder : public IIPCListenerObserver, public IIPCReceiverObserver {
public:
    void OnConnectionReceived(const std::shared_ptr<CIPCSocket>& connection) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.push_back(connection);
        m_changed.notify_all();
    }
    void OnSocketDataReceived(const std::shared_ptr<CIPCSocket>&, char* data, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        messages.emplace_back(data, static_cast<size_t>(length));
        m_changed.notify_all();
    }
    void OnSocketClosed(const std::shared_ptr<CIPCSocket>&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++closed;
        m_changed.notify_all();
    }
    template <typename Predicate>
    bool Wait(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, predicate);
    }

    std::vector<std::shared_ptr<CIPCSocket>> connections;
    std::vector<std::string> messages;
    int closed = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// A client of the endpoint, as an external application connects.
int ConnectClient(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class IpcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        server = std::make_shared<CIPCSocket>();
        ASSERT_TRUE(server->SetPipeName(kPipeName));
        listener.reset(new CIPCListener(server, &recorder, CSocketFactory::GetInstance(), L"tTestIpcListener"));
        ASSERT_EQ(listener->Start(), 0);
        path = CIPCSocket::GetSocketPath(kPipeName).GetString();
        // Bounded wait for the endpoint.
        for (int i = 0; i < 1000 && access(path.c_str(), F_OK) != 0; ++i)
            usleep(5000);
    }

    TempDir dir;
    ScopedEnv runtime {"XDG_RUNTIME_DIR", dir.Path().c_str()};
    IpcRecorder recorder;
    std::shared_ptr<CIPCSocket> server;
    std::unique_ptr<CIPCListener> listener;
    std::string path;
};

} // namespace

TEST_F(IpcTest, EndpointIsPrivateAndNamedAfterThePipe)
{
    EXPECT_EQ(path, dir.Path() + "/qelto-agent/QeltoTPLZ-tester");
    struct stat st {};
    ASSERT_EQ(stat((dir.Path() + "/qelto-agent").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(CIPCSocket::GetSocketPath(L"\\\\.\\pipe\\..").IsEmpty());
    EXPECT_TRUE(CIPCSocket::GetSocketPath(L"\\\\.\\pipe\\").IsEmpty());

    // Stopping closes the server connection and removes the endpoint.
    listener->Stop();
    EXPECT_FALSE(listener->IsRunning());
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(IpcTest, MessagesArriveWholeAndBadOnesCloseTheConnection)
{
    int first = ConnectClient(path);
    int second = ConnectClient(path);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 2; }));
    EXPECT_EQ(recorder.connections[0]->GetPipeName(), CStringW(kPipeName));

    CIPCReceiver firstReceiver(recorder.connections[0], &recorder, L"Receiver Socket 1");
    CIPCReceiver secondReceiver(recorder.connections[1], &recorder, L"Receiver Socket 2");
    ASSERT_EQ(firstReceiver.Start(), 0);
    ASSERT_EQ(secondReceiver.Start(), 0);

    const char request[] = "{\"name\":\"RegisterRequest\"}";
    ASSERT_EQ(send(first, request, sizeof request, 0), static_cast<ssize_t>(sizeof request));
    ASSERT_TRUE(recorder.Wait([&] { return recorder.messages.size() == 1; }));
    EXPECT_EQ(recorder.messages[0], std::string(request, sizeof request));

    // Answers go back as one message.
    EXPECT_EQ(recorder.connections[0]->Write("ok", 3), 3);
    char answer[16] = {};
    EXPECT_EQ(recv(first, answer, sizeof answer, 0), 3);
    EXPECT_STREQ(answer, "ok");

    // A message longer than one read fails the read: that connection closes,
    // the other goes on.
    std::vector<char> huge(CIPCReceiver::MAX_READ + 1, 'x');
    ASSERT_EQ(send(first, huge.data(), huge.size(), 0), static_cast<ssize_t>(huge.size()));
    ASSERT_TRUE(recorder.Wait([&] { return recorder.closed == 1; }));
    EXPECT_EQ(send(second, "", 0, 0), 0);  // an empty message fails the read too
    ASSERT_TRUE(recorder.Wait([&] { return recorder.closed == 2; }));
    EXPECT_EQ(recorder.messages.size(), 1u);
    close(first);
    close(second);
}

TEST_F(IpcTest, EndingTheReceiverClosesItsConnection)
{
    int client = ConnectClient(path);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 1; }));
    CIPCReceiver receiver(recorder.connections[0], &recorder, L"Receiver Socket 3");
    ASSERT_EQ(receiver.Start(), 0);
    EXPECT_TRUE(receiver.End(5000));
    EXPECT_FALSE(receiver.IsRunning());
    EXPECT_EQ(recorder.closed, 0);
    char byte;
    EXPECT_EQ(recv(client, &byte, 1, 0), 0) << "the client sees the end";
    close(client);
}

TEST_F(IpcTest, WriteToAClientThatNeverReadsFailsWithinTheSendTimeOut)
{
    LogCapture log;
    int client = ConnectClient(path);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 1; }));
    std::shared_ptr<CIPCSocket> connection = recorder.connections[0];
    int small = 4096;
    setsockopt(connection->GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    connection->SetSendTimeout(200);
    std::vector<char> message(2048, 'x');
    int result = 0;
    {
        CBound bound(std::chrono::seconds(10), [&] { connection->Close(); });
        for (int i = 0; i < 1000 && result >= 0; ++i)
            result = connection->Write(message.data(), static_cast<int>(message.size()));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(connection->GetLastError(), ETIMEDOUT);
    EXPECT_TRUE(log.Contains("the peer took no message for 200 ms"));
    // Messages go whole or not at all: once the client reads, writes go on.
    char buffer[4096];
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), static_cast<ssize_t>(message.size()));
    EXPECT_TRUE(connection->IsValid());
    EXPECT_EQ(connection->Write("ok", 3), 3);
    close(client);
}

TEST_F(IpcTest, OneListenerThreadAndAStoppedListenerStartsAgain)
{
    LogCapture log;
    EXPECT_EQ(listener->Start(), 0);
    EXPECT_EQ(TestThreads::CountOsThreadsNamed("tTestIpcListene"), 1);
    EXPECT_FALSE(log.Contains("did not end"));

    listener->Stop();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    ASSERT_EQ(listener->Start(), 0);
    EXPECT_EQ(access(path.c_str(), F_OK), 0) << "the endpoint is open again";
    int client = ConnectClient(path);
    ASSERT_GE(client, 0);
    EXPECT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 1; }));
    close(client);
}

TEST_F(IpcTest, LiveEndpointIsNotTakenOverButALeftOneIsReplaced)
{
    LogCapture log;
    // A second instance with the same name: refused, the first keeps serving.
    IpcRecorder secondRecorder;
    auto secondServer = std::make_shared<CIPCSocket>();
    secondServer->SetPipeName(kPipeName);
    CIPCListener second(secondServer, &secondRecorder, CSocketFactory::GetInstance(), L"tTestIpcSecond");
    EXPECT_NE(second.Start(), 0);
    EXPECT_TRUE(log.Contains("another listener serves '" + path + "'"));
    EXPECT_FALSE(second.IsRunning());
    // The first listener saw the probe connect and end; then a client.
    int client = ConnectClient(path);
    ASSERT_GE(client, 0);
    EXPECT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 2; }));
    EXPECT_TRUE(secondRecorder.connections.empty());
    close(client);

    // An endpoint that its listener left behind when it ended is replaced.
    listener->Stop();
    int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(stale, 1), 0);
    close(stale);
    ASSERT_EQ(second.Start(), 0);
    client = ConnectClient(path);
    ASSERT_GE(client, 0);
    EXPECT_TRUE(secondRecorder.Wait([&] { return secondRecorder.connections.size() == 1; }));
    close(client);
    second.Stop();

    // Anything else in its place is left alone.
    { std::ofstream(path) << "data"; }
    EXPECT_NE(listener->Start(), 0);
    EXPECT_TRUE(log.Contains("'" + path + "' exists and is no endpoint"));
    std::ifstream kept(path);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "data");
}

TEST_F(IpcTest, PeerOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    LogCapture log;
    pid_t child = fork();
    if (child == 0) {
        // Another effective user, which the server sees; file access stays
        // root's so that the private folder can be reached at all.
        if (setegid(nobody->pw_gid) != 0 || seteuid(nobody->pw_uid) != 0)
            _exit(2);
        setfsuid(0);
        int fd = ConnectClient(path);
        if (fd < 0)
            _exit(3);
        timeval wait {5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        send(fd, "x", 2, 0);
        char byte;
        // The server ends the connection without reading it.
        ssize_t n = recv(fd, &byte, 1, 0);
        _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 4);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(recorder.connections.empty());
    EXPECT_TRUE(log.Contains("refused a connection of user " + std::to_string(nobody->pw_uid)));

    // A client of this user is still served.
    int own = ConnectClient(path);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(recorder.Wait([&] { return recorder.connections.size() == 1; }));
    close(own);
}
