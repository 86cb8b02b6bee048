#pragma once

#include "replytail.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korrelo_service {

// A connection while its reply goes out and its next request arrives.
struct ParkedConnection
{
    socket_t sock = INVALID_SOCKET;
    std::string received;      // bytes read ahead: the start of the next request, or all of it
    std::string unsent;        // the end of the last reply, still to be written
    ReplyTail tail;            // what the reply has yet to make, after unsent
    size_t requestsLeft = 0;   // requests the connection may still make
    bool fresh = true;         // no request yet: the client may take longer to start
    bool last = false;         // closed once the reply is out; nothing more is read as a request
};

// The server's workers, and the connections that are between requests. A single thread polls
// the waiting connections and hands one to a worker only when the whole request is in (its head
// and a body of declared length), so that neither an idle kept-alive connection nor one that
// drips its request a byte at a time holds a worker; what a reply leaves unsent is written from
// here too, so a client that does not read holds no worker either, and a reply that makes no
// progress for a moment ends its connection. Requests the server would not read whole are
// answered here from their head alone and the connection closed: a head too large (431), a
// request line too long (414), a method not served (405), a body without a length (411), an
// expectation (417), a chunked body (411) or another transfer coding (501), a body over the limit
// (413), a length that is no number (400). The bytes held for unfinished requests, for whole ones
// waiting for a worker and for unsent replies have one total bound: over it, the request that has
// been arriving longest is refused with 503, since a client on loopback sends a whole request
// within milliseconds and only a stalled one lingers. Open connections have a bound of their own,
// below the file limit: past it, the connection waiting longest without a whole request is closed
// to make room.
class ConnectionPark : public httplib::TaskQueue
{
public:
    struct Limits
    {
        size_t headBytes = 32 * 1024;
        size_t headLines = 100;
        size_t bodyBytes = 1024 * 1024;
        size_t pendingBytes = 64 * 1024 * 1024;         // all unfinished requests together
        std::chrono::milliseconds firstWait{5000};   // a new connection, to its first byte
        std::chrono::milliseconds idle{1000};        // a kept-alive connection, to its next byte
        std::chrono::milliseconds request{30000};    // first byte to the last byte read ahead
        std::chrono::milliseconds write{1000};       // a reply, from one piece taken to the next
        size_t connections = 1000;                     // open at once
        // Requests over this size are served by workers of their own, a few at a time, so
        // ordinary ones never queue behind them.
        size_t largeBytes = 64 * 1024;
        size_t largeWorkers = 2;
    };
    // Runs on a worker with a connection whose request is in; it parks the connection again or
    // closes it.
    using Serve = std::function<void(ParkedConnection)>;

    ConnectionPark(size_t workers, const Limits& limits, Serve serve);
    ~ConnectionPark() override;

    void enqueue(std::function<void()> task) override;
    // Closes every waiting connection, then waits for the workers to finish.
    void shutdown() override;

    // Takes the connection over; after shutdown it is closed at once.
    void park(ParkedConnection connection);
    // A new connection: counted against the bound on open ones.
    void admit(ParkedConnection connection);
    // Closes a connection a worker is done with.
    void close(ParkedConnection& connection);

    // How much of a request the bytes hold.
    enum class Progress { Partial, Whole, Refused };
    struct Verdict
    {
        Progress progress = Progress::Partial;
        int status = 0;        // Refused: the status to answer with
        size_t expected = 0;   // Partial with the head in: the bytes the whole request takes
    };
    // The methods served; a body is read for POST only.
    static constexpr const char* kAllowed = "GET, HEAD, POST";
    static Verdict examine(const std::string& received, const Limits& limits);
    // Ends every line of a whole request's head in CRLF, the only ending the request reader takes.
    static void normaliseHead(std::string& received);

private:
    struct Waiting
    {
        ParkedConnection connection;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::steady_clock::time_point since;   // the request's first byte
        size_t counted = 0;      // of the held bytes, this connection's
        size_t expected = 0;     // the whole request's bytes, once its head is in
        bool lingering = false;  // answered and closing: what still arrives is read away
        size_t discarded = 0;
        bool judging = false;    // holds bytes of a next request not judged yet
        size_t written = 0;      // of the unsent reply, the bytes sent since it came back
        bool whole = false;      // a large request, waiting here for a worker
    };
    enum class Outcome { Keep, Drop, Ready };

    void run();
    void wake();
    // Reads what has arrived and judges it.
    Outcome readMore(Waiting& waiting);
    Outcome settle(Waiting& waiting, const Verdict& verdict);
    Outcome drain(Waiting& waiting);
    // Closes at once, unanswered; removed from the list when its deadline is next looked at.
    void abandon(Waiting& waiting);
    // Makes the coming close a reset, which ends the connection even behind unread bytes.
    static void reset(socket_t sock);
    // Writes what the reply has left; the next request is judged once it is out.
    Outcome flush(Waiting& waiting);
    // Takes a connection back from a worker or the listener.
    void arrive(std::list<Waiting>& waiting, ParkedConnection connection);
    // Closes the connection waiting longest without a whole request, to make room for a new one.
    bool makeRoom(std::list<Waiting>& waiting);
    // Answers from the head alone, then lets the connection linger until the client stops sending.
    void refuse(Waiting& waiting, int status);
    void account(Waiting& waiting);
    void release(Waiting& waiting);
    void handOver(Waiting& waiting, httplib::ThreadPool& pool);
    // Hands the large requests that have waited longest to the workers free for them.
    void dispatchLarge(std::list<Waiting>& waiting);
    // Refuses the oldest unfinished requests until the held bytes are within their bound.
    void evictOverBound(std::list<Waiting>& waiting, const Waiting* spared = nullptr);
    bool overBound() const { return held + queued.load() > limits.pendingBytes; }
    void close(socket_t sock);

    const Limits limits;
    const Serve serve;
    httplib::ThreadPool workers;
    httplib::ThreadPool largeWorkers;
    std::atomic<size_t> largeBusy{0};

    std::mutex mutex;
    std::vector<ParkedConnection> arrivals;   // handed over, not yet polled
    size_t newcomers = 0;                     // of them, new connections
    bool stopping = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread poller;
    size_t held = 0;   // poller thread only
    std::atomic<size_t> queued{0};   // bytes of whole requests with the workers
    std::atomic<size_t> open{0};     // connections, wherever they are
};

} // namespace korrelo_service
