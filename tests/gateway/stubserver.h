/*
 * Runs the server's socket work in m_thread: bytes gather per socket until a whole request has
 * arrived, which is then recorded and answered. The test's thread meets that work in answer(),
 * stayQuiet() and requests(), which share the mutex with read(). The constructor waits until
 * listen() has been called, so port() and url() can be used straight after it. Set the answer
 * before the client sends, because read() takes whatever is set when the request is complete;
 * until then it is status 200 with an empty JSON object.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 (ephemeral port) in a thread of its own, so
// a client that blocks its thread can still be answered. It records every
// request and answers each with the status and body it was given, or not at all.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>

class StubServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // as on the request line
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    StubServer()
    {
        m_server = new QTcpServer;
        // Has to happen in the thread that created the server and while it has no parent;
        // afterwards its signals are handled in m_thread.
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(m_server, [this] {
            m_server->listen(QHostAddress::LocalHost, 0);
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
        }, Qt::BlockingQueuedConnection);
    }

    ~StubServer()
    {
        // The sockets are children of the server since accept(), so they go with it, in the thread
        // they live in. The call blocks, so the deletion is over before quit() ends the event loop
        // that runs it.
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    void answer(int status, const QByteArray &body)
    {
        // Also ends an earlier stayQuiet(); the new answer holds for later requests until it is
        // changed again.
        QMutexLocker lock(&m_mutex);
        m_silent = false;
        m_status = status;
        m_body = body;
    }
    // Takes requests but never answers them.
    void stayQuiet()
    {
        QMutexLocker lock(&m_mutex);
        m_silent = true;
    }

    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

    // A port on which nothing listens.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(m_server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One readyRead may bring just part of a request, so both early returns below keep the
        // buffer and wait for more bytes.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's "\r\n\r\n": with the headers ending at 100 and a length of 7,
        // 111 bytes are needed. Without a Content-Length the body counts as empty.
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        // This drops the entry `buffer` refers to, so `buffer` must not be used below; the body
        // has been copied out by now.
        m_buffers.remove(socket);

        QMutexLocker lock(&m_mutex);
        // Recorded before the answer is written, so a client that has its answer will find its
        // request in requests().
        m_requests.append(r);
        if (m_silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Stub\r\n"
                      "Content-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n"
                      "Connection: close\r\n\r\n" + m_body);
        // Closes once the bytes written above have gone out.
        socket->disconnectFromHost();
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    QMap<QTcpSocket *, QByteArray> m_buffers;   // only touched in the server's thread
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    bool m_silent = false;
    int m_status = 200;
    QByteArray m_body = "{}";
};
