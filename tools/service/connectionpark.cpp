#include "connectionpark.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace korrelo_service {

namespace {

using Clock = std::chrono::steady_clock;

// How long an answered connection may go on sending before it is closed over its unread bytes,
// and how much of it is read away meanwhile.
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr size_t kLingerBytes = 4 * 1024 * 1024;
// What one connection may have read in one pass over them all.
constexpr size_t kReadPerPass = 64 * 1024;
// A reply's tail is made this much at a time, as the client takes it.
constexpr size_t kTailPiece = 256 * 1024;

// The end of the head (just past its blank line) when it lies within the first `within` bytes,
// else npos. A line may end in CRLF or in a bare LF. Only the head is searched: a body read
// ahead is not scanned again with every piece.
size_t headEnd(const std::string& text, size_t within)
{
    const std::string_view head(text.data(), std::min(text.size(), within));
    size_t lineStart = 0;
    for (size_t lf = head.find('\n'); lf != std::string::npos; lf = head.find('\n', lineStart)) {
        // The request line itself is never the blank line.
        if (lineStart > 0 && (lf == lineStart || (lf == lineStart + 1 && head[lineStart] == '\r')))
            return lf + 1;
        lineStart = lf + 1;
    }
    return std::string::npos;
}

bool startsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i, ++at) {
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != prefix[i])
            return false;
    }
    return true;
}

std::string trimmed(const std::string& value)
{
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every value of a header in the head, in order.
std::vector<std::string> headerValues(const std::string& head, const char* lowerName)
{
    std::vector<std::string> values;
    for (size_t line = head.find('\n'); line != std::string::npos && line + 1 < head.size();
         line = head.find('\n', line + 1)) {
        if (!startsWithNoCase(head, line + 1, lowerName))
            continue;
        const size_t from = line + 1 + std::char_traits<char>::length(lowerName);
        const size_t to = head.find('\n', from);
        values.push_back(trimmed(head.substr(from, to == std::string::npos ? std::string::npos : to - from)));
    }
    return values;
}

// The library's own bound on the request line, which it answers by reading on.
constexpr size_t kRequestLineBytes = 8192;

// The status a head is refused with before its body is read, or 0 when the request can be read
// whole; body is then the length of the body that follows the head.
int judgeHead(const std::string& head, size_t limit, size_t& body)
{
    body = 0;
    const std::string method = head.substr(0, head.find(' '));
    if (method != "GET" && method != "HEAD" && method != "POST")
        return 405;
    if (!headerValues(head, "expect:").empty())
        return 417;
    const std::vector<std::string> codings = headerValues(head, "transfer-encoding:");
    if (!codings.empty())
        return codings.size() == 1 && lowered(codings.front()) == "chunked" ? 411 : 501;
    // A GET's body is never read, whatever its length says.
    if (method != "POST")
        return 0;
    // Without a length the body's end is unknown: the library would wait for bytes until its
    // time-out.
    const std::vector<std::string> lengths = headerValues(head, "content-length:");
    if (lengths.empty())
        return 411;
    for (const std::string& length : lengths) {
        // Two lengths that differ leave the body's end in doubt.
        if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos || length != lengths.front())
            return 400;
    }
    if (lengths.front().size() > 15)
        return 413;
    const unsigned long long bytes = std::strtoull(lengths.front().c_str(), nullptr, 10);
    if (bytes > limit)
        return 413;
    body = static_cast<size_t>(bytes);
    return 0;
}

const char* reasonOf(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Service Unavailable";
    }
}

std::string refusal(int status)
{
    const std::string reason = reasonOf(status);
    const std::string allow = status == 405 ? std::string("\r\nAllow: ") + ConnectionPark::kAllowed : "";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + allow
        + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reason.size())
        + "\r\nConnection: close\r\n\r\n" + reason;
}

} // namespace

ConnectionPark::ConnectionPark(size_t workerCount, const Limits& l, Serve s)
    : limits(l)
    , serve(std::move(s))
    , workers(workerCount)
    , largeWorkers(l.largeWorkers)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    poller = std::thread([this] { run(); });
}

