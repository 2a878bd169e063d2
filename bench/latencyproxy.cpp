// Forwards TCP between two loopback addresses and holds everything it reads
// for a fixed time before passing it on, in each direction, so a round trip
// costs twice the delay: the network between a school and its server, for
// timing the program's reads on one machine.
//
//   latencyproxy --listen 127.0.0.1:6543 --to 127.0.0.1:5493 --delay-ms 20 [--seconds 600]
//
// Exits after --seconds (default 600), on SIGTERM or on SIGINT.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Shared between the handler and main's loop. A signal can land between two instructions, so the
// handler does no more than set this flag; the loop tests it before each poll, and the sockets are
// then closed in the normal way.
volatile sig_atomic_t stopping = 0;

void onSignal(int) { stopping = 1; }

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "latencyproxy: %s\n"
                         "usage: latencyproxy --listen 127.0.0.1:PORT --to 127.0.0.1:PORT "
                         "--delay-ms N [--seconds N]\n", why);
    std::exit(2);
}

// "127.x.y.z:PORT"; anything off the loopback network is refused, so the
// proxy never opens a door to the outside.
sockaddr_in loopback(const std::string &text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        usage(("not HOST:PORT: " + text).c_str());
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &a.sin_addr) != 1)
        usage(("not an IPv4 address: " + text).c_str());
    if ((ntohl(a.sin_addr.s_addr) >> 24) != 127)
        usage(("not a loopback address: " + text).c_str());
    char *end = nullptr;
    // An empty port yields 0 and fails the range test; in "80x" the parse stops at x, so *end is
    // not the terminator and the text is refused.
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end || port < 1 || port > 65535)
        usage(("bad port: " + text).c_str());
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// Reads, writes and connects on one thread must return at once, or one slow link would hold up the
// rest. TCP_NODELAY stops the kernel from keeping small pieces back until earlier ones are
// acknowledged, which would add to the chosen delay.
void nonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One direction: bytes read from `from`, each piece with the time it may
// be written to `to`.
struct Flow {
    int from, to;
    // The delay is the same for each piece and the clock is monotonic, so the due times rise from
    // front to back and testing the front alone is enough.
    std::deque<std::pair<Clock::time_point, std::string>> held;
    size_t written = 0;      // of held.front()
    bool eof = false;        // `from` said goodbye
    bool shut = false;       // and `to` was told so
    bool blocked = false;    // `to` is full; wait for POLLOUT
};

// The two flows share two descriptors: up.from and down.to are the client, up.to and down.from the
// server. Closing up.from and up.to therefore closes the whole link once.
struct Link {
    Link(int client, int server) : up{client, server, {}}, down{server, client, {}} {}
    Flow up, down;
    bool connected = false;  // to the target
    bool broken = false;
};

