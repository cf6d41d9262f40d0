#pragma once

#include <QObject>

namespace vantor {
Q_NAMESPACE

/// Progress and outcome of the last installation of the shipped skill.
enum class SkillInstallState { idle, installing, succeeded, failed };
Q_ENUM_NS(SkillInstallState)

}  // namespace vantor
