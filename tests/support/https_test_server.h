#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vantor::test {

/// One request as the server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;                     ///< path and query as sent
    QMap<QByteArray, QByteArray> headers;  ///< names in lower case
    QByteArray body;

    bool has(const QByteArray& name) const { return headers.contains(name.toLower()); }
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

/// The answer to one request.
struct CannedResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// When not negative, this many filler bytes are sent instead of `body`, as the client reads.
    qint64 streamedSize = -1;
    /// Whether a Content-Length field is sent; without it the body ends when the connection closes.
    bool declareLength = true;
};

/// A real HTTPS server (TLS, HTTP/1.1) on the loopback address and port of the service origin
/// that the test build uses, with a certificate authority made for this run. It runs on its own
/// thread, answers every request through the handler and closes each connection after one answer.
/// While it lives, VANTOR_TEST_CA_FILE names its authority, which test builds of the clients
/// trust; nothing else does.
class HttpsTestServer {
public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    void respond(Handler handler);
    /// The requests received so far, in order.
    QList<RecordedRequest> requests() const;
    /// Body bytes handed to the connection of the last streamed answer before it ended.
    qint64 streamedBytes() const;
    /// "https://127.0.0.1:port" followed by `path`.
    QString url(const QString& path) const;
    /// The PEM file of the certificate authority.
    QString authorityFile() const;

    class Worker;

private:
    QTemporaryDir dir_;
    QString authorityFile_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace vantor::test