ConnectionPark::~ConnectionPark()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake();
    if (poller.joinable())
        poller.join();
    ::close(wakeRead);
    ::close(wakeWrite);
}

void ConnectionPark::enqueue(std::function<void()> task)
{
    workers.enqueue(std::move(task));
}

void ConnectionPark::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake();
    if (poller.joinable())
        poller.join();
    workers.shutdown();
    largeWorkers.shutdown();
}

void ConnectionPark::admit(ParkedConnection connection)
{
    ++open;
    park(std::move(connection));
}

void ConnectionPark::park(ParkedConnection connection)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping) {
            arrivals.push_back(std::move(connection));
            connection.sock = INVALID_SOCKET;
        }
    }
    if (connection.sock != INVALID_SOCKET) {
        close(connection);
        return;
    }
    wake();
}

void ConnectionPark::close(ParkedConnection& connection)
{
    close(connection.sock);
    connection.sock = INVALID_SOCKET;
}

void ConnectionPark::wake()
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
}

ConnectionPark::Verdict ConnectionPark::examine(const std::string& received, const Limits& limits)
{
    Verdict verdict;
    const size_t lineEnd = received.find('\n');
    if (std::min(lineEnd, received.size()) > kRequestLineBytes + 1) {
        verdict.progress = Progress::Refused;
        verdict.status = 414;
        return verdict;
    }
    const size_t end = headEnd(received, limits.headBytes + 4);
    const size_t headSize = end == std::string::npos ? received.size() : end;
    // The request line, the headers and the blank line.
    const size_t lines = static_cast<size_t>(std::count(received.begin(), received.begin() + headSize, '\n'));
    if (headSize > limits.headBytes || lines > limits.headLines + 2) {
        verdict.progress = Progress::Refused;
        verdict.status = 431;
        return verdict;
    }
    if (end == std::string::npos)
        return verdict;
    size_t body = 0;
    verdict.status = judgeHead(received.substr(0, end), limits.bodyBytes, body);
    if (verdict.status != 0) {
        verdict.progress = Progress::Refused;
        return verdict;
    }
    verdict.expected = end + body;
    verdict.progress = received.size() >= verdict.expected ? Progress::Whole : Progress::Partial;
    return verdict;
}

void ConnectionPark::normaliseHead(std::string& received)
{
    const size_t end = headEnd(received, received.size());
    if (end == std::string::npos)
        return;
    bool bare = false;
    for (size_t lf = received.find('\n'); lf < end && !bare; lf = received.find('\n', lf + 1))
        bare = lf == 0 || received[lf - 1] != '\r';
    if (!bare)
        return;
    std::string head;
    head.reserve(end * 2);
    size_t lineStart = 0;
    for (size_t lf = received.find('\n'); lf < end; lf = received.find('\n', lineStart)) {
        const size_t lineEnd = lf > lineStart && received[lf - 1] == '\r' ? lf - 1 : lf;
        head.append(received, lineStart, lineEnd - lineStart);
        head += "\r\n";
        lineStart = lf + 1;
    }
    received.replace(0, end, head);
}

void ConnectionPark::account(Waiting& w)
{
    const size_t now = w.connection.received.capacity() + w.connection.unsent.capacity();
    held = held - w.counted + now;
    w.counted = now;
}

void ConnectionPark::release(Waiting& w)
{
    held -= w.counted;
    w.counted = 0;
    std::string().swap(w.connection.received);
    std::string().swap(w.connection.unsent);
    w.connection.tail = ReplyTail();
}

void ConnectionPark::handOver(Waiting& w, httplib::ThreadPool& pool)
{
    held -= w.counted;
    w.counted = 0;
    ParkedConnection ready = std::move(w.connection);
    w.connection.sock = INVALID_SOCKET;
    normaliseHead(ready.received);
    // Counted until the worker is done with it: a request waiting for a worker holds its bytes.
    const size_t bytes = ready.received.capacity();
    queued += bytes;
    const bool large = &pool == &largeWorkers;
    largeBusy += large;
    pool.enqueue([this, ready, bytes, large]() mutable {
        serve(std::move(ready));
        queued -= bytes;
        if (large) {
            --largeBusy;
            wake();
        }
    });
}

