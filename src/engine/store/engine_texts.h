/*
 * Holds the engine's user-facing Chinese wording as shared QString constants, from recovery,
 * locking and backups to switching and login. Some are whole messages; others are templates with
 * %1 or %2, or fragments that open with a line break or end with a colon to be joined to other
 * text. personalHeader differs from them: it is configuration, not a message.
 */
#pragma once

#include <QString>

// Every text the engine words, in one place. Tests compare them byte for byte.
namespace vantor::texts {

using namespace Qt::Literals::StringLiterals;

// Says that both ways of finding the home folder failed and nothing was done, so it fits only a
// stop before the first change.
inline const QString homeUnknown =
    u"找不到使用者的家目錄：HOME 不是絕對路徑，使用者資料庫也沒有記錄，未進行任何操作。"_s;
inline const QString invalidNodeId = u"節點 ID 不合法。"_s;
// Ends in a colon and has no placeholder, so the detail belongs directly after it.
inline const QString linkRefused = u"此操作不接受符號連結："_s;
inline const QString walkHitLink = u"資料夾含符號連結，已停止操作。"_s;
inline const QString walkCannotStart = u"無法讀取資料夾。"_s;
inline const QString journalRefused =
    u"上次中斷的變更紀錄無法處理：%1。請執行 vantorctl recover 查看，或以 vantorctl recover --set-aside 移開後再試。"_s;
inline const QString journalCopyDamaged = u"中斷的變更紀錄所存的內容與紀錄不符："_s;
// Placeholders differ between the recovery outcomes: here %1 is the number of files and %2 the
// backup, while in changeKept, oldJournalKept and journalSetAside %1 is the backup.
inline const QString changeRecovered =
    u"已復原上次中斷的變更（%1 個檔案）。復原前的狀態已備份：%2"_s;
inline const QString changeKept =
    u"上次中斷的變更之後檔案已被修改，已保留目前的檔案，未復原。中斷前的狀態在備份：%1"_s;
inline const QString oldJournalKept =
    u"上次中斷的變更紀錄來自舊版，已保留目前的檔案，未復原。紀錄已移入備份：%1"_s;
// Promises that the next change settles the interrupted one first; installSkill calls
// finishInterrupted before its other steps for this.
inline const QString changePending =
    u"有上次中斷的變更尚未處理；下一個變更操作會先處理（vantorctl recover 可查看）。"_s;
inline const QString journalSetAside =
    u"已移開中斷的變更紀錄，檔案維持現狀。中斷前的狀態在備份：%1"_s;
inline const QString journalNone = u"沒有中斷的變更紀錄。"_s;
inline const QString journalActionRestore = u"還原"_s;
inline const QString journalActionKeep = u"保留"_s;
inline const QString journalActionRemove = u"移除"_s;
inline const QString outsideSource = u"檔案不在預期的來源資料夾內。"_s;
inline const QString nodeDataInconsistent = u"自訂節點資料不一致。"_s;

// Tells the user to remove the gui.lock folder by name, so the text has to follow if that folder
// is renamed.
inline const QString lockHeld =
    u"另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。"_s;
inline const QString lockHeldForCleanup = u"另一項操作正在執行，暫時無法清理。"_s;
inline const QString emptySource = u"備份發現空檔 %1，未進行修改。"_s;
inline const QString snapshotHashMismatch = u"備份雜湊不符，已停止。"_s;
// Starts with a line break, as does failedBackupKept, so that each can follow a finished message.
inline const QString verifiedBackupLine = u"\n已驗證備份："_s;
inline const QString failedBackupKept = u"\n失敗備份會保留，不會自動清理或還原。"_s;
inline const QString cleanupIncomplete = u"操作已完成；備份清理未完成，舊備份已保留。"_s;

inline const QString recordInvalid = u"備份狀態格式不正確。"_s;
inline const QString manifestListMismatch = u"備份檔案清單不符"_s;
inline const QString manifestHashMismatch = u"備份雜湊不符"_s;

inline const QString verdictSuccess = u"操作成功 · SHA-256 已驗證"_s;
inline const QString verdictUnfinished = u"未成功的操作備份，保留"_s;
inline const QString verdictLegacy = u"舊版 · SHA-256 已驗證 · 僅手動清理"_s;
inline const QString verdictUnverifiable = u"無法驗證，保留"_s;
inline const QString labelNode = u"節點設定"_s;
inline const QString labelSkill = u"Skill"_s;
inline const QString labelOther = u"其他"_s;

inline const QString cleanupMoved = u"已將 %1 份舊備份移到垃圾桶；可從垃圾桶放回。"_s;
inline const QString cleanupNothing = u"沒有需要清理的備份。"_s;
inline const QString cleanupKept = u"\n部分備份已保留：%1"_s;
inline const QString cleanupWarning = u"%1（移到垃圾桶失敗或驗證不符）"_s;
inline const QString cleanupWarningSeparator = u"；"_s;

inline const QString trashUnavailable = u"找不到可用的垃圾桶："_s;

inline const QString codexRunningForSwitch = u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。"_s;
inline const QString nodeNotFound = u"找不到節點。"_s;
inline const QString nodeIncomplete = u"此節點尚未保存完整設定。請先完成節點設定。"_s;
inline const QString nodeAlreadyCurrent = u"目前已使用此節點，未改寫設定，也未產生備份。"_s;
inline const QString switched = u"已切換到 %1。請重新開啟 Codex。"_s;

// Two root-level TOML lines. TOML assigns a key after a [table] header to that table, so these
// have to stand before the first header; the closing line break keeps the next line apart.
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
// Adjacent literals are joined before the u prefix and _s suffix take effect, so the inner pieces
// need neither; each line break has to be written out as \n.
inline const QString personalPrepared =
    u"已備份並準備 Personal 登入。Tarn 已保存的 Key 保留。\n"
    "1. 開啟 Codex，選擇使用 ChatGPT 登入自己的帳號。若已顯示登入但仍無法保存，請登出後重新登入。\n"
    "2. 登入後按 ⌘Q 完整結束 Codex。\n"
    "3. 回本 App 按「保存 Personal」，完成後才可來回切換。\n"
    "登入資料將以檔案方式保存在本機 auth.json，請勿分享該檔案。"_s;
inline const QString codexRunningForSave =
    u"請先在 Codex 登入 Personal，然後按 ⌘Q 完整結束程式，再保存。"_s;
// Unlike personalPrepared, this is one paragraph: its pieces join without a line break, so the
// space after "ChatGPT" at the end of the first piece has to stay.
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

inline const QString unmanagedSkill = u"既有 Skill（非本 App 管理）"_s;
// Same wording as skills::texts::shippedSkillLocation, which is the one that
// SkillSource::shipped() stores in receipts; keep the two equal.
inline const QString shippedSkillLocation = u"Tarn LLM API（App 內建）"_s;

}  // namespace vantor::texts
