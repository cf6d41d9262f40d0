#pragma once

#include <QString>

// Texts the platform layer words.
namespace vantor::platform_texts {

using namespace Qt::Literals::StringLiterals;

inline const QString codexDaemonRunning =
    u"Codex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。"_s;
// Followed by the folder that CODEX_HOME names, the middle piece, the folder Vantor manages
// and the tail.
inline const QString codexHomeHead = u"注意：環境變數 CODEX_HOME 指向 "_s;
inline const QString codexHomeMiddle = u"，Codex 會從該資料夾讀取設定；Vantor 管理的是 "_s;
inline const QString codexHomeTail = u"，切換節點不會改變 Codex 讀取的設定。"_s;

}  // namespace vantor::platform_texts