void ConnectionPark::dispatchLarge(std::list<Waiting>& waiting)
{
    while (largeBusy.load() < limits.largeWorkers) {
        auto oldest = waiting.end();
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->whole && !it->lingering && (oldest == waiting.end() || it->since < oldest->since))
                oldest = it;
        }
        if (oldest == waiting.end())
            return;
        oldest->whole = false;
        handOver(*oldest, largeWorkers);
        waiting.erase(oldest);
    }
}

void ConnectionPark::refuse(Waiting& w, int status)
{
    w.whole = false;
    const std::string reply = refusal(status);
    [[maybe_unused]] const ssize_t sent =
        ::send(w.connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(w.connection.sock, SHUT_WR);
    release(w);
    // Closing over unread bytes resets the connection, and the client might lose the answer with
    // it: what the client still sends is read away for a moment first.
    w.lingering = true;
    w.deadline = Clock::now() + kLinger;
}

ConnectionPark::Outcome ConnectionPark::settle(Waiting& w, const Verdict& verdict)
{
    switch (verdict.progress) {
    case Progress::Refused:
        refuse(w, verdict.status);
        return Outcome::Keep;
    case Progress::Whole:
        return Outcome::Ready;
    case Progress::Partial:
        // The body's room is taken once, not doubled piece by piece.
        if (verdict.expected > w.connection.received.capacity())
            w.connection.received.reserve(verdict.expected);
        w.expected = verdict.expected;
        account(w);
        return Outcome::Keep;
    }
    return Outcome::Keep;
}

void ConnectionPark::reset(socket_t sock)
{
    const linger abort{1, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void ConnectionPark::abandon(Waiting& w)
{
    reset(w.connection.sock);
    release(w);
    ::shutdown(w.connection.sock, SHUT_RDWR);
    w.lingering = true;
    w.deadline = Clock::now();
}

ConnectionPark::Outcome ConnectionPark::flush(Waiting& w)
{
    std::string& unsent = w.connection.unsent;
    ReplyTail& tail = w.connection.tail;
    for (;;) {
        if (w.written == unsent.size()) {
            if (!tail.pending())
                break;
            unsent.clear();
            w.written = 0;
            tail.next(unsent, kTailPiece);
            account(w);
        }
        const ssize_t sent = ::send(w.connection.sock, unsent.data() + w.written, unsent.size() - w.written,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? Outcome::Keep : Outcome::Drop;
        w.written += static_cast<size_t>(sent);
        // A reader that keeps taking pieces keeps its connection; one that stops loses it.
        w.deadline = Clock::now() + limits.write;
    }
    std::string().swap(unsent);
    w.written = 0;
    account(w);
    if (w.connection.last) {
        // The answer is out: what the client still sends is read away, never as a request.
        ::shutdown(w.connection.sock, SHUT_WR);
        release(w);
        w.lingering = true;
        w.deadline = Clock::now() + kLinger;
        return Outcome::Keep;
    }
    w.deadline = w.connection.received.empty() ? Clock::now() + limits.idle : w.since + limits.request;
    return Outcome::Keep;
}

ConnectionPark::Outcome ConnectionPark::drain(Waiting& w)
{
    char scratch[16 * 1024];
    for (size_t taken = 0; taken < kReadPerPass; taken += sizeof scratch) {
        const ssize_t got = ::recv(w.connection.sock, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got == 0)
            return Outcome::Drop;
        if (got < 0)
            return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? Outcome::Keep : Outcome::Drop;
        w.discarded += static_cast<size_t>(got);
        if (w.discarded > kLingerBytes)
            return Outcome::Drop;
    }
    return Outcome::Keep;
}

ConnectionPark::Outcome ConnectionPark::readMore(Waiting& w)
{
    if (w.lingering)
        return drain(w);
    // Not read while it waits for a worker: only a hang-up or an error is reported.
    if (w.whole)
        return Outcome::Drop;
    if (!w.connection.unsent.empty() || w.connection.tail.pending())
        return flush(w);
    ParkedConnection& c = w.connection;
    char chunk[16 * 1024];
    for (size_t taken = 0;; taken += sizeof chunk) {
        // The next pass reads on: one fast sender does not keep the others waiting.
        if (taken >= kReadPerPass)
            return Outcome::Keep;
        const ssize_t got = ::recv(c.sock, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0)
            return Outcome::Drop;
        if (got < 0)
            return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? Outcome::Keep : Outcome::Drop;
        // A client that writes the head and the body apart waits for the head's acknowledgement
        // before it sends the body; a delayed one would stall every request by 40 ms.
        int on = 1;
        ::setsockopt(c.sock, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        if (c.received.empty()) {
            // From its first byte a request has a bounded time to arrive, however slowly it drips.
            w.since = Clock::now();
            w.deadline = w.since + limits.request;
        }
        c.received.append(chunk, static_cast<size_t>(got));
        // Once the head has been judged, a body dripping in is not a reason to judge it again.
        if (w.expected > 0 && c.received.size() < w.expected) {
            account(w);
            continue;
        }
        const Outcome outcome = settle(w, examine(c.received, limits));
        if (outcome != Outcome::Keep || w.lingering)
            return outcome;
    }
}

void ConnectionPark::evictOverBound(std::list<Waiting>& waiting, const Waiting* spared)
{
    if (!overBound())
        return;
    // Down to an eighth below the bound, so that a stream of large requests does not make every
    // read look through all connections again.
    const size_t target = limits.pendingBytes - limits.pendingBytes / 8;
    while (held + queued.load() > target) {
        Waiting* oldest = nullptr;
        for (Waiting& w : waiting) {
            const bool holding = !w.connection.received.empty() || !w.connection.unsent.empty();
            if (&w != spared && holding && !w.lingering && (!oldest || w.since < oldest->since))
                oldest = &w;
        }
        if (!oldest)
            return;
        // A reply half out cannot be followed by a refusal.
        if (oldest->connection.unsent.empty())
            refuse(*oldest, 503);
        else
            abandon(*oldest);
    }
}

bool ConnectionPark::makeRoom(std::list<Waiting>& waiting)
{
    // A connection that has made no request yet goes before one a client has kept alive.
    const auto before = [](const Waiting& a, const Waiting& b) {
        return a.connection.fresh != b.connection.fresh ? a.connection.fresh : a.since < b.since;
    };
    auto oldest = waiting.end();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        const Waiting& w = *it;
        if (!w.lingering && !w.whole && w.connection.unsent.empty() && !w.connection.tail.pending() && !w.judging
            && (oldest == waiting.end() || before(w, *oldest)))
            oldest = it;
    }
    if (oldest == waiting.end())
        return false;
    const std::string reply = refusal(503);
    [[maybe_unused]] const ssize_t sent =
        ::send(oldest->connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Closed at once: the room is needed now.
    release(*oldest);
    reset(oldest->connection.sock);
    close(oldest->connection.sock);
    waiting.erase(oldest);
    return true;
}

void ConnectionPark::arrive(std::list<Waiting>& waiting, ParkedConnection c)
{
    const auto now = Clock::now();
    const auto wait = c.fresh ? limits.firstWait : limits.idle;
    Waiting w{std::move(c), now + wait, now};
    // Room left over from the last request is not held for the next.
    if (w.connection.unsent.empty())
        std::string().swap(w.connection.unsent);
    if (w.connection.received.empty())
        std::string().swap(w.connection.received);
    // A request that came behind the last one has its own time, from now on.
    w.judging = !w.connection.received.empty();
    if (w.judging)
        w.deadline = now + limits.request;
    const bool writing = !w.connection.unsent.empty() || w.connection.tail.pending();
    if (writing)
        w.deadline = now + limits.write;
    account(w);
    waiting.push_back(std::move(w));
    if (!writing && waiting.back().connection.last)
        flush(waiting.back());
}

void ConnectionPark::run()
{
    std::list<Waiting> waiting;
    std::vector<pollfd> polled;
    const auto settleOrDrop = [&](std::list<Waiting>::iterator it, Outcome outcome) {
        if (outcome == Outcome::Drop) {
            // A reply that stalled is cut off at once: its end would wait behind the unread bytes.
            if (!it->connection.unsent.empty() || it->connection.tail.pending())
                reset(it->connection.sock);
            release(*it);
            close(it->connection.sock);
            return waiting.erase(it);
        }
        if (outcome == Outcome::Ready) {
            // A whole request keeps its bytes held while it waits for a worker: room is made
            // among the unfinished ones, and without room it is refused too.
            account(*it);
            if (it->connection.received.size() > limits.largeBytes) {
                it->whole = true;
                it->deadline = it->since + limits.request;
                evictOverBound(waiting);
                return ++it;
            }
            evictOverBound(waiting, &*it);
            if (overBound()) {
                refuse(*it, 503);
                return ++it;
            }
            handOver(*it, workers);
            return waiting.erase(it);
        }
        return ++it;
    };
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                break;
            for (ParkedConnection& c : arrivals)
                arrive(waiting, std::move(c));
            arrivals.clear();
        }
        // Past the bound on open connections, the one that has waited longest for its request
        // makes room; one with a whole request or a reply going out never does. Lingering ones
        // are left to end by themselves.
        while (open.load() > limits.connections && makeRoom(waiting)) {
        }
        // A pipelined request may already be whole, or refused, when its reply is out.
        for (auto it = waiting.begin(); it != waiting.end();) {
            Outcome outcome = Outcome::Keep;
            if (it->judging && !it->lingering && it->connection.unsent.empty() && !it->connection.tail.pending()) {
                it->judging = false;
                outcome = settle(*it, examine(it->connection.received, limits));
            }
            it = settleOrDrop(it, outcome);
        }
        evictOverBound(waiting);
        dispatchLarge(waiting);

        auto next = Clock::now() + std::chrono::seconds(1);
        polled.assign(1, pollfd{wakeRead, POLLIN, 0});
        for (const Waiting& w : waiting) {
            const bool writing = !w.lingering && (!w.connection.unsent.empty() || w.connection.tail.pending());
            polled.push_back(pollfd{w.connection.sock, short(w.whole ? 0 : writing ? POLLOUT : POLLIN), 0});
            next = std::min(next, w.deadline);
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(0, ms) + 1)) < 0
            && errno != EINTR)
            break;
        if (polled[0].revents) {
            char drain[64];
            while (::read(wakeRead, drain, sizeof drain) > 0) {
            }
        }

        const auto now = Clock::now();
        size_t index = 1;
        for (auto it = waiting.begin(); it != waiting.end(); ++index) {
            Outcome outcome = Outcome::Keep;
            if (polled[index].revents)
                outcome = readMore(*it);
            else if (now >= it->deadline && it->whole)
                refuse(*it, 503);
            else if (now >= it->deadline)
                outcome = Outcome::Drop;
            it = settleOrDrop(it, outcome);
            // Others are only marked here, never removed, so the poll results stay in step.
            if (overBound())
                evictOverBound(waiting);
        }
    }
    for (Waiting& w : waiting)
        close(w.connection.sock);
    std::lock_guard<std::mutex> lock(mutex);
    for (ParkedConnection& c : arrivals)
        close(c.sock);
    arrivals.clear();
}

void ConnectionPark::close(socket_t sock)
{
    if (sock == INVALID_SOCKET)
        return;
    // A client that left the end of its reply unread for the whole wait does not get it: its
    // connection ends now, not when it reads.
    int unread = 0;
    if (::ioctl(sock, SIOCOUTQ, &unread) == 0 && unread > 0)
        reset(sock);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    --open;
}

} // namespace korrelo_service