// Reads what is there; false when the link broke.
bool readInto(Flow &f, Clock::duration delay)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = read(f.from, buf, sizeof buf);
        if (n > 0) {
            f.held.emplace_back(Clock::now() + delay, std::string(buf, size_t(n)));
            continue;
        }
        if (n == 0) {
            f.eof = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Writes what is due; false when the link broke.
bool writeDue(Flow &f, Clock::time_point now)
{
    f.blocked = false;
    while (!f.held.empty() && f.held.front().first <= now) {
        const std::string &piece = f.held.front().second;
        const ssize_t n = write(f.to, piece.data() + f.written, piece.size() - f.written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                f.blocked = true;
                return true;
            }
            return false;
        }
        f.written += size_t(n);
        if (f.written == piece.size()) {
            f.held.pop_front();
            f.written = 0;
        }
    }
    // End of input is passed on after the last held piece, as a half-close, so the opposite
    // direction can still deliver its answer. shut keeps this to one call and tells main when both
    // directions are finished.
    if (f.held.empty() && f.eof && !f.shut) {
        shutdown(f.to, SHUT_WR);
        f.shut = true;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::string listenAt, target;
    long delayMs = -1, seconds = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage(("missing value of " + arg).c_str());
        const char *value = argv[++i];
        if (arg == "--listen")
            listenAt = value;
        else if (arg == "--to")
            target = value;
        else if (arg == "--delay-ms")
            delayMs = std::atol(value);
        else if (arg == "--seconds")
            seconds = std::atol(value);
        else
            usage(("unknown option " + arg).c_str());
    }
    if (listenAt.empty() || target.empty() || delayMs < 0 || seconds <= 0)
        usage("--listen, --to and --delay-ms are required");
    const sockaddr_in from = loopback(listenAt), to = loopback(target);
    const Clock::duration delay = std::chrono::milliseconds(delayMs);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Writing to a peer that has gone then fails with EPIPE, which writeDue reports as a broken
    // link, instead of ending the process with its other links.
    signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener, reinterpret_cast<const sockaddr *>(&from), sizeof from) != 0
        || listen(listener, 64) != 0) {
        std::perror("latencyproxy: listen");
        return 1;
    }
    // The accept loop below ends when accept fails; on a blocking listener it would stop there
    // after the last waiting client and stall the links.
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    std::fprintf(stderr, "latencyproxy: %s -> %s, %ld ms each way\n", listenAt.c_str(),
                 target.c_str(), delayMs);

    // A std::list keeps its elements in place, so the pointers in owner stay valid when accept
    // appends links; links are erased only after the loop that uses those pointers.
    std::list<Link> links;
    while (!stopping && Clock::now() < deadline) {
        // What to wait for, and until when the next held piece is due.
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        std::vector<Link *> owner{nullptr};
        // The cap of 200 ms bounds how late the loop notices the deadline, or a signal that
        // arrived just before poll.
        auto wake = Clock::now() + std::chrono::milliseconds(200);
        for (Link &l : links) {
            short clientEvents = 0, serverEvents = 0;
            if (!l.up.eof)
                clientEvents |= POLLIN;
            if (!l.connected)
                serverEvents |= POLLOUT;
            else if (!l.down.eof)
                serverEvents |= POLLIN;
            // A blocked flow waits for POLLOUT and does not set wake: its front piece is already
            // due, so the timeout would be 0 and the loop would spin until the peer drained.
            for (Flow *f : {&l.up, &l.down}) {
                if (f->blocked)
                    (f->to == l.up.to ? serverEvents : clientEvents) |= POLLOUT;
                else if (!f->held.empty() && l.connected)
                    wake = std::min(wake, f->held.front().first);
            }
            fds.push_back({l.up.from, clientEvents, 0});
            owner.push_back(&l);
            fds.push_back({l.up.to, serverEvents, 0});
            owner.push_back(&l);
        }
        // The cast cuts fractions: 1.7 ms left gives a wait of 1 ms, after which writeDue may find
        // the piece not yet due and the next round polls with 0. A negative wait is raised to 0,
        // since poll takes a negative timeout as endless.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        if (poll(fds.data(), fds.size(), int(std::max<long long>(0, wait.count()))) < 0 && errno != EINTR) {
            std::perror("latencyproxy: poll");
            return 1;
        }

        if (fds[0].revents & POLLIN) {
            for (int c; (c = accept(listener, nullptr, nullptr)) >= 0;) {
                const int s = socket(AF_INET, SOCK_STREAM, 0);
                nonBlocking(c);
                nonBlocking(s);
                Link &l = links.emplace_back(c, s);
                if (connect(s, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0)
                    l.connected = true;
                else if (errno != EINPROGRESS)
                    l.broken = true;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            Link &l = *owner[i];
            const bool isClient = fds[i].fd == l.up.from;
            const short ev = fds[i].revents;
            if (!ev || l.broken)
                continue;
            if (!isClient && !l.connected && (ev & (POLLOUT | POLLERR | POLLHUP))) {
                int err = 0;
                socklen_t len = sizeof err;
                // A non-blocking connect reports its outcome here: writability tells that the
                // attempt ended, SO_ERROR whether it failed.
                getsockopt(l.up.to, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err) {
                    l.broken = true;
                    continue;
                }
                l.connected = true;
            }
            if (ev & (POLLIN | POLLHUP | POLLERR))
                if (!readInto(isClient ? l.up : l.down, delay))
                    l.broken = true;
        }

        const auto now = Clock::now();
        for (auto it = links.begin(); it != links.end();) {
            Link &l = *it;
            // Client bytes read before the connection is up stay in held, and go out in the first
            // round after it if their time has passed.
            if (!l.broken && l.connected)
                l.broken = !writeDue(l.up, now) || !writeDue(l.down, now);
            if (l.broken || (l.up.shut && l.down.shut)) {
                close(l.up.from);
                close(l.up.to);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link &l : links) {
        close(l.up.from);
        close(l.up.to);
    }
    close(listener);
    return 0;
}
