/*
 * Serves canned HTTPS answers from a background thread and records what clients ask. The
 * constructor writes the authority file, starts the worker, waits until it listens and only then
 * sets the environment variable. On the worker's thread each connection gathers bytes until a
 * request is complete, passes it to the handler and sends the answer, either whole or as a paced
 * stream of filler. The test's thread reaches the handler, the recorded requests and the byte
 * count through the worker's mutex.
 */
#include "support/https_test_server.h"

#include "support/test_certificates.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QUrl>

#include "service_origin.h"

namespace vantor::test {
namespace {

constexpr qint64 kChunk = 256 * 1024;

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

// The server and its sockets are created inside run(), so their signals and the handler run on
// this thread; a handler must guard whatever it shares with the test.
class HttpsTestServer::Worker : public QThread {
public:
    explicit Worker(const TestCertificates& certificates) : certificates_(certificates) {}

    ~Worker() override {
        // The thread must end before the members that it uses are destroyed.
        quit();
        wait();
    }

    bool startListening() {
        start();
        // Waits for run() to settle whether it listens; the semaphore also makes listening_
        // readable here without the mutex.
        ready_.acquire();
        return listening_;
    }

    void setHandler(Handler handler) {
        const QMutexLocker lock(&mutex_);
        handler_ = std::move(handler);
    }
    QList<RecordedRequest> requests() const {
        const QMutexLocker lock(&mutex_);
        return requests_;
    }
    qint64 streamed() const {
        const QMutexLocker lock(&mutex_);
        return streamed_;
    }

protected:
    void run() override {
        QSslServer server;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certificates_.serverCertificate, QSsl::Pem));
        tls.setPrivateKey(QSslKey(certificates_.serverKey, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(tls);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // QSslServer queues QSslSocket objects behind the QTcpSocket type, which is what
                // makes this cast valid.
                serve(static_cast<QSslSocket*>(socket));
            }
        });
        // Another test program may still hold the port for a moment.
        const int port = QUrl(serviceOrigin()).port(443);
        // Up to 300 tries, 100 ms apart, give the port about 30 seconds to come free.
        for (int attempt = 0; attempt < 300 && !listening_; ++attempt) {
            listening_ = server.listen(QHostAddress::LocalHost, quint16(port));
            if (!listening_) {
                QThread::msleep(100);
            }
        }
        // Released on failure too, or startListening() would wait forever.
        ready_.release();
        if (listening_) {
            exec();
        }
    }

