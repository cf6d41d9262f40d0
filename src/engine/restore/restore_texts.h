/*
 * Holds the user-visible messages of the restore code as shared inline constants, covering
 * refusals, results and the words for each kind of change.
 */
#pragma once

#include <QString>

// Every text of restoring a backup, in one place. Tests compare them byte for byte.
namespace vantor::restore::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString backupNotFound = u"找不到此備份。"_s;
inline const QString restoreUnverifiable = u"此備份無法驗證，不能還原。"_s;
inline const QString restoreEmpty =
    u"此備份沒有記錄任何檔案（例如首次安裝或首次保存前的備份），不能還原。"_s;
inline const QString restoreScopeUnknown = u"無法從此備份的內容判斷要還原的範圍，不能還原。"_s;
inline const QString restoreSkillNameUnknown = u"無法從此備份判斷 Skill 名稱，不能還原。"_s;
inline const QString restoreAlreadyEqual = u"目前設定已與此備份相同，無需還原。"_s;
inline const QString codexRunningForRestore = u"請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。"_s;
inline const QString restoreNotExact = u"還原後的檔案與備份不符，已停止。"_s;
// %1 takes the backup's id.
inline const QString restored = u"已還原備份 %1。"_s;
// Appended directly to the text above, and only when the restore changed live files.
inline const QString restoredReopen = u"請重新開啟 Codex。"_s;

// RestoreChange::word() picks among these three by the stored change value.
inline const QString changeChangedWord = u"內容變更"_s;
inline const QString changeCreatedWord = u"重新建立"_s;
inline const QString changeRemovedWord = u"移除"_s;

}  // namespace vantor::restore::texts
