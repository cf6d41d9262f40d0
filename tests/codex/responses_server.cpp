// A stand-in for the Responses API that the real Codex CLI talks to in the end-to-end tests:
// plain HTTP on 127.0.0.1, only ever started inside the test's own network namespace. Every
// POST to a path ending in /responses gets one streamed turn (created, one assistant message,
// completed with the usage figures the test chose) and the rate-limit headers the test chose;
// every request is appended to a log as one JSON line.
//
//   responses_server --name NAME --port PORT --log FILE --ready FILE
//       [--turn INPUT,CACHED,OUTPUT,REASONING,TOTAL]... [--header NAME:VALUE]...
//       [--lifetime SECONDS]
//
// The n-th turn request gets the n-th --turn figures (the last ones again once they run out).
// --ready is written once the server listens, so a script can wait for it. The server ends by
// itself after --lifetime seconds (default 300), so none outlives a test that was cut short.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

// One turn's token figures, in the order a --turn argument gives them. The total is passed on as
// given and not derived here: the test's 1201,301,457,123,1658 has 1201 + 457 = 1658, so cached
// and reasoning tokens are not added on top.
struct Usage {
    qint64 input = 0;
    qint64 cached = 0;
    qint64 output = 0;
    qint64 reasoning = 0;
    qint64 total = 0;
};

// Filled by main before the server exists and then moved into it. Headers are a list of pairs, so
// they go out in command-line order and a repeated name is kept.
struct Settings {
    QString name;
    QString logFile;
    QList<Usage> turns;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// The target still carries a query string if one was sent, while the body is already free of chunk
// framing.
struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray body;
};

/// Takes one complete request off the front of `buffer`; nullopt while it is still incomplete.
std::optional<Request> takeRequest(QByteArray& buffer) {
    // The buffer stays untouched until a whole request is there, so after each nullopt the next
    // call parses again from the start with more bytes.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return std::nullopt;
    }
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    qint64 length = 0;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray field = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (field == "content-length") {
            length = value.toLongLong();
        } else if (field == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        }
    }
    Request request{first.value(0), first.value(1), {}};
    qsizetype at = headEnd + 4;
    if (chunked) {
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0) {
                return std::nullopt;
            }
            // Chunk sizes are hexadecimal and may be followed by an extension after a semicolon:
            // "1a;x=y" means 26 bytes.
            const qint64 size =
                buffer.mid(at, lineEnd - at).split(';').value(0).toLongLong(nullptr, 16);
            // A chunk counts only once its data and closing line break have arrived. For
            // "5\r\nhello\r\n" at offset 0, lineEnd is 1, so 1 + 2 + 5 + 2 = 10 bytes are needed
            // and the next chunk starts at 10.
            if (buffer.size() < lineEnd + 2 + size + 2) {
                return std::nullopt;
            }
            request.body += buffer.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
            // Checked after the offset has moved, so the line break behind the zero chunk is
            // consumed too.
            if (size == 0) {
                break;
            }
        }
    } else {
        // Without a Content-Length the length is 0, so a plain GET is complete as soon as its head
        // is.
        if (buffer.size() < at + length) {
            return std::nullopt;
        }
        request.body = buffer.mid(at, length);
        at += length;
    }
    buffer.remove(0, at);
    return request;
}

/// The text of the last user message in a Responses request, so a test can tell turns apart.
QString lastUserText(const QJsonObject& body) {
    QString text;
    for (const QJsonValue item : body[u"input"_s].toArray()) {
        if (item[u"role"_s] != u"user"_s) {
            continue;
        }
        // Each user item discards the text of the one before, which leaves only the last; the
        // parts within one item are joined without a separator.
        text.clear();
        for (const QJsonValue part : item[u"content"_s].toArray()) {
            text += part[u"text"_s].toString();
        }
    }
    return text;
}

// Builds one server-sent event, with its name both on the event line and as "type" in the data.
// The JSON must be compact, since a line break inside it would end the data line early; the blank
// line closes the event.
QByteArray event(const QByteArray& type, QJsonObject data) {
    data.insert(u"type"_s, QString::fromLatin1(type));
    return "event: " + type + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) +
           "\n\n";
}

// The created and completed events must share one response id. Numbers come from the server's own
// turn count, so they start at 1 again in each new process.
QByteArray turnBody(int turn, const Usage& usage) {
    const QString responseId = u"resp_e2e_%1"_s.arg(turn);
    QByteArray body =
        event("response.created", {{u"response"_s, QJsonObject{{u"id"_s, responseId}}}});
    const QJsonObject message{
        {u"type"_s, u"message"_s},
        {u"id"_s, u"msg_e2e_%1"_s.arg(turn)},
        {u"role"_s, u"assistant"_s},
        {u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"output_text"_s},
                                              {u"text"_s, u"Answer %1."_s.arg(turn)},
                                              {u"annotations"_s, QJsonArray{}}}}}};
    body += event("response.output_item.done", {{u"output_index"_s, 0}, {u"item"_s, message}});
    const QJsonObject figures{
        {u"input_tokens"_s, usage.input},
        {u"input_tokens_details"_s, QJsonObject{{u"cached_tokens"_s, usage.cached}}},
        {u"output_tokens"_s, usage.output},
        {u"output_tokens_details"_s, QJsonObject{{u"reasoning_tokens"_s, usage.reasoning}}},
        {u"total_tokens"_s, usage.total}};
    body += event("response.completed",
                  {{u"response"_s, QJsonObject{{u"id"_s, responseId}, {u"usage"_s, figures}}}});
    return body;
}

