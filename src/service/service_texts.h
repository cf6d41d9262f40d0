/*
 * Holds the user-facing messages as shared constants, together with one string that is compared
 * and not shown. The quota client picks a message by the kind of failure and fills in the HTTP
 * status where a text has a %1 placeholder.
 */
#pragma once

#include <QString>

// Every text of the service settings, the quota client and the key check, in one place.
namespace vantor::service::texts {

using namespace Qt::Literals::StringLiterals;

// inline gives the whole program one object per text, although several source files include this
// header.
inline const QString serviceAddressInvalid =
    u"請填寫有效的 Tarn 官方 HTTPS 網址，不可包含帳密或查詢參數。"_s;
inline const QString serviceSettingsSaved = u"已保存用量頁網址。"_s;

inline const QString quotaUseWebsite =
    u"目前使用官方網頁查詢；請開啟「官方用量頁」並以學校 M365 登入。新版服務未在公開說明中提供舊版額度 API 的替代介面。"_s;
inline const QString quotaKeyMissing = u"找不到已保存的 Tarn Key。請先設定 Tarn 節點。"_s;
inline const QString quotaNotHTTP = u"Tarn 未回傳 HTTP 回應。"_s;
inline const QString quotaRedirected =
    u"額度網址已重新導向；為保護 Key，未跟隨轉址。請查看官方入口並更新查詢設定。"_s;
inline const QString quotaKeyRejected =
    u"此額度 API 未接受目前 Key，可能已失效或認證方式已改變。請到官方用量頁確認，勿因查詢失敗直接刪除 Key。"_s;
inline const QString quotaForbidden = u"額度 API 拒絕查詢（HTTP 403）。請到官方用量頁確認權限。"_s;
// Serves both 404 and 410, so the caller must supply the code through arg(); otherwise the user
// would see a literal %1.
inline const QString quotaGone =
    u"額度 API 已不存在或已搬移（HTTP %1）。請使用官方用量頁，或依官方說明更新查詢設定；重新安裝 Skill 無法修復此問題。"_s;
inline const QString quotaThrottled =
    u"額度服務暫時限制查詢（HTTP 429），請稍後再試或使用官方用量頁。"_s;
inline const QString quotaServer =
    u"額度服務暫時異常或維護中（HTTP %1），請稍後再試；這不代表 Key 失效。"_s;
inline const QString quotaFailed = u"額度查詢失敗（HTTP %1），請到官方用量頁查看。"_s;
inline const QString quotaTooLarge = u"Tarn 回應過大，請到官方用量頁查看。"_s;
inline const QString quotaWebPage =
    u"額度網址回傳了網頁，可能需要登入或服務維護中。請使用官方用量頁；不會把此回應當作額度數字。"_s;
inline const QString quotaFormatChanged =
    u"額度 API 的資料格式已改變，目前無法解析。請使用官方用量頁；若官方已改變 API 格式，需要更新Vantor。"_s;

inline const QString helperMissing = u"找不到內建 Tarn 輔助程式。"_s;
// runKeyCheck() searches the helper's output for this text, so it must stay equal to what the
// helper prints, or a passed check is never reported as ready.
inline const QString helperReadyMark = u"Tarn Key 已就緒"_s;

}  // namespace vantor::service::texts
