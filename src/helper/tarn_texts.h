/*
 * Holds the wording of results and errors as shared constants, so the code that prints or throws
 * them contains no text of its own. The variables are inline, which lets several source files
 * include the header and still share one object for each text. Some texts carry a %1 that the
 * caller must fill with arg() before use.
 */
#pragma once

#include <QString>

// Every text that tarn-api words, in one place. Tests compare them byte for byte.
namespace TarnAPI::texts {

using namespace Qt::Literals::StringLiterals;

// The pieces join into a single UTF-16 literal, so each line needs its own \n. The last has none
// because dispatch() adds it, as it does for keyReady and selfTestPassed.
inline const QString help =
    u"Tarn API helper for macOS\n"
    "  tarn-api check                       Local key check; no network\n"
    "  tarn-api usage                       Show official quota query guidance\n"
    "  tarn-api models                      Read-only available model IDs\n"
    "  tarn-api generate --prompt TEXT --out /absolute/new.png\n"
    "  tarn-api edit --image /absolute/input.png --prompt TEXT --out /absolute/new.png\n"
    "  Optional: --model MODEL --size 1024x1024 --quality low|medium|high|auto\n"
    "  tarn-api self-test                   Offline request/response tests\n"
    "Images use Tarn USD quota. Existing output files are never overwritten."_s;

// run() puts this before every failure message, so the messages below do not repeat it.
inline const QString errorPrefix = u"Error: "_s;
inline const QString keyReady =
    u"Tarn Key 已就緒。僅本機檢查，未連線，尚未驗證服務權限。圖片操作會使用 Tarn 美元額度。"_s;
// %1 takes the address of the usage page; the spaces around it keep the address apart from the
// Chinese text.
inline const QString usage =
    u"用量查詢已移至 %1 ，請在瀏覽器以學校 M365 登入。舊 /me/usage 已不適用；本次未連網、未傳送 Key。"_s;

inline const QString unknownCommand = u"未知命令，請執行 tarn-api help。"_s;
// options() uses this one text for an unknown name, a repeated name and a name without a value.
inline const QString badArguments = u"參數不正確，請執行 tarn-api help。"_s;
inline const QString keyMissing = u"找不到 Tarn Key，請先在Vantor設定 Tarn Key。"_s;
inline const QString keyMalformed = u"Tarn Key 格式不正確。"_s;
inline const QString answerTooLarge = u"回應過大，已停止處理。"_s;
// %1 stands for the HTTP status.
inline const QString apiFailure =
    u"Tarn API 失敗（HTTP %1）。401 請更新 Key；403 請確認權限與額度；其他錯誤請核對模型與端點。請勿反覆重試生圖。"_s;

// Also shown for a prompt made up only of spaces and line breaks.
inline const QString promptMissing = u"請填寫 --prompt。"_s;
inline const QString qualityMalformed = u"quality 格式不正確。"_s;
inline const QString outInvalid = u"--out 必須為尚未存在的絕對路徑。"_s;
inline const QString outFolderMissing = u"輸出資料夾尚未存在，請先建立。"_s;
inline const QString imageNeedsEdit = u"有參考圖時請使用 edit。"_s;
inline const QString editImageInvalid = u"edit 需要不同於輸出的 --image 絕對路徑。"_s;
inline const QString imageTypeRefused = u"請使用 PNG、JPEG 或 WebP 參考圖。"_s;
// The limit is spelled out in words, so a change of the limit has to be made here too.
inline const QString imageSizeRefused = u"參考圖為空或超過 40 MB。"_s;
inline const QString answerLacksData = u"圖片回應缺少 data。"_s;
inline const QString answerLacksImage = u"圖片回應缺少有效的 b64_json 或 HTTPS URL。"_s;
inline const QString downloadFailed = u"圖片下載失敗，或檔案過大。"_s;

// Lists what selfTest() covers; adding or removing a check there means updating this summary.
inline const QString selfTestPassed =
    u"PASS offline helper tests: payload defaults, base64/HTTPS parsing, HTTP rejection, "
    "key source, multipart fields, no-overwrite output. No API requests sent."_s;
// The names from here on are the messages of failed self-test checks, for example "Error: payload
// test".
inline const QString testPayload = u"payload test"_s;
inline const QString testBase64Type = u"base64 type"_s;
inline const QString testBase64 = u"base64 test"_s;
inline const QString testURLType = u"URL type"_s;
inline const QString testURL = u"URL test"_s;
// Names the fault rather than the check: it appears when an http address was not refused.
inline const QString testHTTPAccepted = u"HTTP URL accepted"_s;
inline const QString testEnvKey = u"env key test"_s;
inline const QString testMultipart = u"multipart test"_s;
inline const QString testOverwrite = u"overwrite protection test"_s;

}  // namespace TarnAPI::texts