// Answers one request per connection, all on the event loop's thread, so the buffers and the turn
// count need no locking.
class Server : public QObject {
public:
    explicit Server(Settings settings) : settings_(std::move(settings)) {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Loops until the queue is empty, so connections that are pending together are all
            // hooked up.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket] { readFrom(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

private:
    void readFrom(QTcpSocket* socket) {
        // A request may arrive over several readyRead signals, so its bytes gather here per
        // socket; the first access creates an empty entry.
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        std::optional<Request> request = takeRequest(buffer);
        if (!request) {
            return;
        }
        // This ends the life of the buffer reference above. The request holds its own copies of
        // the bytes.
        buffers_.remove(socket);
        // A body that is not a JSON object becomes an empty one: the turn is still counted and
        // answered, with an empty user text in the log.
        const QJsonObject body = QJsonDocument::fromJson(request->body).object();
        const QByteArray path = request->target.split('?').value(0);
        const bool isTurn = request->method == "POST" && path.endsWith("/responses");
        QJsonObject record{{u"server"_s, settings_.name},
                           {u"method"_s, QString::fromLatin1(request->method)},
                           {u"path"_s, QString::fromLatin1(request->target)}};
        QByteArray answer;
        if (isTurn) {
            ++turns_;
            // The empty case needs its own branch, because last() is evaluated even when the index
            // is in range and must not be called on an empty list.
            const Usage usage = settings_.turns.isEmpty()
                                    ? Usage{}
                                    : settings_.turns.value(turns_ - 1, settings_.turns.last());
            // Only turn requests get this key, and the test's answeredTurns picks its log lines by
            // it.
            record.insert(u"turn"_s, turns_);
            record.insert(u"model"_s, body[u"model"_s]);
            record.insert(u"lastUserText"_s, lastUserText(body));
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n";
            for (const auto& [field, value] : settings_.headers) {
                answer += field + ": " + value + "\r\n";
            }
            const QByteArray events = turnBody(turns_, usage);
            answer += "Content-Length: " + QByteArray::number(events.size()) +
                      "\r\nConnection: close\r\n\r\n" + events;
        } else {
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        // Logged before the answer is sent, so a client that has its answer can count on the
        // attempt to log being over.
        append(record);
        socket->write(answer);
        // Closes only after the pending answer is written; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    }

    void append(const QJsonObject& record) {
        QFile log(settings_.logFile);
        // One write per line in append mode, so two servers can share one log.
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            log.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
        }
    }

    Settings settings_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    int turns_ = 0;
};

// Accepts exactly five integers: "1,2,3,4" and "1,2,,4,5" both give nullopt.
std::optional<Usage> parseUsage(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 5) {
        return std::nullopt;
    }
    qint64 values[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = parts[i].toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return Usage{values[0], values[1], values[2], values[3], values[4]};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption name(u"name"_s, u"name in the log"_s, u"name"_s);
    const QCommandLineOption port(u"port"_s, u"port on 127.0.0.1"_s, u"port"_s);
    const QCommandLineOption log(u"log"_s, u"request log"_s, u"file"_s);
    const QCommandLineOption ready(u"ready"_s, u"written once listening"_s, u"file"_s);
    const QCommandLineOption turn(u"turn"_s, u"usage of the next turn"_s, u"figures"_s);
    const QCommandLineOption header(u"header"_s, u"answer header"_s, u"field"_s);
    const QCommandLineOption lifetime(u"lifetime"_s, u"seconds until it ends"_s, u"seconds"_s,
                                      u"300"_s);
    parser.addOptions({name, port, log, ready, turn, header, lifetime});
    parser.process(app);

    Settings settings{parser.value(name), parser.value(log), {}, {}};
    // The parser returns repeated options in command-line order, which makes that the order of the
    // turns.
    for (const QString& figures : parser.values(turn)) {
        const auto usage = parseUsage(figures);
        if (!usage) {
            std::fprintf(stderr, "responses_server: bad --turn %s\n", qPrintable(figures));
            return 2;
        }
        settings.turns.append(*usage);
    }
    for (const QString& field : parser.values(header)) {
        const qsizetype colon = field.indexOf(u':');
        // Only the first colon splits, so a value may contain more of them; a missing or leading
        // colon is refused.
        if (colon <= 0) {
            std::fprintf(stderr, "responses_server: bad --header %s\n", qPrintable(field));
            return 2;
        }
        settings.headers.append({field.left(colon).toLatin1(), field.mid(colon + 1).toLatin1()});
    }
    if (settings.logFile.isEmpty() || !parser.isSet(ready)) {
        std::fprintf(stderr, "responses_server: --log and --ready are needed\n");
        return 2;
    }

    Server server(std::move(settings));
    if (!server.listen(static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "responses_server: cannot listen on port %s\n",
                     qPrintable(parser.value(port)));
        return 1;
    }
    QTimer::singleShot(parser.value(lifetime).toInt() * 1000, &app, &QCoreApplication::quit);
    // Must come after listen succeeded, since the waiting script starts Codex once this file
    // exists. Connections made before exec runs wait in the listening socket's queue.
    QSaveFile readyFile(parser.value(ready));
    if (!readyFile.open(QIODevice::WriteOnly) || !readyFile.commit()) {
        return 1;
    }
    return app.exec();
}
