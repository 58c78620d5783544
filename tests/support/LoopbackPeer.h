// The far end of a link for network tests: a listener on 127.0.0.1 made in the test and plain
// blocking reads and writes on the accepted connection, written straight on POSIX sockets so
// that nothing of the client's own socket layer is used to check it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace loopback {

class Listener {
public:
    Listener();  // binds 127.0.0.1 on a free port
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    uint16_t port() const { return m_port; }  // host byte order
    int Accept();                              // blocks; the connection's descriptor or -1
    void Close();                              // stops listening (later connects are refused)

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Blocking helpers on a descriptor; each returns false on failure.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes);
// Reads exactly n bytes (blocking); fewer when the peer closed first.
std::vector<uint8_t> ReadExactly(int fd, size_t n);
// Reads until the peer closes; everything that came.
std::vector<uint8_t> ReadToEnd(int fd);
// Bytes that can be read now without waiting (non-blocking drain).
std::vector<uint8_t> ReadAvailable(int fd);
void CloseFd(int fd);
// Closes with a reset rather than an orderly end (SO_LINGER 0).
void ResetFd(int fd);
// Shrinks a socket's send or receive buffer, so a test can fill it.
void SetBufferSizes(int fd, int sendBytes, int receiveBytes);
// 1 when the descriptor is still open.
bool IsOpen(int fd);

}  // namespace loopback
