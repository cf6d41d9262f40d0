/*
 * Looks up two resources shipped with the application, a folder and an icon; the folder is given
 * only when it exists as a directory.
 */
#include "platform/desktop/application_resources.h"

#include "engine/store/file_system.h"
#include "engine/store/resource_location.h"

namespace vantor::platform {

std::optional<QString> shippedSkillFolder() {
    const auto folder = applicationResource(QStringLiteral("tarn-llm-api"));
    return folder && fs::isDirectory(*folder) ? folder : std::nullopt;
}

std::optional<QString> applicationIcon() { return applicationResource(QStringLiteral("vantor.svg")); }

}  // namespace vantor::platform
