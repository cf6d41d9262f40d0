#pragma once

#include <QString>

// The texts of backup folders, their status records, the inventory and the cleanup. Tests compare
// them byte for byte.
namespace vantor::backups::texts {

using namespace Qt::Literals::StringLiterals;

// The backup writer's refusals.
inline const QString emptySource = u"備份發現空檔 %1，未進行修改。"_s;
inline const QString snapshotHashMismatch = u"備份雜湊不符，已停止。"_s;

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

}  // namespace vantor::backups::texts
