#pragma once

#include <QString>

// Texts the controller words; engine and helper messages pass through unchanged.
namespace vantor::controller_texts {

using namespace Qt::Literals::StringLiterals;

inline const QString initialLog = u"準備讀取本機設定…"_s;
inline const QString loadedLog = u"已讀取本機節點及 Skills。"_s;
inline const QString working = u"正在處理，請稍候…"_s;
inline const QString unknownNodeName = u"未知／尚未設定"_s;
inline const QString keyUnchecked = u"尚未檢查 Tarn Key"_s;
inline const QString keyChanged = u"Key 已變更，請重新檢查"_s;
inline const QString keyReady = u"Tarn Key 已就緒（本機檢查，未連網）"_s;
inline const QString keyNotPassed = u"Tarn Key 檢查未通過，請查看紀錄"_s;
inline const QString tarnPrompt =
    u"請使用 $tarn-llm-api 協助我完成接下來的工作。先確認 Tarn 官方目前支援的功能，並使用本機保存的 Key；請勿顯示或分享 Key。"_s;
inline const QString settingsUnreadable = u"用量頁網址無法讀取，請在「網址設定」重新保存。"_s;
inline const QString switchNotice = u"已套用 %1。請按右上方「開啟 Codex」，讓新設定生效。"_s;
// After a switch made to resume a conversation on its node; %1: the node's name.
inline const QString switchedForResume = u"已切換到 %1，並在終端機繼續對話。"_s;
// The conversation's title follows.
inline const QString resumedInTerminal = u"已在終端機繼續對話："_s;
inline const QString httpsRequired = u"網址必須是 HTTPS。"_s;
// Ends in a colon because the caller appends the address that could not be opened.
inline const QString browserFailed = u"無法啟動預設瀏覽器。請自行在瀏覽器開啟："_s;
inline const QString quotaPage = u"已要求預設瀏覽器開啟官方用量頁：%1\n請在瀏覽器查看用量。"_s;
inline const QString codexNotFound = u"找不到 Codex，請從 Finder 手動開啟。"_s;
// Starts with a line break because it is appended to the log text already shown.
inline const QString codexOpened = u"\n已開啟 Codex，請在 Codex 確認登入與模型。"_s;
inline const QString noBackupFolder = u"尚未建立備份資料夾。首次變更設定時會建立。"_s;
inline const QString promptCopied = u"已複製使用提示，請貼到 Codex 並描述你的工作。"_s;
inline const QString unexpectedFailure = u"發生未預期的錯誤。"_s;

}  // namespace vantor::controller_texts