private:
    // State of one connection: `remaining` counts filler bytes still to be queued, `sent` the body
    // bytes already handed to the socket.
    struct Connection {
        QByteArray buffer;
        bool answered = false;
        qint64 remaining = 0;
        qint64 sent = 0;
    };

    void serve(QSslSocket* socket) {
        // The lambdas below share ownership, so the state lives as long as the socket's signal
        // connections do.
        auto connection = std::make_shared<Connection>();
        // Deletion waits for the event loop, so the other disconnected handler further down still
        // runs first.
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, connection] {
            connection->buffer += socket->readAll();
            if (!connection->answered) {
                tryAnswer(socket, *connection);
            }
        });
        const auto pump = [this, socket, connection] { feed(socket, *connection); };
        // Both signals are needed because feed() counts plain and encrypted bytes; either buffer
        // draining may make room for more.
        QObject::connect(socket, &QSslSocket::bytesWritten, socket, pump);
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, pump);
        QObject::connect(socket, &QSslSocket::disconnected, socket, [this, connection] {
            const QMutexLocker lock(&mutex_);
            streamed_ = connection->sent;
        });
    }

    // Runs again whenever data arrives, and parses from the start each time, until the headers and
    // the body are complete.
    void tryAnswer(QSslSocket* socket, Connection& connection) {
        const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        RecordedRequest request;
        // Splitting at "\n" leaves a "\r" on the lines, which trimmed() removes.
        const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                // A repeated header name keeps only its last value.
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
        }
        // A missing or unreadable length gives 0, so the request then counts as having no body.
        const qint64 length = request.header("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n": with `end` at 100 and 150 bytes buffered, 46 body
        // bytes are there, so a length of 50 waits.
        if (connection.buffer.size() - (end + 4) < length) {
            return;  // the body is still arriving
        }
        request.body = connection.buffer.mid(end + 4, length);
        // Set before answering, so that later bytes on this connection cannot trigger a second
        // answer.
        connection.answered = true;

        Handler handler;
        {
            const QMutexLocker lock(&mutex_);
            requests_.append(request);
            // Copied so that the handler runs without the lock; it may then call requests() or
            // respond(), which would deadlock on this non-recursive mutex otherwise.
            handler = handler_;
        }
        const CannedResponse response =
            handler ? handler(request) : CannedResponse{404, {}, "no handler", -1, true};
        const qint64 size =
            response.streamedSize >= 0 ? response.streamedSize : response.body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                          reason(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
        }
        if (response.declareLength) {
            head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (response.streamedSize >= 0) {
            connection.remaining = response.streamedSize;
            feed(socket, connection);
        } else {
            socket->write(response.body);
            connection.sent = response.body.size();
            // Closes only after the pending bytes have been written.
            socket->disconnectFromHost();
        }
    }

    // Keeps about one chunk in flight, so that a client that stops reading stops the stream.
    void feed(QSslSocket* socket, Connection& connection) {
        // Also covers plain answers, whose `remaining` stays 0, and signals that arrive once
        // closing has begun.
        if (connection.remaining <= 0 || socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        while (connection.remaining > 0 &&
               socket->bytesToWrite() + socket->encryptedBytesToWrite() < kChunk) {
            // The last piece may be shorter: 600 KiB goes out as 256, 256 and 88 KiB.
            const qint64 n = std::min(kChunk, connection.remaining);
            socket->write(QByteArray(qsizetype(n), 'x'));
            connection.remaining -= n;
            connection.sent += n;
        }
        {
            const QMutexLocker lock(&mutex_);
            // Published after each round, so a test can watch the count while the stream is still
            // running. It counts bytes queued, not bytes that the client read.
            streamed_ = connection.sent;
        }
        if (connection.remaining == 0) {
            socket->disconnectFromHost();
        }
    }

    TestCertificates certificates_;
    QSemaphore ready_;
    bool listening_ = false;
    mutable QMutex mutex_;
    Handler handler_;
    QList<RecordedRequest> requests_;
    qint64 streamed_ = 0;
};

HttpsTestServer::HttpsTestServer() {
    const TestCertificates certificates = makeTestCertificates();
    authorityFile_ = dir_.filePath(QStringLiteral("authority.pem"));
    QFile file(authorityFile_);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(certificates.authority) != certificates.authority.size()) {
        ADD_FAILURE() << "cannot write the test authority";
    }
    file.close();
    worker_ = std::make_unique<Worker>(certificates);
    if (!worker_->startListening()) {
        ADD_FAILURE() << "the test server cannot listen on " << serviceOrigin().toStdString();
    }
    // Set in this process's environment, so a child program sees it only if it starts after this
    // and inherits it.
    qputenv("VANTOR_TEST_CA_FILE", QFile::encodeName(authorityFile_));
}

HttpsTestServer::~HttpsTestServer() {
    qunsetenv("VANTOR_TEST_CA_FILE");
    worker_.reset();
}

void HttpsTestServer::respond(Handler handler) {
    worker_->setHandler(std::move(handler));
}
QList<RecordedRequest> HttpsTestServer::requests() const {
    return worker_->requests();
}
qint64 HttpsTestServer::streamedBytes() const {
    return worker_->streamed();
}
QString HttpsTestServer::url(const QString& path) const {
    return serviceOrigin() + path;
}
QString HttpsTestServer::authorityFile() const {
    return authorityFile_;
}

}  // namespace vantor::test
