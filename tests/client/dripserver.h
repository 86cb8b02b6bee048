#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A loopback HTTP server whose replies' bodies come one byte at a time: never silent for long,
// never done in time. Each reply is `reply`, its head sent at once; a request whose head holds
// `quickPart` gets `quickReply` whole.
class DripServer : public QTcpServer
{
public:
    DripServer(QByteArray reply, int intervalMs)
        : reply(std::move(reply))
        , intervalMs(intervalMs)
    {
    }
    // Closing a socket still open emits its signals, whose handlers count on this server: end them
    // while it is whole.
    ~DripServer() override
    {
        const auto sockets = findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets) {
            socket->disconnect();
            delete socket;
        }
    }

    static QByteArray httpReply(const QByteArray& body, const QByteArray& type = "application/json")
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    void answerAtOnce(const QByteArray& part, const QByteArray& whole)
    {
        quickPart = part;
        quickReply = whole;
    }

    int dripping = 0;   // requests being answered a byte at a time
    int givenUp = 0;    // of them, closed by the client before the whole reply went out

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto* timer = new QTimer(socket);
        auto head = std::make_shared<QByteArray>();
        auto sent = std::make_shared<int>(-1);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
            socket->write(reply.mid(*sent, 1));
            if (++*sent >= reply.size())
                timer->stop();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [=] {
            if (*sent >= 0)
                return void(socket->readAll());
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            if (!quickPart.isEmpty() && head->contains(quickPart)) {
                socket->write(quickReply);
                socket->disconnectFromHost();
                return;
            }
            ++dripping;
            *sent = reply.indexOf("\r\n\r\n") + 4;
            socket->write(reply.left(*sent));
            timer->start(intervalMs);
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket, timer] {
            if (timer->isActive())
                ++givenUp;
            timer->stop();
            socket->deleteLater();
        });
    }

private:
    QByteArray reply;
    int intervalMs;
    QByteArray quickPart;
    QByteArray quickReply;
};
