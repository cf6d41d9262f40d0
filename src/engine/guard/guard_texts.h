#pragma once

#include <QString>

// The texts of guarded operations: the lock, the verified backup and the change journal. Tests
// compare them byte for byte.
namespace vantor::guard::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString journalRefused =
    u"上次中斷的變更紀錄無法處理：%1。請執行 vantorctl recover 查看，或以 vantorctl recover --set-aside 移開後再試。"_s;
inline const QString journalCopyDamaged = u"中斷的變更紀錄所存的內容與紀錄不符："_s;
inline const QString changeRecovered =
    u"已復原上次中斷的變更（%1 個檔案）。復原前的狀態已備份：%2"_s;
inline const QString changeKept =
    u"上次中斷的變更之後檔案已被修改，已保留目前的檔案，未復原。中斷前的狀態在備份：%1"_s;
inline const QString oldJournalKept =
    u"上次中斷的變更紀錄來自舊版，已保留目前的檔案，未復原。紀錄已移入備份：%1"_s;
inline const QString changePending =
    u"有上次中斷的變更尚未處理；下一個變更操作會先處理（vantorctl recover 可查看）。"_s;
inline const QString journalSetAside =
    u"已移開中斷的變更紀錄，檔案維持現狀。中斷前的狀態在備份：%1"_s;
inline const QString journalNone = u"沒有中斷的變更紀錄。"_s;
inline const QString journalActionRestore = u"還原"_s;
inline const QString journalActionKeep = u"保留"_s;
inline const QString journalActionRemove = u"移除"_s;
inline const QString lockHeld =
    u"另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。"_s;
inline const QString lockHeldForCleanup = u"另一項操作正在執行，暫時無法清理。"_s;
inline const QString verifiedBackupLine = u"\n已驗證備份："_s;
inline const QString failedBackupKept = u"\n失敗備份會保留，不會自動清理或還原。"_s;
// %1: the folder. The verified backup's line follows.
inline const QString leftoverAsideRemoved =
    u"已移除先前變更未能移除的 Skill 暫存資料夾：%1（移除前已備份）"_s;
inline const QString cleanupIncomplete = u"操作已完成；備份清理未完成，舊備份已保留。"_s;

}  // namespace vantor::guard::texts
