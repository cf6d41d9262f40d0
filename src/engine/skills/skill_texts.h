/*
 * Gives the skills code its user-facing Chinese wording as shared QString constants. Some are
 * thrown whole as SwitcherFailure messages; others are pieces that localChangesMessage joins or
 * templates that installSkill fills. A few also act as data, because they are stored in receipts
 * and compared at the next update, so rewording them affects skills already installed.
 */
#pragma once

#include "github_host.h"

#include <QString>

// Every text of the skills subsystem, in one place. Tests compare them byte for byte.
namespace vantor::skills::texts {

using namespace Qt::Literals::StringLiterals;

inline const QString skillFrontMatterMissing =
    u"SKILL.md 需要 YAML 前置資料（name、description）。"_s;
inline const QString skillFrontMatterInvalid =
    u"SKILL.md 的 name 必須是英數、連字號或底線，並填寫 description。"_s;
inline const QString skillFolderIsLink = u"請選擇實際的 Skill 資料夾。"_s;
inline const QString skillWalkCannotStart = u"無法讀取 Skill。"_s;
inline const QString skillHoldsLink = u"Skill 含符號連結，安裝已停止。"_s;
inline const QString skillUnsupportedType = u"Skill 包含不支援的檔案類型。"_s;
// States kSkillByteLimit and kSkillFileLimit in words; the text has to change with them.
inline const QString skillTooLarge = u"Skill 超過 50 MB 或 5000 個檔案。"_s;

inline const QString shippedSkillMissing = u"找不到 App 內建的 Tarn Skill。"_s;
inline const QString gitHubFormatInvalid = u"GitHub repo、子路徑或版本格式不合法。"_s;
inline const QString gitFailed =
    u"GitHub 下載失敗或逾時。請確認公開 repo、版本、網路與 Apple Command Line Tools。"_s;
// Also stored as the revision of local sources. New wording would make the next update of an
// unchanged local skill rewrite it instead of answering sameVersion.
inline const QString localRevision = u"本機來源"_s;

/// Asks for a public repository address, with an example on the configured host.
inline QString gitHubAddressInvalid() {
    return u"請使用公開的 https://"_s + gitHubHost() + u"/擁有者/儲存庫 URL。"_s;
}

inline const QString skillNameChanged = u"來源 Skill 的名稱已改變，更新已停止。"_s;
inline const QString skillNameClash =
    u"同名 Skill 已存在，請使用更新；本 App 不會覆蓋非本 App 管理的 Skill。"_s;
inline const QString repairOnlyShipped = u"修復僅適用於 App 內建的 Tarn Skill。"_s;
inline const QString skillCopyUnverified = u"Skill 複製驗證失敗。"_s;
inline const QString skillNotManaged = u"這個 Skill 並非由本 App 安裝，無法自動更新。"_s;
inline const QString shippedSourceDiffers = u"已有同名 Skill，但來源不同，已保留原檔。"_s;

inline const QString sameVersion = u"Skill：%1 已是相同版本，未改寫檔案，也未產生備份。"_s;

inline const QString verbInstalled = u"安裝"_s;
inline const QString verbUpdated = u"更新"_s;
inline const QString verbRepaired = u"修復"_s;
// %1: one of the verbs above; %2: the skill's name; %3: the source revision.
inline const QString result =
    u"已%1 Skill：%2\n來源版本：%3\n若 Codex 尚未顯示此 Skill，請重新開啟 Codex。"_s;

inline const QString localChangesHead = u"本機 Skill 與上次安裝紀錄不一致，已保留原檔。\n"_s;
inline const QString localChangesRecord = u"名稱或安裝來源與紀錄不一致。\n"_s;
// Opens with a line break because the list before it ends without one.
inline const QString localChangesRepairHint =
    u"\n可在 Skills 的「使用說明與修復」選擇「修復 Skill…」。"_s;
inline const QString changeModified = u"內容變更"_s;
inline const QString changeMissing = u"缺少"_s;
inline const QString changeAdded = u"新增"_s;
inline const QString changeSeparator = u"："_s;
inline const QString changesMore = u"\n另有 %1 個差異。"_s;

inline const QString unmanagedSkill = u"既有 Skill（非本 App 管理）"_s;
// Doubles as the identity of the shipped skill: prepared() and the receipt comparison test it for
// equality, so rewording it makes existing receipts mismatch.
inline const QString shippedSkillLocation = u"Tarn LLM API（App 內建）"_s;

}  // namespace vantor::skills::texts
