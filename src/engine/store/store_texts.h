#pragma once

#include <QString>

// The texts of the home layout and the safe file layer. Tests compare them
// byte for byte.
namespace vantor::store::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString homeUnknown =
    u"找不到使用者的家目錄：HOME 不是絕對路徑，使用者資料庫也沒有記錄，未進行任何操作。"_s;
inline const QString invalidNodeId = u"節點 ID 不合法。"_s;
inline const QString linkRefused = u"此操作不接受符號連結："_s;
inline const QString walkHitLink = u"資料夾含符號連結，已停止操作。"_s;
inline const QString walkCannotStart = u"無法讀取資料夾。"_s;
inline const QString outsideSource = u"檔案不在預期的來源資料夾內。"_s;

}  // namespace vantor::store::texts
