#include "engine/store/node_id.h"

#include "engine/store/home_layout.h"

#include <QHash>
#include <QUuid>

namespace vantor {

namespace {

// What unknown() is written and shown as; no node can be called so, as the catalogue holds only
// the two built-in nodes and folders named "node-…".
constexpr QStringView kUnknownText = u"unknown";

}  // namespace

NodeId NodeId::personal() {
    return NodeId(QStringLiteral("personal"));
}

NodeId NodeId::tarn() {
    return NodeId(QStringLiteral("tarn"));
}

NodeId NodeId::created() {
    return NodeId(QStringLiteral("node-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

NodeId NodeId::fromText(const QString& text) {
    return text == kUnknownText ? unknown() : NodeId(text);
}

bool NodeId::builtin() const {
    return *this == personal() || *this == tarn();
}

bool NodeId::valid() const {
    return HomeLayout::safeName(text());
}

QString NodeId::text() const {
    return known_ ? text_ : kUnknownText.toString();
}

size_t qHash(const NodeId& id, size_t seed) noexcept {
    return qHashMulti(seed, id.isUnknown(), id.text());
}

}  // namespace vantor
