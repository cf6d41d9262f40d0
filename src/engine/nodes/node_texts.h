/*
 * Holds the messages that the node operations return or throw, plus one piece of TOML that is
 * written to disk. Texts with %1 are templates which the caller fills through QString::arg, so the
 * placeholder must survive any rewording.
 */
#pragma once

#include <QString>

// The texts of the node catalogue, switching, the Personal login and key-based nodes. Tests compare
// them byte for byte.
namespace vantor::nodes::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString nodeDataInconsistent = u"自訂節點資料不一致。"_s;
inline const QString codexRunningForSwitch = u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。"_s;
inline const QString nodeNotFound = u"找不到節點。"_s;
inline const QString nodeIncomplete = u"此節點尚未保存完整設定。請先完成節點設定。"_s;
// Used in two ways: switchNode returns it as an ordinary answer, while addNodeFromLive throws it
// as a refusal.
inline const QString nodeAlreadyCurrent = u"目前已使用此節點，未改寫設定，也未產生備份。"_s;
inline const QString switched = u"已切換到 %1。請重新開啟 Codex。"_s;
// Added on a line of its own after `switched` when the composition fell back to the node's whole
// file.
inline const QString configFallback =
    u"目前的 config.toml 無法解析，已改用節點設定的完整檔案；原檔已在備份中。"_s;
// keptSettingsLine joins these parts and leaves out zero counts. Two MCP servers and one project
// give "將保留你的 Codex 設定：MCP 伺服器 2 個、信任的專案 1 個。"
inline const QString keptSettings = u"將保留你的 Codex 設定："_s;
inline const QString keptMcpServers = u"MCP 伺服器 %1 個"_s;
inline const QString keptProjects = u"信任的專案 %1 個"_s;
inline const QString keptOthers = u"其他設定 %1 項"_s;
inline const QString keptSeparator = u"、"_s;
inline const QString keptEnd = u"。"_s;
// Goes at the top of the rewritten config.toml, so it must be valid TOML and end in a newline, or
// the first kept line would run on from it. The provider makes current() answer "personal", and
// file storage puts the login in auth.json, where hasPersonalLogin looks for it.
inline const QString personalHeader =
    u"model_provider = \"openai\"\ncli_auth_credentials_store = \"file\"\n"_s;
inline const QString multiLineToml =
    u"設定含多行 TOML 字串，無法安全自動準備 Personal。原設定未修改，請聯絡維護者協助。"_s;
inline const QString forcedLoginMethod =
    u"設定限制只能使用 API 登入（forced_login_method）。請先由設定管理者確認，不會自動移除此限制。"_s;
inline const QString codexRunningForPrepare =
    u"請先儲存工作，按 ⌘Q 完整結束 Codex，再準備個人登入。"_s;
inline const QString personalAlreadySaved =
    u"已有 Personal 設定，請使用「切換」；不會覆蓋已保存的個人登入。"_s;
inline const QString loginFileIncomplete = u"登入檔格式不完整，原設定未修改，請聯絡維護者協助。"_s;
// The steps follow what savePersonal demands: a ChatGPT login in auth.json and Codex closed.
inline const QString personalPrepared =
    u"已備份並準備 Personal 登入。Tarn 已保存的 Key 保留。\n"
    "1. 開啟 Codex，選擇使用 ChatGPT 登入自己的帳號。若已顯示登入但仍無法保存，請登出後重新登入。\n"
    "2. 登入後按 ⌘Q 完整結束 Codex。\n"
    "3. 回本 App 按「保存 Personal」，完成後才可來回切換。\n"
    "登入資料將以檔案方式保存在本機 auth.json，請勿分享該檔案。"_s;
inline const QString codexRunningForSave =
    u"請先在 Codex 登入 Personal，然後按 ⌘Q 完整結束程式，再保存。"_s;
inline const QString noPersonalLoginToSave =
    u"尚未找到可保存的個人登入。請按「設定 Personal」→「準備個人登入」，再開啟 Codex，以 ChatGPT "
    "登入後按 ⌘Q，回來保存。若已登入仍無法保存，請在 Codex 登出後重新登入。登入可能儲存在鑰匙圈；"
    "本 App 目前透過 auth.json 切換。請勿傳送 auth.json 或 API Key。"_s;
inline const QString personalKept =
    u"Personal 已保存，未覆蓋既有設定。切換時會保存目前登入的更新。"_s;
inline const QString personalSaved = u"已保存 Personal 登入，可繼續設定 Tarn Key。"_s;
inline const QString tarnKeyInvalid = u"Key 不可為空或包含空白／控制字元。"_s;
inline const QString codexRunningForTarnKey =
    u"首次設定或目前使用 Tarn 時，請先按 ⌘Q 完整結束 Codex，再設定 Key。"_s;
inline const QString tarnNodeCreated =
    u"已建立 Tarn 節點。尚未切換；可選擇 Tarn 後重新開啟 Codex。"_s;
inline const QString tarnKeyUpdated = u"已更新 Tarn Key。"_s;
inline const QString nodeInputInvalid =
    u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。"_s;
inline const QString nodeNameTaken = u"節點名稱已存在。"_s;
inline const QString nodeAdded = u"已新增 %1，尚未切換。目前設定不變。"_s;
inline const QString liveNoServiceAddress = u"目前設定沒有可用的服務網址。"_s;
inline const QString liveNoKey = u"目前設定沒有 API Key。"_s;
inline const QString liveUnsupportedField = u"目前設定使用了新節點無法保存的欄位：%1"_s;

}  // namespace vantor::nodes::texts
