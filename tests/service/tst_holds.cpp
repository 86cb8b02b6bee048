#include "servicefixture.h"
#include "updatefile.h"

#include <QJsonArray>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <vector>

namespace {

// A raw loopback connection that reads only when told to.
class RawClient
{
public:
    RawClient(int port, int receiveBuffer = 0)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before connecting, so the window the service sees stays small.
        if (receiveBuffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(const QByteArray& bytes) const
    {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    // Whether the service has ended the connection, read or not.
    bool endedByService() const
    {
        tcp_info info{};
        socklen_t length = sizeof info;
        ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length);
        return info.tcpi_state == TCP_CLOSE_WAIT || info.tcpi_state == TCP_CLOSE;
    }

    // At least the given bytes, unless the connection ends or nothing comes for a while.
    QByteArray readAtLeast(int bytes, int quietMs = 5000) const
    {
        QByteArray all;
        char buffer[64 * 1024];
        pollfd entry{fd, POLLIN, 0};
        while (all.size() < bytes && ::poll(&entry, 1, quietMs) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            all.append(buffer, int(got));
        }
        return all;
    }

    // Everything until the service closes the connection, or until nothing comes for a while.
    QByteArray readToEnd(int quietMs = 5000) const { return readAtLeast(std::numeric_limits<int>::max(), quietMs); }

    int fd = -1;
    bool connected = false;
};

QByteArray get(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QByteArray post(const QByteArray& target, const QByteArray& body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A check whose reply runs far beyond what the socket takes: a finding for every other character.
// Under 64 KiB, so that ordinary workers serve it.
QByteArray largeCheck()
{
    return post("/api/v3/check", "local_access_token=t&text=" + QByteArray("%E4%BB%96%E9%97%A8").repeated(3500));
}

using Clients = std::vector<std::unique_ptr<RawClient>>;

int endedByService(const Clients& clients)
{
    int count = 0;
    for (auto& client : clients)
        count += client->endedByService();
    return count;
}

int statusCount(const QByteArray& answer)
{
    return answer.count("HTTP/1.1 ");
}

} // namespace

// What hostile local clients cannot hold: the workers, the connections, the requests behind a
// refusal, the control interface.
class TestHolds : public QObject
{
    Q_OBJECT

private slots:
    void clientsThatDoNotReadHoldNoWorker_data();
    void clientsThatDoNotReadHoldNoWorker();
    void openConnectionsHaveABound_data();
    void openConnectionsHaveABound();
    void nothingRunsAfterARefusal_data();
    void nothingRunsAfterARefusal();
    void pipelinedRequestHasItsOwnTime_data();
    void pipelinedRequestHasItsOwnTime();
    void pipelinedRequestWaitsForTheDownloadBeforeIt();
    void requestLogReadsBackWithinItsBound();
};

void TestHolds::clientsThatDoNotReadHoldNoWorker_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("reading");   // the hostile clients read their replies
    QTest::addColumn<int>("writeWaitMs");
    // Pacing is a control facility: without the interface the file comes at once.
    QTest::newRow("paced downloads without control") << get("/krl/update/files/a.bin?rate=1") << false << true << 60000;
    // Nor does anyone else get a body without a length, which a worker would write.
    QTest::newRow("chunked downloads without control never read") << get("/krl/update/files/a.bin?chunked=1") << false
                                                                   << false << 60000;
    // Waited for longer than the check below may take: a worker waiting for them would show.
    QTest::newRow("downloads never read") << get("/krl/update/files/a.bin") << true << false << 60000;
    QTest::newRow("check replies never read") << largeCheck() << true << false << 60000;
    // A reply that makes no progress ends its connection.
    QTest::newRow("downloads never read end") << get("/krl/update/files/a.bin") << true << false << 300;
    QTest::newRow("check replies never read end") << largeCheck() << true << false << 300;
}

void TestHolds::clientsThatDoNotReadHoldNoWorker()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, control);
    QFETCH(bool, reading);
    QFETCH(int, writeWaitMs);
    ServiceOptions options;
    options.control = control;
    options.updateSize = reading ? 64 * 1024 : 32 * 1024 * 1024;
    options.writeWaitMs = writeWaitMs;
    ServiceFixture service(options);
    QVERIFY(service.started);
    // More of them than the service has workers.
    Clients hostile;
    for (int i = 0; i < 40; ++i) {
        hostile.push_back(std::make_unique<RawClient>(service.server->port(), 4096));
        QVERIFY(hostile.back()->connected);
        QVERIFY(hostile.back()->send(request));
    }
    const HttpResult answer = service.postForm("api/v3/check", {{"text", "他门"}, {"local_access_token", "t"}});
    QVERIFY(answer.finished);
    QCOMPARE(answer.json().value("check_data").toArray().size(), 1);
    if (reading) {
        for (auto& client : hostile)
            QVERIFY(client->readAtLeast(int(options.updateSize)).size() > int(options.updateSize));
        return;
    }
    if (writeWaitMs < 1000)
        QTRY_COMPARE_WITH_TIMEOUT(endedByService(hostile), int(hostile.size()), 30000);
}

