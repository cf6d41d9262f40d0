/*
 * Supplies the wording that commands print, ask or throw, as inline constants shared by the
 * sources that include them. Some texts are whole sentences, some end in a colon and expect a
 * value to be joined on, and some carry %1 or %2 to be filled with arg(). Three functions build
 * the texts that enclose or end with a value. Numbers and option names are typed by hand here, so
 * they must change together with the parsing code that enforces them.
 */
#pragma once

#include <QString>

// Texts of vantorctl itself; the engine's results and failures are printed as they come.
namespace vantor::cli::texts {

using namespace Qt::Literals::StringLiterals;

// Only the first piece has the u prefix and only the last the _s suffix: adjacent literals join
// into one UTF-16 string, so an added line needs just its own line break escape. The limits quoted
// for usage and sessions (1 to 90 with 30, 1 to 10000 with 20) repeat kMostDays, kDefaultDays,
// kMostSessions and kDefaultSessions.
inline const QString usage =
    u"用法：vantorctl 指令 [參數] [選項]\n"
    "\n"
    "查看（不會變更任何檔案）：\n"
    "  status                         目前節點、各節點狀態、Skill 數量與備份摘要\n"
    "  nodes [--json]                 列出節點\n"
    "  current                        目前節點的 ID（personal、tarn、node-… 或 unknown）\n"
    "  skills [--json]                列出已安裝的 Skill\n"
    "  backups [--json]               列出備份與驗證結果（新的在前）\n"
    "  settings [--json]              用量頁與額度 API 網址\n"
    "  backups show ID [--json]       備份的檔案，以及還原此備份將變更的檔案\n"
    "  usage [--days N] [--json]      由 Codex 的對話紀錄統計各節點的 token 用量（今天、近 7 天、\n"
    "                                 近 N 天，N 為 1 到 90，預設 30）與 ChatGPT 方案額度\n"
    "  sessions [--node ID] [--limit N] [--all] [--json]\n"
    "                                 列出 Codex 的對話與所屬節點（最近的在前，預設 20 筆，\n"
    "                                 N 為 1 到 10000；--all 列出全部）\n"
    "\n"
    "變更（會先確認；--yes 或 -y 直接同意）：\n"
    "  resume ID [--print]            在對話所屬的節點繼續 Codex 對話（ID 為完整 ID 或至少 8\n"
    "                                 個字元的開頭）；需要時先切換節點；--print 只印出命令\n"
    "  switch ID                      切換到節點 ID（需先完整結束 Codex）；\n"
    "                                 MCP 伺服器、信任的專案等你自己的設定會保留\n"
    "  personal prepare               準備個人 ChatGPT 登入\n"
    "  personal save                  保存已登入的 Personal 節點\n"
    "  tarn-key                       設定或更新 Tarn Key（由標準輸入讀取一行）\n"
    "  add-node --name N --base-url URL --model M [--website URL]\n"
    "                                 新增 API 節點（Key 由標準輸入讀取一行）\n"
    "  add-node --from-live --name N [--website URL]\n"
    "                                 以目前 Codex 設定的服務網址、模型與 API Key 新增節點\n"
    "  backups clean [--include-legacy]\n"
    "                                 將可清理的舊備份移到垃圾桶\n"
    "  backups restore ID             先備份目前設定，再還原此備份\n"
    "  skill install --folder 資料夾  從本機資料夾安裝 Skill\n"
    "  skill install --github URL [--subpath 子路徑] [--ref 分支或標籤]\n"
    "                                 從公開 GitHub 儲存庫安裝 Skill\n"
    "  skill update 名稱              從原來源更新本 App 安裝的 Skill\n"
    "  skill tarn [--repair]          安裝／更新內建的 Tarn API Skill；--repair 修復為內建版本\n"
    "  settings set --usage-website URL\n"
    "                                 保存用量頁網址（須為 Tarn 官方 HTTPS 網址）\n"
    "  unlock                         移除異常結束後遺留的空 gui.lock（須無 Vantor 程式執行）\n"
    "  recover [--json] [--set-aside]\n"
    "                                 列出中斷的變更紀錄與下一個變更操作會如何處理；\n"
    "                                 --set-aside 先備份再移開紀錄，檔案維持現狀\n"
    "\n"
    "其他：\n"
    "  check-key                      以內建 tarn-api 檢查 Tarn Key（僅本機，不連網）\n"
    "  help, -h, --help               顯示這段說明\n"
    "  --version                      顯示版本\n"
    "\n"
    "結果印在標準輸出；提示、預覽與錯誤印在標準錯誤。\n"
    "結束碼：0 成功，1 操作失敗，2 用法錯誤或未確認。"_s;

// Messages that end in a colon get the offending text joined straight on: parseCommandLine throws
// unknownOption followed by --foo. missingArguments is a sentence of its own.
inline const QString unknownCommand = u"未知的指令："_s;
inline const QString unknownOption = u"未知的選項："_s;
inline const QString missingValue = u"選項缺少值："_s;
// Thrown for a second value of the same option, even an equal one; a repeated flag is accepted,
// since flags are kept in a set.
inline const QString repeatedOption = u"選項重複："_s;
inline const QString optionNotForCommand = u"此指令不接受選項："_s;
inline const QString extraArguments = u"多餘的參數："_s;
inline const QString missingArguments = u"缺少參數。"_s;
inline const QString missingOption = u"缺少選項："_s;
// The leading line break lets this hint follow straight after another message and still start its
// own line.
inline const QString seeHelp = u"\n請執行 vantorctl help 查看用法。"_s;

// The spaces belong to the text: the first parts it from the question, the last keeps the typed
// answer off the bracket. Capital N marks no as the default by the usual convention.
inline const QString confirmSuffix = u" [y/N] "_s;
inline const QString confirmationDeclined = u"已取消，沒有變更任何檔案。"_s;
inline const QString confirmationNeedsTerminal =
    u"標準輸入不是終端機，無法確認；若確定要執行，請加上 --yes。"_s;

inline const QString switchQuestion = u"備份並切換？"_s;

// wholeNumberOption throws this for --days 0, 91, +7 or an empty value. The bounds must match 1
// and kMostDays.
inline const QString daysOutOfRange = u"--days 需為 1 到 90 的整數。"_s;
inline const QString columnNode = u"節點"_s;
inline const QString columnToday = u"今天"_s;
inline const QString columnWeek = u"近 7 天"_s;
/// The column of the whole period: "近 {n} 天".
inline QString columnPeriod(int days) { return u"近 "_s + QString::number(days) + u" 天"_s; }
inline const QString planHeading = u"ChatGPT 方案額度"_s;
inline const QString limitOutOfRange = u"--limit 需為 1 到 10000 的整數。"_s;
// Checked before the limit is read, so --all --limit abc gets this message and not the range one.
inline const QString limitWithAll = u"--limit 與 --all 只能擇一。"_s;
inline const QString columnId = u"ID"_s;
inline const QString conversationIdTooShort = u"對話 ID 至少需要 8 個字元。"_s;
/// The ids that match follow, one per line.
inline QString conversationAmbiguous(const QString& id) {
    // Ends in a colon without a line break, so the caller starts a new line before the first id.
    return u"有多個對話符合「"_s + id + u"」："_s;
}
inline QString conversationNotFound(const QString& id) {
    return u"找不到這個對話："_s + id;
}
inline const QString codexProgramMissing = u"找不到 Codex 命令列程式（codex）。"_s;
inline const QString columnActivity = u"最後活動"_s;
inline const QString columnTokens = u"token"_s;
inline const QString columnTitle = u"標題"_s;
inline const QString prepareQuestion = u"備份並準備登入？"_s;
inline const QString saveQuestion = u"備份並保存？"_s;
inline const QString updateKeyQuestion = u"備份並更新？"_s;
inline const QString tarnKeyPrompt = u"Tarn Key："_s;
inline const QString apiKeyPrompt = u"API Key："_s;

inline const QString statusCurrent = u"目前節點："_s;
inline const QString statusUnknownNode = u"無法判斷"_s;
inline const QString statusNodes = u"節點："_s;
inline const QString stateCurrent = u"目前使用"_s;
inline const QString stateSaved = u"已儲存"_s;
inline const QString statePersonalMissing = u"尚未保存個人登入"_s;
inline const QString stateKeyMissing = u"尚未設定 Key"_s;
// %1: installed skills; %2: those that Vantor manages.
inline const QString statusSkills = u"Skill：已安裝 %1 個（本 App 管理 %2 個）"_s;
inline const QString statusBackupsNone = u"備份：尚無備份"_s;
// %1: all backups; %2: when the newest status record was made (local, "yyyy-MM-dd HH:mm").
// Checking the copies is `vantorctl backups`' work; status opens no backup.
inline const QString statusBackups = u"備份：共 %1 份，最新 %2（vantorctl backups 會逐一驗證）"_s;

inline const QString noSkills = u"沒有已安裝的 Skill。"_s;
inline const QString noBackups = u"尚無備份。"_s;

inline const QString cleanPreviewHead = u"以下舊備份將移到垃圾桶（可從垃圾桶放回）："_s;
inline const QString cleanQuestion = u"移到垃圾桶？"_s;

inline const QString showBackup = u"備份："_s;
inline const QString showKind = u"類型："_s;
inline const QString showVerdict = u"驗證："_s;
inline const QString showFiles = u"檔案："_s;
inline const QString showNoFiles = u"（沒有檔案）"_s;
inline const QString showChanges = u"還原此備份將變更："_s;
inline const QString showRestoreRefused = u"還原："_s;
inline const QString restorePreviewHead = u"還原此備份？將先備份目前設定，再變更下列檔案："_s;
inline const QString restoreQuestion = u"備份並還原？"_s;
inline const QString columnPath = u"路徑"_s;
inline const QString columnDigest = u"SHA-256"_s;
inline const QString columnChange = u"變更"_s;

inline const QString columnSetting = u"設定"_s;
inline const QString columnAddress = u"網址"_s;
inline const QString settingUsageWebsite = u"官方用量頁"_s;
inline const QString settingQuotaEndpoint = u"額度 API"_s;
inline const QString settingNotSet = u"（未設定）"_s;

inline const QString fromLiveExcludes =
    u"--from-live 不能與 --base-url、--model 一起使用：服務網址與模型取自目前設定。"_s;

inline const QString skillSourceChoice = u"請指定 --folder 或 --github 其中之一。"_s;
inline const QString skillGitHubOnlyOptions = u"--subpath 與 --ref 只能與 --github 一起使用。"_s;
// Fill %1 with arg(); the text has its own line break, so it prints as two lines.
inline const QString skillSourcePreview = u"來源：%1\n請確認來源可信，再進行安裝。"_s;
inline const QString skillInstallQuestion = u"備份並安裝？"_s;
inline const QString skillUpdatePreview =
    u"更新 %1 前會先備份；若本機內容已變更，將保留原檔並停止更新。"_s;
inline const QString skillUpdateQuestion = u"備份並更新？"_s;
inline const QString skillNotFound = u"~/.agents/skills 中沒有名為 %1 的 Skill。"_s;
inline const QString tarnInstallPreview = u"將安裝本程式內建的 Tarn API Skill，並先備份現有版本。"_s;
inline const QString tarnRepairPreview =
    u"先備份目前版本，再重新安裝內建版本。自訂內容保留於備份，不會自動合併。"_s;
inline const QString skillRepairQuestion = u"備份並修復？"_s;

// Returned as the result of unlock, not thrown: an absent lock counts as success.
inline const QString unlockNothing = u"沒有遺留的 gui.lock，不需要解除。"_s;
// Also covers a gui.lock that is a file or a symbolic link, because lockState uses lstat and
// reports whatever is neither absent nor an empty folder as other. It is thrown as well when rmdir
// finds the folder filled meanwhile.
inline const QString unlockNotEmpty = u"gui.lock 不是空的資料夾，未移除；請先檢查其中的內容。"_s;
// May come before or after the question, since refuseUnlessStale runs on both sides of it.
inline const QString unlockProgramRuns =
    u"Vantor 或另一個 vantorctl 正在執行，gui.lock 可能屬於進行中的操作，未移除。"_s;
inline const QString unlockPreview = u"將移除遺留的鎖定資料夾："_s;
inline const QString unlockQuestion = u"移除 gui.lock？"_s;
inline const QString unlockDone = u"已移除遺留的 gui.lock，其他操作現在可以執行："_s;

// This and the next text need the backup filled in for %1; recoverOldFormat has no placeholder, so
// it takes no arg().
inline const QString recoverPutBack =
    u"下一個變更操作會先還原中斷前的狀態，並先備份目前的檔案。中斷前的狀態在備份：%1"_s;
inline const QString recoverKeep =
    u"中斷的變更之後檔案已被修改：下一個變更操作會保留目前的檔案，不會還原。中斷前的狀態在備份：%1"_s;
inline const QString recoverOldFormat =
    u"中斷的變更紀錄來自舊版：下一個變更操作會保留目前的檔案，並把紀錄移入備份。"_s;
inline const QString recoverJournal = u"紀錄："_s;
inline const QString columnAction = u"處理"_s;
inline const QString setAsideQuestion = u"備份並移開中斷的變更紀錄？"_s;

inline const QString columnName = u"名稱"_s;
inline const QString columnState = u"狀態"_s;
inline const QString columnSource = u"來源"_s;
inline const QString columnManaged = u"管理"_s;
inline const QString columnDate = u"時間"_s;
inline const QString columnKind = u"類型"_s;
inline const QString columnVerdict = u"驗證"_s;
inline const QString managedYes = u"本 App"_s;
// A dash keeps the cell visibly filled where a blank could look like a missing value.
inline const QString managedNo = u"—"_s;

}  // namespace vantor::cli::texts
