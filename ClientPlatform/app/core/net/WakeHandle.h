#pragma once
// Utils::CWakeHandle: a descriptor that a thread waits on beside its socket,
// so that another thread can wake it without touching the socket.
namespace Utils {

class CWakeHandle {
public:
    CWakeHandle();
    ~CWakeHandle();
    CWakeHandle(const CWakeHandle&) = delete;
    CWakeHandle& operator=(const CWakeHandle&) = delete;

    // The descriptor to poll for reading; -1 when it could not be made.
    int Fd() const { return m_fd; }
    // Makes the descriptor readable, for good.
    void Wake();

private:
    int m_fd;
};

} // namespace Utils
