#pragma once

#include <QString>

// The texts of the general file helpers. Tests compare them byte for byte.
namespace vantor::base::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString notRegularFile = u"不是一般檔案，未讀取："_s;
inline const QString notUtf8 = u"檔案不是有效的 UTF-8 文字："_s;

}  // namespace vantor::base::texts
