#pragma once

#include <QString>

// Texts the platform layer words.
namespace vantor::platform_texts {

using namespace Qt::Literals::StringLiterals;

inline const QString codexDaemonRunning =
    u"Codex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。"_s;
// %1: the folder that CODEX_HOME names; %2: the folder Vantor manages.
inline const QString codexHome =
    u"注意：環境變數 CODEX_HOME 指向 %1，Codex 會從該資料夾讀取設定；Vantor 管理的是 %2，切換節點不會改變 Codex 讀取的設定。"_s;
// %1: the autostart entry's path. Also the tooltip of the start-at-login setting.
inline const QString autostartForeign = u"登入時啟動的設定檔不是 Vantor 建立的，未變更：%1"_s;

// A conversation resumed in a terminal; the conversations tab words the same case before.
inline const QString noTerminalOrCodex = u"找不到終端機或 Codex 命令列程式（codex）。"_s;
// The id follows.
inline const QString notAConversationId = u"不是 Codex 對話的 ID："_s;

}  // namespace vantor::platform_texts