void TestHolds::openConnectionsHaveABound_data()
{
    QTest::addColumn<QByteArray>("start");   // what each of the many connections sends
    QTest::newRow("silent") << QByteArray();
    QTest::newRow("dripping heads") << QByteArray("POST /api/v3/check HTTP/1.1\r\nX-Slow: ");
    QTest::newRow("dripping bodies") << QByteArray("POST /api/v3/check HTTP/1.1\r\nContent-Length: 900\r\n\r\na=");
}

void TestHolds::openConnectionsHaveABound()
{
    QFETCH(QByteArray, start);
    ServiceOptions options;
    options.maxConnections = 40;
    ServiceFixture service(options);
    QVERIFY(service.started);
    // Raised at start as far as it may go.
    rlimit files{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &files), 0);
    QCOMPARE(files.rlim_cur, files.rlim_max);
    Clients many;
    for (int i = 0; i < 60; ++i) {
        many.push_back(std::make_unique<RawClient>(service.server->port()));
        QVERIFY(many.back()->connected);
        if (!start.isEmpty())
            QVERIFY(many.back()->send(start));
    }
    // Waiting ones made room, with an answer where one could be given.
    QTRY_VERIFY_WITH_TIMEOUT(endedByService(many) >= 20, 5000);
    // A whole request still gets through, and the newest of the waiting ones finishes.
    const HttpResult answer = service.postForm("api/v3/check", {{"text", "他门"}, {"local_access_token", "t"}});
    QVERIFY(answer.finished);
    QCOMPARE(answer.json().value("check_data").toArray().size(), 1);
}

void TestHolds::nothingRunsAfterARefusal_data()
{
    QTest::addColumn<QByteArray>("bytes");    // all sent at once
    QTest::addColumn<QByteArray>("status");   // the one answer
    const QByteArray smuggled = post("/control/clear-requests", "a=1");
    const QByteArray probe = get("/api/v3/is-domain-ok/");
    QTest::newRow("target over 8 KiB") << "GET /" + QByteArray(9000, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n" + smuggled
                                       << QByteArray("414");
    QTest::newRow("header line over 8 KiB") << "GET / HTTP/1.1\r\nX-Long: " + QByteArray(9000, 'a') + "\r\n\r\n" + probe
                                            << QByteArray("400");
    QTest::newRow("request line the library refuses") << "GET / HTTP/9.9\r\nHost: a\r\n\r\n" + smuggled
                                                      << QByteArray("400");
    QTest::newRow("unknown path") << get("/nothing/here") + smuggled << QByteArray("404");
    QTest::newRow("method not allowed on the path") << get("/api/v3/check") + smuggled << QByteArray("405");
    // Answered from the head: the bytes after it are never waited for nor read as a request.
    QTest::newRow("PUT without a length") << "PUT /api/v3/check HTTP/1.1\r\nHost: a\r\n\r\n" + smuggled
                                          << QByteArray("405");
    QTest::newRow("PATCH with a length") << "PATCH /api/v3/check HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" + smuggled
                                         << QByteArray("405");
    QTest::newRow("DELETE") << "DELETE /control/requests HTTP/1.1\r\nHost: a\r\n\r\n" + smuggled << QByteArray("405");
    QTest::newRow("OPTIONS") << "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n" + smuggled << QByteArray("405");
    QTest::newRow("POST without a length") << "POST /api/v3/check HTTP/1.1\r\nHost: a\r\n\r\n" + smuggled
                                           << QByteArray("411");
}

void TestHolds::nothingRunsAfterARefusal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, status);
    ServiceFixture service;
    QVERIFY(service.started);
    QCOMPARE(service.get("api/v3/is-domain-ok/").status, 200);
    RawClient client(service.server->port());
    QVERIFY(client.connected);
    QVERIFY(client.send(bytes));
    const QByteArray answer = client.readToEnd();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status + " "), answer.left(200).constData());
    QVERIFY2(answer.contains("Connection: close"), answer.left(300).constData());
    QCOMPARE(statusCount(answer), 1);
    QVERIFY(client.endedByService());
    // The smuggled request never ran: the log still holds the probe before it.
    QCOMPARE(service.server->core().requestLog().entries().size(), size_t(1));
}

