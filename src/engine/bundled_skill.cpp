#include "engine/file_system.h"
#include "engine/skill_texts.h"
#include "engine/switcher_core.h"
#include "engine/switcher_failure.h"

namespace vantor {

QString SwitcherCore::installBundledTarn(bool repair) const {
    const QString name = QStringLiteral("tarn-llm-api");
    const SkillSource source = SkillSource::bundled();
    if (repair) {
        return installSkill(source, std::nullopt, true);
    }
    const QString receiptFile = fs::join(receipts(), name + QStringLiteral(".json"));
    // Only the existence of the file counts: a damaged receipt is reported, never reinstalled over.
    if (fs::exists(receiptFile)) {
        if (SkillReceipt::read(receiptFile).source != source) {
            throw SwitcherFailure(texts::bundledSourceDiffers);
        }
        return installSkill(source, name, false);
    }
    return installSkill(source, std::nullopt, false);
}

}  // namespace vantor
