/*
 * Words a failed system call as the path, a colon and strerror's text.
 */
#include "tarn_error.h"

#include <cstring>

namespace TarnAPI {

void TarnError::throwSystem(const QString& path, int errorNumber) {
    throw TarnError(path + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errorNumber)));
}

}  // namespace TarnAPI
