#pragma once

#include "vantor_version.h"

#include <QString>

// Every text the window shows, word for word. Controller and engine messages pass through
// unchanged and are not repeated here.
namespace vantor::window_texts {

using namespace Qt::Literals::StringLiterals;

// Application and header
inline const QString windowTitle = u"Vantor"_s;
inline const QString appName = u"Vantor"_s;
inline const QString appSubtitle = u"節點與工具管理"_s;
// Joined at start-up, unlike the plain literals around it: a kShortVersion of 1.2 would give v1.2,
// so the number itself must not bring its own v.
inline const QString version = u"v"_s + kShortVersion;
inline const QString appIconDescription = u"節點切換"_s;
inline const QString reloadTooltip = u"重新讀取本機設定"_s;
inline const QString busyDescription = u"正在處理"_s;
// Adjacent literals are merged before the _s suffix applies, so the suffix on the last piece
// covers the whole text. Nothing is put between the pieces; a space wanted at a seam has to stand
// inside one of them.
inline const QString noDisplay =
    u"vantor: 沒有可用的顯示器（未設定 DISPLAY 或 WAYLAND_DISPLAY，或無法連線）。"
    u"請在終端機使用 vantorctl，它提供相同的操作。"_s;
// A second start found the running Vantor, which did not answer its request to show itself.
inline const QString instanceNoAnswer = u"vantor: 已有另一個 Vantor 在執行，但它沒有回應。"_s;

// Status panel
inline const QString currentNode = u"目前節點：%1"_s;
inline const QString chooseNodeHint = u"請先設定要使用的節點。"_s;
inline const QString reopenCodexHint = u"切換節點後，請重新開啟 Codex。"_s;
// The tray menu has the same wording in trayOpenCodex; the two constants are independent, so a new
// label has to be entered in both.
inline const QString openCodex = u"開啟 Codex"_s;

// Tabs
inline const QString nodesTab = u"節點管理"_s;
inline const QString skillsTab = u"Skills"_s;
inline const QString quotaTab = u"額度"_s;
inline const QString backupsTab = u"備份"_s;
inline const QString conversationsTab = u"對話"_s;

// Log and reminder
inline const QString logTitle = u"執行紀錄"_s;
inline const QString quitReminder = u"切換前請儲存工作並按 ⌘Q 結束 Codex，完成後重新開啟。"_s;

// Node tab
inline const QString savedNodes = u"已保存的節點"_s;
inline const QString setUpPersonal = u"設定 Personal"_s;
inline const QString setUpTarnKey = u"設定 Tarn Key"_s;
inline const QString addNode = u"新增節點"_s;
// The text tells the user that a green dot marks the chosen node, which ties it to the colour the
// node rows draw.
inline const QString setUpHint = u"依需要設定 Personal 或 Tarn Key。綠點表示目前選用的節點。"_s;
inline const QString switchDone = u"切換完成"_s;
inline const QString liveServiceTitle = u"Codex 目前使用未保存為節點的服務"_s;
// The spaces on both sides belong to the text, so the parts can be joined without adding any.
// restoreSeparator and previewSeparator hold the same characters but are changed separately.
inline const QString liveServiceSeparator = u" · "_s;
inline const QString addNodeFromLive = u"從目前設定新增節點…"_s;
inline const QString customNodesNote =
    u"自訂節點支援 OpenAI Responses 相容服務；新增後不會立即切換。Key 保存在本機節點檔案。"_s;

// Node row
inline const QString personalDetail = u"使用已保存的個人登入設定"_s;
inline const QString inUseBadge = u"目前使用"_s;
inline const QString saved = u"已儲存"_s;
inline const QString personalNotSaved = u"尚未保存個人登入"_s;
inline const QString keyNotSet = u"尚未設定 Key"_s;
inline const QString setUp = u"設定"_s;
inline const QString setUpKey = u"設定 Key"_s;
inline const QString switchTo = u"切換"_s;
inline const QString selected = u"已選用"_s;

// Switch confirmation
inline const QString confirmSwitchTitle = u"確認 Codex 已完整結束？"_s;
inline const QString confirmSwitch = u"請先儲存工作，並以 ⌘Q 結束 Codex，再切換至 %1。"_s;
// Reads naturally in the place of %1 in confirmSwitch, whose end then becomes 再切換至 選定節點。
inline const QString chosenNodeFallback = u"選定節點"_s;
inline const QString cancel = u"取消"_s;
inline const QString backUpAndSwitch = u"備份並切換"_s;

// Personal setup sheet and its confirmation
inline const QString personalSetupTitle = u"設定 Personal 個人帳號"_s;
inline const QString personalSetupStep1 =
    u"先在 Codex 以 ChatGPT 登入，再以 ⌘Q 結束 Codex，回到這裡保存。"_s;
// Quotes the label of savePersonal between the brackets; if that button is renamed, this sentence
// has to follow or it points to a button that does not exist.
inline const QString personalSetupStep2 = u"已登入且已結束 Codex？請按「保存 Personal」。"_s;
inline const QString savePersonal = u"保存 Personal"_s;
inline const QString personalPrepareLead = u"若無法登入或保存，請先準備個人登入："_s;
// The first and last steps repeat the labels of preparePersonal and savePersonal word for word,
// and the arrows give the order in which the user has to act.
inline const QString personalPrepareSteps =
    u"準備個人登入 → 開啟 Codex 並登入 → ⌘Q 結束 → 保存 Personal。"_s;
inline const QString personalPrepareNote =
    u"準備時會備份並調整登入設定。已保存的節點與對話會保留；請勿分享登入檔或 Key。"_s;
inline const QString close = u"關閉"_s;
inline const QString preparePersonal = u"準備個人登入"_s;
inline const QString confirmPersonalTitle = u"準備 Personal 登入？"_s;
// The first piece ends in a space after ChatGPT. Without it the Latin word and the Chinese text
// that follows would run together once the literals are merged.
inline const QString confirmPersonalMessage =
    u"先以 ⌘Q 結束 Codex。程式會備份並調整登入設定；完成後請開啟 Codex，以 ChatGPT "
    u"登入，再回來保存 Personal。已保存的節點與對話會保留。"_s;
inline const QString backUpAndPrepare = u"備份並準備登入"_s;

// Failure alert
inline const QString failureTitle = u"操作未完成"_s;
inline const QString ok = u"好"_s;

// Add-node sheet
inline const QString addNodeTitle = u"新增 API 節點"_s;
inline const QString addNodeIntro =
    u"使用支援 OpenAI Responses API 的服務，請依服務商提供的資訊填寫。"_s;
inline const QString nodeNameField = u"節點名稱"_s;
// The label also states the expected form of the input: an https address that ends in /v1. The
// ellipsis is shown as it is and is not a marker to fill.
inline const QString baseURLField = u"Base URL（https://…/v1）"_s;
inline const QString modelField = u"模型名稱"_s;
inline const QString apiKeyField = u"API Key"_s;
// Carries two input rules, that the field may stay empty and that an address has to use HTTPS; a
// change to what the form accepts has to be made here as well.
inline const QString websiteField = u"額度網站（選填，HTTPS）"_s;
inline const QString addNodeNote = u"保存後可在節點清單切換使用。"_s;
inline const QString saveNode = u"保存節點"_s;

// Add-node sheet for the live setup's own service
inline const QString addNodeFromLiveTitle = u"從目前設定新增節點"_s;
inline const QString addNodeFromLiveIntro =
    u"以 Codex 目前使用的服務新增節點：Base URL 與模型取自目前設定，API Key 直接由目前的登入檔保存，不會顯示。"_s;
// Shown where a Base URL or model would stand when the current setup names none, so that the gap
// is not mistaken for an empty value.
inline const QString liveValueMissing = u"（目前設定未指定）"_s;

// Tarn Key sheet
inline const QString tarnKeyTitle = u"設定／更新 Tarn API Key"_s;
inline const QString tarnKeyIntro =
    u"請先以 ⌘Q 結束 Codex，再貼上 Tarn API Key。保存前會備份設定。"_s;
inline const QString newTarnKey = u"新的 Tarn Key"_s;
inline const QString backUpAndUpdate = u"備份並更新"_s;

// Restore sheet of one backup
inline const QString restoreButton = u"還原…"_s;
inline const QString restoreTitle = u"還原此備份？"_s;
inline const QString restoreSeparator = u" · "_s;
// Speaks of the files listed below, so the list has to stay under this note in the sheet.
inline const QString restoreSheetNote =
    u"會先備份目前設定，再把下列檔案還原為此備份的內容。還原前的設定保留在新的備份中，可再還原。"_s;
inline const QString restoreLoading = u"正在比對目前設定…"_s;
// With three files this reads 將變更 3 個檔案：. Chinese needs no separate plural, so one pattern serves
// for any count, and the colon leads into the list.
inline const QString restoreCount = u"將變更 %1 個檔案："_s;
inline const QString backUpAndRestore = u"備份並還原"_s;

// Tray item
inline const QString trayTooltip = u"Vantor："_s;  // followed by the current node's name
// %1: the node's name; %2: its state as the node tab shows it.
inline const QString trayNodeNotReady = u"%1（%2）"_s;
inline const QString trayOpenVantor = u"開啟 Vantor"_s;
inline const QString trayOpenCodex = u"開啟 Codex"_s;
inline const QString trayLoginStart = u"登入時啟動"_s;
inline const QString trayQuit = u"結束 Vantor"_s;

}  // namespace vantor::window_texts

