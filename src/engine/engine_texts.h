/*
 * Defines the engine's Chinese messages as inline constants, so each is one object however many
 * sources include it. Some are complete sentences; others are heads, tails and separators to be
 * joined around a value. Spaces, line feeds and closing punctuation belong to the constants, so
 * changing one changes the assembled message.
 */
#pragma once

#include <QString>

// Every text the engine words, in one place. Tests compare them byte for byte.
namespace vantor::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString invalidNodeId = u"節點 ID 不合法。"_s;
// Ends in a full-width colon, leaving room for the value that it introduces.
inline const QString linkRefused = u"此操作不接受符號連結："_s;
inline const QString walkHitLink = u"資料夾含符號連結，已停止操作。"_s;
inline const QString walkCannotStart = u"無法讀取資料夾。"_s;
inline const QString outsideSource = u"檔案不在預期的來源資料夾內。"_s;
inline const QString nodeDataInconsistent = u"自訂節點資料不一致。"_s;
inline const QString notUtf8 = u"檔案不是有效的 UTF-8 文字："_s;

// Tells the user to remove the lock folder only after making sure that nothing runs; the cleanup
// variant below gives no such advice.
inline const QString lockHeld =
    u"另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。"_s;
inline const QString lockHeldForCleanup = u"另一項操作正在執行，暫時無法清理。"_s;
inline const QString emptySourceHead = u"備份發現空檔 "_s;
inline const QString emptySourceTail = u"，未進行修改。"_s;
inline const QString snapshotHashMismatch = u"備份雜湊不符，已停止。"_s;
// Starts with a line feed, as does the next text, so that it begins a line of its own when
// appended to a message.
inline const QString verifiedBackupLine = u"\n已驗證備份："_s;
inline const QString failedBackupKept = u"\n失敗備份會保留，不會自動清理或還原。"_s;
inline const QString cleanupIncomplete = u"操作已完成；備份清理未完成，舊備份已保留。"_s;

inline const QString recordInvalid = u"備份狀態格式不正確。"_s;
inline const QString manifestListMismatch = u"備份檔案清單不符"_s;
inline const QString manifestHashMismatch = u"備份雜湊不符"_s;

inline const QString verdictSuccess = u"操作成功 · SHA-256 已驗證"_s;
inline const QString verdictUnfinished = u"未成功的操作備份，保留"_s;
// A verified hash alone does not make a backup eligible for automatic cleanup: this wording leaves
// legacy ones to manual cleanup.
inline const QString verdictLegacy = u"舊版 · SHA-256 已驗證 · 僅手動清理"_s;
inline const QString verdictUnverifiable = u"無法驗證，保留"_s;
inline const QString labelNode = u"節點設定"_s;
inline const QString labelSkill = u"Skill"_s;
inline const QString labelOther = u"其他"_s;

// The spaces beside the number are part of the head and tail: with 3 between them the text reads
// "已將 3 份舊備份移到垃圾桶；可從垃圾桶放回。"
inline const QString cleanupMovedHead = u"已將 "_s;
inline const QString cleanupMovedTail = u" 份舊備份移到垃圾桶；可從垃圾桶放回。"_s;
inline const QString cleanupNothing = u"沒有需要清理的備份。"_s;
inline const QString cleanupKeptHead = u"\n部分備份已保留："_s;
inline const QString cleanupWarningTail = u"（移到垃圾桶失敗或驗證不符）"_s;
inline const QString cleanupWarningSeparator = u"；"_s;

inline const QString trashUnavailable = u"找不到可用的垃圾桶："_s;

inline const QString unmanagedSkill = u"既有 Skill（非本 App 管理）"_s;
inline const QString bundledSkillLocation = u"Tarn LLM API（App 內建）"_s;

}  // namespace vantor::texts
