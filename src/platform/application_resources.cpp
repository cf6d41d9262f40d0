/*
 * Finds bundled resources by their fixed names.
 */
#include "platform/application_resources.h"

#include "base/file_system.h"
#include "platform/resource_location.h"

namespace vantor::platform {

std::optional<QString> shippedSkillFolder() {
    const auto folder = applicationResource(QStringLiteral("tarn-llm-api"));
    // A plain file of that name does not count as the skill folder and gives no value.
    return folder && fs::isDirectory(*folder) ? folder : std::nullopt;
}

std::optional<QString> applicationIcon() {
    return applicationResource(QStringLiteral("vantor.svg"));
}

}  // namespace vantor::platform