// ---- Skills, quota and backups tabs with their sheets ----
namespace vantor::window_texts {

using namespace Qt::Literals::StringLiterals;

// Skills tab
inline const QString skillsHeading = u"Skills"_s;
inline const QString installOtherSkill = u"安裝其他 Skill"_s;
inline const QString installFromFolder = u"從資料夾安裝…"_s;
inline const QString installFromGitHub = u"從 GitHub 安裝…"_s;
inline const QString tarnSkillTitle = u"Tarn API Skill"_s;
inline const QString tarnSkillSummary = u"讓 Codex 使用 Tarn API 的操作指引與工具。"_s;
inline const QString installOrUpdate = u"安裝／更新"_s;
inline const QString copyPrompt = u"複製使用提示"_s;
inline const QString featuresNote = u"可用功能以 Tarn 官方公告為準。"_s;
inline const QString helpAndRepair = u"使用說明與修復"_s;
// The word after the dollar sign is typed literally by the user, so it has to match the name under
// which the skill is installed. The second way refers to the text that copyPrompt offers.
inline const QString usageHint = u"在 Codex 輸入 $tarn-llm-api，或貼上複製的使用提示。"_s;
inline const QString checkTarnKey = u"檢查 Tarn Key"_s;
inline const QString repairHint = u"更新會先備份。若安裝異常，可修復為本程式內建版本。"_s;
inline const QString repairSkill = u"修復 Skill…"_s;
inline const QString otherSkills = u"其他已安裝 Skills"_s;
inline const QString updateSkill = u"更新"_s;
inline const QString manuallyInstalled = u"手動安裝"_s;
inline const QString chooseSkillFolder = u"選擇含 SKILL.md 的 Skill 資料夾"_s;

// Status line of the shipped skill
inline const QString installing = u"正在安裝／更新…"_s;
inline const QString installDone = u"安裝完成"_s;
// Sends the user to the log by its heading, the text of logTitle; both have to change together.
inline const QString installFailed = u"未完成，請查看執行紀錄"_s;
inline const QString installed = u"已安裝"_s;
inline const QString notInstalled = u"尚未安裝"_s;

// Skill confirmations
inline const QString confirmTarnTitle = u"安裝／更新 Tarn API Skill？"_s;
inline const QString confirmTarnMessage =
    u"將安裝本程式內建的 Tarn API Skill，並先備份現有版本。"_s;
// From here on the names spell backup with a small u, while the first half of the header writes
// backUp; a search for these button labels needs both spellings.
inline const QString backupAndInstall = u"備份並安裝"_s;
inline const QString confirmRepairTitle = u"修復 Tarn API Skill？"_s;
inline const QString confirmRepairMessage =
    u"先備份目前版本，再重新安裝內建版本。自訂內容保留於備份，不會自動合併。"_s;
inline const QString backupAndRepair = u"備份並修復"_s;
inline const QString confirmInstallTitle = u"安裝此 Skill？"_s;
// The line break keeps the source on a line of its own, so a long path or address does not push
// the warning out of sight.
inline const QString confirmInstall = u"來源：%1\n請確認來源可信，再進行安裝。"_s;
inline const QString install = u"安裝"_s;
inline const QString confirmUpdateTitle = u"備份並更新 Skill？"_s;
// Promises that changed local content stops the update instead of being overwritten. The spaces
// around %1 set the name off from the Chinese text.
inline const QString confirmUpdate =
    u"更新 %1 前會先備份；若本機內容已變更，將保留原檔並停止更新。"_s;
// Takes the place of the name in confirmUpdate, giving 更新 Skill 前會先備份.
inline const QString confirmUpdateNoName = u"Skill"_s;

// GitHub sheet
inline const QString githubTitle = u"從 GitHub 安裝 Skill"_s;
inline const QString githubIntro = u"填寫公開儲存庫與 Skill 資料夾路徑，並確認來源可信。"_s;
inline const QString repoField = u"Repo URL"_s;
inline const QString subpathField = u"Skill 子路徑（例如 skills/.curated/pdf）"_s;
// Says that an empty field is valid input and means the default branch, so the form must not treat
// it as missing.
inline const QString refField = u"Branch／tag（留空使用預設）"_s;
inline const QString gitNeeded = u"需已安裝 Apple Command Line Tools（git）。"_s;
inline const QString downloadAndInstall = u"下載並安裝"_s;

// Quota tab
inline const QString quotaHeading = u"Tarn 用量"_s;
inline const QString addressSettings = u"網址設定…"_s;
inline const QString quotaIntro = u"在官方網站查看額度、用量與重置時間。"_s;
inline const QString quotaLoginHint = u"使用學校 M365 帳號登入。網頁會由預設瀏覽器開啟。"_s;
inline const QString openUsagePage = u"開啟官方用量頁"_s;
inline const QString serviceNote = u"服務狀態與可用功能以官方公告為準。"_s;
inline const QString officialSite = u"Tarn 官方網站"_s;
inline const QString otherNodes = u"其他節點"_s;
inline const QString otherNodesHint =
    u"Personal 的方案額度見下方「用量」；其他服務請使用各自的用量網站。"_s;
// The separator is part of this pattern, so the name goes in alone: a node called Demo gives Demo
// · 用量網站.
inline const QString usageSite = u"%1 · 用量網站"_s;

// Usage section of the quota tab, read from Codex's own session logs. The plan card's lines,
// its reading time, the texts without a reading or usage and the skipped lines come from the
// controller (history::texts).
inline const QString usageHeading = u"用量"_s;
inline const QString planCardTitle = u"ChatGPT 方案額度"_s;
inline const QString usageLoading = u"正在讀取使用紀錄…"_s;
inline const QString usageChartTitle = u"近 30 天 token 用量"_s;
inline const QString usageTableName = u"各節點 token 用量"_s;  // the table's accessible name
inline const QString usageNodeColumn = u"節點"_s;
inline const QString usageTodayColumn = u"今天"_s;
inline const QString usageWeekColumn = u"近 7 天"_s;
inline const QString usagePeriodColumn = u"近 30 天"_s;
// The chart: dates under the bars and in the tooltip (QDate formats), one figure of the tooltip
// ("{row}：{tokens}"), the name of the day's sum, and the accessible description's sentence per
// row: "{row}：近 30 天共 {tokens} tokens，最多在 {date}（{tokens} tokens）。"
inline const QString chartAxisDay = u"M/d"_s;
inline const QString chartDay = u"M月d日"_s;
inline const QString chartFigure = u"%1：%2"_s;
inline const QString chartSum = u"合計"_s;
inline const QString chartRowSummary = u"%1：近 30 天共 %2 tokens，最多在 %3（%4 tokens）。"_s;

// Service settings sheet
inline const QString usagePageTitle = u"用量頁網址"_s;
inline const QString usagePageField = u"官方用量頁網址"_s;
inline const QString usagePageHint = u"官方網址變更時再調整，平時使用預設值即可。"_s;
inline const QString restoreDefault = u"恢復預設"_s;
inline const QString backupAndSave = u"備份並保存"_s;

// Conversations tab
inline const QString conversationsLoading = u"正在讀取對話紀錄…"_s;
inline const QString noConversations = u"沒有符合的對話。"_s;
inline const QString allNodes = u"全部節點"_s;
inline const QString otherServices = u"其他服務"_s;
inline const QString conversationNodeFilter = u"節點"_s;  // the node filter's accessible name
inline const QString searchConversations = u"搜尋對話"_s;
inline const QString resumeConversation = u"繼續對話"_s;
inline const QString noTerminalOrCodex = u"找不到終端機或 Codex 命令列程式（codex）。"_s;
// The switch confirmation's paragraph when the switch is made to resume a conversation.
inline const QString resumeAfterSwitch = u"切換後會在終端機繼續這個對話。"_s;
// "{node} · {folder} · {activity}" below a conversation's title.
inline const QString conversationSeparator = u" · "_s;
// %1: the tokens with a comma every three digits.
inline const QString conversationTokens = u"%1 token"_s;
// Between the parts of a conversation's accessible name.
inline const QString accessibleSeparator = u"，"_s;

// Backups tab
inline const QString backupsHeading = u"設定與 Skill 備份"_s;
inline const QString reloadBackups = u"重新整理"_s;
inline const QString openBackupFolder = u"開啟備份資料夾"_s;
// The limit of 10 is written out here and again in previewNote, not taken from a constant; a
// different limit in the cleanup needs both texts changed.
inline const QString retentionNote =
    u"設定與 Skill 備份各保留最近 10 份，超出的移到垃圾桶。失敗或無法驗證的備份會保留。備份可能包含登入憑證，請勿分享。"_s;
inline const QString includeLegacy = u"包含舊版備份"_s;
inline const QString previewCleanup = u"預覽清理（%1 份）"_s;
inline const QString noBackups = u"目前沒有備份。"_s;
inline const QString restoreNote = u"移到垃圾桶的備份可「放回」。備份不包含對話紀錄。"_s;

// Cleanup preview sheet
inline const QString previewTitle = u"將 %1 份舊備份移到垃圾桶"_s;
// Names the kinds of backup that the cleanup passes over, so it has to agree with the rule that
// picks the entries of the list below it.
inline const QString previewNote =
    u"節點與 Skill 各保留最近 10 份；只處理下方清單。失敗、未完成及驗證不符的備份不會清理。這不會更改目前設定或對話。"_s;
inline const QString previewSeparator = u" · "_s;
inline const QString moveToTrash = u"移到垃圾桶"_s;

}  // namespace vantor::window_texts