void TestHolds::pipelinedRequestHasItsOwnTime_data()
{
    QTest::addColumn<int>("pieces");     // the second request's rest, a byte every 300 ms
    QTest::addColumn<int>("answers");
    // Longer than a kept-alive connection may sit idle, well within a request's time.
    QTest::newRow("arrives over two seconds") << 6 << 2;
    // A request that never finishes ends with its time, pipelined or not.
    QTest::newRow("never finishes") << 1000 << 1;
}

void TestHolds::pipelinedRequestHasItsOwnTime()
{
    QFETCH(int, pieces);
    QFETCH(int, answers);
    ServiceOptions options;
    options.requestWaitMs = 4000;
    ServiceFixture service(options);
    QVERIFY(service.started);
    RawClient client(service.server->port());
    QVERIFY(client.connected);
    const QByteArray second = post("/api/v3/is-domain-ok/", "a=1");
    const QByteArray start = second.left(second.size() - 6);
    QByteArray rest = second.mid(start.size());
    QVERIFY(client.send(get("/api/v3/is-domain-ok/") + start));
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < pieces && !client.endedByService() && clock.elapsed() < 15000; ++i) {
        QThread::msleep(300);
        client.send(answers == 2 && i < rest.size() ? rest.mid(i, 1) : QByteArray("x"));
    }
    answer = client.readToEnd(pieces > 100 ? 500 : 2000);
    QCOMPARE(statusCount(answer), answers);
    if (answers == 1)
        QVERIFY(client.endedByService());
}

void TestHolds::pipelinedRequestWaitsForTheDownloadBeforeIt()
{
    const int size = 4 * 1024 * 1024;
    ServiceOptions options;
    options.updateSize = size;
    ServiceFixture service(options);
    QVERIFY(service.started);
    RawClient client(service.server->port());
    QVERIFY(client.connected);
    QVERIFY(client.send(get("/krl/update/files/a.bin") + get("/api/v3/is-domain-ok/")));
    const QByteArray answer = client.readAtLeast(size + 1000, 5000);
    const int bodyStart = answer.indexOf("\r\n\r\n") + 4;
    QVERIFY(bodyStart > 4);
    QByteArray file(size, '\0');
    UpdateFile::fill(0, file.data(), size_t(size));
    QVERIFY(answer.mid(bodyStart, size) == file);
    QVERIFY2(answer.mid(bodyStart + size).startsWith("HTTP/1.1 200 "), answer.mid(bodyStart + size, 100).constData());
}

void TestHolds::requestLogReadsBackWithinItsBound()
{
    ServiceOptions options;
    options.requestLogBytes = 100 * 1000;
    ServiceFixture service(options);
    QVERIFY(service.started);
    // Control bytes are written six to one in JSON.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(service.post("api/v3/is-domain-ok/", "n=" + QByteArray(4000, '\x01')).status, 200);
    const HttpResult log = service.get("control/requests");
    QCOMPARE(log.status, 200);
    QVERIFY2(log.body.size() <= int(options.requestLogBytes), QByteArray::number(log.body.size()).constData());
    const QJsonArray entries = QJsonDocument::fromJson(log.body).array();
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.last().toObject().value("body").toString().size(), 4002);
}

QTEST_GUILESS_MAIN(TestHolds)
#include "tst_holds.moc"
