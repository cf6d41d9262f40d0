/*
 * Turns the flat argument list into a name-to-value map, stepping two at a time so that a value is
 * never itself checked as a name.
 */
#include "options.h"

#include "tarn_error.h"
#include "tarn_texts.h"

#include <QSet>

namespace TarnAPI {

using namespace Qt::Literals::StringLiterals;

Options options(const QStringList& arguments) {
    static const QSet<QString> known{u"--prompt"_s, u"--out"_s,  u"--image"_s,
                                     u"--model"_s,  u"--size"_s, u"--quality"_s};
    Options map;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        // With three arguments i reaches 2, and 3 >= 3 refuses the lone name before its value is
        // read.
        if (!known.contains(name) || map.contains(name) || i + 1 >= arguments.size()) {
            throw TarnError(texts::badArguments);
        }
        map.insert(name, arguments[i + 1]);
    }
    return map;
}

}  // namespace TarnAPI
