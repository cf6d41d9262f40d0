/*
 * Maps the first argument to a command and its outcome to an exit status. dispatch() returns the
 * complete output text or throws, and run() alone prints, so a failing command leaves standard
 * output empty. Arguments after the command name are looked at only for generate and edit.
 */
#include "tarn_api.h"

#include "api_request.h"
#include "image_commands.h"
#include "image_result.h"
#include "key_source.h"
#include "self_test.h"
#include "service_origin.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cstdio>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;

// Writes by byte count rather than up to a terminator, and flushes so that the text is out before
// the program ends.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString modelList(const QByteArray& answer) {
    const std::optional<QJsonArray> items = answerData(answer);
    // An answer without a data list gives empty output and still counts as success.
    if (!items) {
        return {};
    }
    QString out;
    for (const QJsonValue& item : *items) {
        // An entry that is no object, or whose id is not a string, is skipped rather than failing
        // the whole list.
        if (const QJsonValue id = item.toObject().value(u"id"_s); id.isString()) {
            out += id.toString() + u'\n';
        }
    }
    return out;
}

// The text for standard output, or a TarnError.
QString dispatch(const QStringList& arguments) {
    const QString command = arguments.isEmpty() ? u"help"_s : arguments.first();
    if (command == u"help" || command == u"--help" || command == u"-h") {
        return texts::help + u'\n';
    }
    if (command == u"self-test") {
        selfTest();
        return texts::selfTestPassed + u'\n';
    }
    if (command == u"check") {
        // The returned key is discarded: the call matters because it throws when the key is
        // missing or malformed.
        key();
        return texts::keyReady + u'\n';
    }
    if (command == u"usage") {
        // The guidance travels as an error, so it appears on standard error behind the prefix and
        // the exit status is 1.
        throw TarnError(texts::usage.arg(vantor::serviceUsagePage()));
    }
    if (command == u"models") {
        const QString apiKey = key();
        return modelList(send(u"/models"_s, apiKey));
    }
    if (command == u"generate" || command == u"edit") {
        // Dropping the command name leaves the option names at even positions, as options()
        // expects.
        return imageCommand(command, arguments.mid(1)) + u'\n';
    }
    throw TarnError(texts::unknownCommand);
}

}  // namespace

int run(const QStringList& arguments) {
    try {
        print(stdout, dispatch(arguments));
        return 0;
    } catch (const std::exception& error) {
        // A TarnError hands over its QString directly; for other exceptions what() is read as
        // UTF-8.
        const auto* tarnError = dynamic_cast<const TarnError*>(&error);
        print(stderr, texts::errorPrefix +
                          (tarnError ? tarnError->message() : QString::fromUtf8(error.what())) +
                          u'\n');
        return 1;
    }
}

}  // namespace TarnAPI
