#pragma once

#include <QString>

// Every text the window shows, word for word. Controller and engine messages pass through
// unchanged and are not repeated here.
namespace vantor::window_texts {

using namespace Qt::Literals::StringLiterals;

// Application and header
inline const QString windowTitle = u"Vantor"_s;
inline const QString appName = u"Vantor"_s;
inline const QString appSubtitle = u"節點與工具管理"_s;
inline const QString version = u"v2.6"_s;
inline const QString appIconDescription = u"節點切換"_s;
inline const QString reloadTooltip = u"重新讀取本機設定"_s;
inline const QString busyDescription = u"正在處理"_s;
inline const QString noDisplay =
    u"vantor: 沒有可用的顯示器（未設定 DISPLAY 或 WAYLAND_DISPLAY，或無法連線）。"
    u"請在終端機使用 vantorctl，它提供相同的操作。"_s;

// Status panel
inline const QString currentNodeHead = u"目前節點："_s;
inline const QString chooseNodeHint = u"請先設定要使用的節點。"_s;
inline const QString reopenCodexHint = u"切換節點後，請重新開啟 Codex。"_s;
inline const QString openCodex = u"開啟 Codex"_s;

// Tabs
inline const QString nodesTab = u"節點管理"_s;
inline const QString skillsTab = u"Skills"_s;
inline const QString quotaTab = u"額度"_s;
inline const QString backupsTab = u"備份"_s;

// Log and reminder
inline const QString logTitle = u"執行紀錄"_s;
inline const QString quitReminder = u"切換前請儲存工作並按 ⌘Q 結束 Codex，完成後重新開啟。"_s;

// Node tab
inline const QString savedNodes = u"已保存的節點"_s;
inline const QString setUpPersonal = u"設定 Personal"_s;
inline const QString setUpTarnKey = u"設定 Tarn Key"_s;
inline const QString addNode = u"新增節點"_s;
inline const QString setUpHint = u"依需要設定 Personal 或 Tarn Key。綠點表示目前選用的節點。"_s;
inline const QString switchDone = u"切換完成"_s;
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
inline const QString confirmSwitchHead = u"請先儲存工作，並以 ⌘Q 結束 Codex，再切換至 "_s;
inline const QString confirmSwitchTail = u"。"_s;
inline const QString chosenNodeFallback = u"選定節點"_s;
inline const QString cancel = u"取消"_s;
inline const QString backUpAndSwitch = u"備份並切換"_s;

// Personal setup sheet and its confirmation
inline const QString personalSetupTitle = u"設定 Personal 個人帳號"_s;
inline const QString personalSetupStep1 =
    u"先在 Codex 以 ChatGPT 登入，再以 ⌘Q 結束 Codex，回到這裡保存。"_s;
inline const QString personalSetupStep2 = u"已登入且已結束 Codex？請按「保存 Personal」。"_s;
inline const QString savePersonal = u"保存 Personal"_s;
inline const QString personalPrepareLead = u"若無法登入或保存，請先準備個人登入："_s;
inline const QString personalPrepareSteps =
    u"準備個人登入 → 開啟 Codex 並登入 → ⌘Q 結束 → 保存 Personal。"_s;
inline const QString personalPrepareNote =
    u"準備時會備份並調整登入設定。已保存的節點與對話會保留；請勿分享登入檔或 Key。"_s;
inline const QString close = u"關閉"_s;
inline const QString preparePersonal = u"準備個人登入"_s;
inline const QString confirmPersonalTitle = u"準備 Personal 登入？"_s;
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
inline const QString baseURLField = u"Base URL（https://…/v1）"_s;
inline const QString modelField = u"模型名稱"_s;
inline const QString apiKeyField = u"API Key"_s;
inline const QString websiteField = u"額度網站（選填，HTTPS）"_s;
inline const QString addNodeNote = u"保存後可在節點清單切換使用。"_s;
inline const QString saveNode = u"保存節點"_s;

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
inline const QString restoreNote =
    u"會先備份目前設定，再把下列檔案還原為此備份的內容。還原前的設定保留在新的備份中，可再還原。"_s;
inline const QString restoreLoading = u"正在比對目前設定…"_s;
inline const QString restoreCountHead = u"將變更 "_s;
inline const QString restoreCountTail = u" 個檔案："_s;
inline const QString backUpAndRestore = u"備份並還原"_s;

}  // namespace vantor::window_texts
