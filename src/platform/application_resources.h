#pragma once

#include <QString>
#include <optional>

namespace vantor::platform {

/// The shipped skill folder "tarn-llm-api" among the application's resources
/// (share/vantor beside the program's bin folder, in the build tree and once installed).
std::optional<QString> shippedSkillFolder();

/// The application icon among the same resources.
std::optional<QString> applicationIcon();

}  // namespace vantor::platform
