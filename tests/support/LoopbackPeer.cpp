// A loopback listener and blocking socket helpers for the network tests (127.0.0.1 only).
#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace loopback {

Listener::Listener() {
    // SOCK_CLOEXEC keeps the listening descriptor out of any program the test process execs.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // When any step fails, m_fd ends at -1 and m_port at 0, so Accept returns -1 at once.
    if (m_fd < 0) return;
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it picked.
    sa.sin_port = 0;
    socklen_t length = sizeof sa;
    // Any failure in binding, listening or reading the address closes the socket, so a listener is
    // either fully ready or unusable.
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(m_fd, 8) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
        Close();
        return;
    }
    // sin_port holds network byte order; ntohs gives the host order that port() returns.
    m_port = ntohs(sa.sin_port);
}

Listener::~Listener() { Close(); }

int Listener::Accept() {
    if (m_fd < 0) return -1;
    int fd;
    // Only an interrupting signal retries the accept; every other error returns -1 to the caller.
    do {
        fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void Listener::Close() {
    if (m_fd >= 0) close(m_fd);
    // Resetting to -1 lets the destructor call Close again after an explicit Close without closing
    // the number twice.
    m_fd = -1;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a peer that has gone fail with an error instead of raising
        // SIGPIPE, which would end the test process.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A zero or failed send gives false; any bytes sent before stay sent.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::vector<uint8_t> ReadExactly(int fd, size_t n) {
    std::vector<uint8_t> out(n);
    size_t done = 0;
    while (done < n) {
        ssize_t r = recv(fd, out.data() + done, n - done, 0);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the peer closed, so the vector is cut down to the bytes that came.
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    out.resize(done);
    return out;
}

std::vector<uint8_t> ReadToEnd(int fd) {
    std::vector<uint8_t> out;
    uint8_t buf[4096];
    for (;;) {
        ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

std::vector<uint8_t> ReadAvailable(int fd) {
    std::vector<uint8_t> out;
    uint8_t buf[4096];
    for (;;) {
        // MSG_DONTWAIT makes recv fail at once when nothing is queued, which ends the loop just as
        // a closed peer does.
        ssize_t r = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

void CloseFd(int fd) {
    if (fd >= 0) close(fd);
}

void ResetFd(int fd) {
    if (fd < 0) return;
    linger l;
    l.l_onoff = 1;
    l.l_linger = 0;
    // A linger time of zero makes close drop unsent data and send a reset instead of an orderly
    // end.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
}

void SetBufferSizes(int fd, int sendBytes, int receiveBytes) {
    // A size of zero or less leaves that buffer as it is.
    if (sendBytes > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
    if (receiveBytes > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
}

// F_GETFD fails on a descriptor number that is not open in this process.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace loopback
