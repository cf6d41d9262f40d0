#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QPalette>

namespace vantor::ui {

/// Whether the desktop prefers the dark appearance. Asks the freedesktop settings portal
/// (org.freedesktop.appearance color-scheme) without blocking and follows its changes; without
/// a portal answer, judges the desktop's own palette. VANTOR_APPEARANCE=light|dark forces one.
class AppearanceMonitor : public QObject {
    Q_OBJECT
public:
    /// `systemPalette` is the desktop's palette before the window sets its own.
    explicit AppearanceMonitor(const QPalette& systemPalette, QObject* parent = nullptr);

    bool dark() const { return dark_; }
    /// Whether VANTOR_APPEARANCE fixed the appearance.
    bool forced() const { return forced_; }
    /// Takes a new preference (ignored while forced).
    void setDark(bool dark);

Q_SIGNALS:
    void changed(bool dark);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void askPortal();

    bool dark_ = false;
    bool forced_ = false;
};

}  // namespace vantor::ui
