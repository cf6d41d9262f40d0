#include "service/service_host.h"

#include "service_origin.h"

#include <QRegularExpression>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// The build's host constant, split into name and optional ":port", exactly as written.
QRegularExpressionMatch hostParts() {
    static const QRegularExpression rule(u"\\A(.*?)(?::([0-9]+))?\\z"_s);
    return rule.match(QString::fromUtf16(kServiceHost));
}

}  // namespace

QString serviceHostName() {
    return hostParts().captured(1);
}

int servicePort() {
    const QRegularExpressionMatch parts = hostParts();
    return parts.hasCaptured(2) ? parts.captured(2).toInt() : 443;
}

}  // namespace vantor
