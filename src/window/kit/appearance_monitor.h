#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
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
    /// `systemPalette` is the desktop's palette before the window sets its own; the portal is
    /// asked on the session bus.
    explicit AppearanceMonitor(const QPalette& systemPalette, QObject* parent = nullptr);
    /// The same, asking the portal on `bus`.
    AppearanceMonitor(const QPalette& systemPalette, const QDBusConnection& bus,
                      QObject* parent = nullptr);

    bool dark() const { return dark_; }
    /// Whether VANTOR_APPEARANCE fixed the appearance.
    bool forced() const { return forced_; }
    /// Takes a new preference (ignored while forced).
    void setDark(bool dark);

Q_SIGNALS:
    void changed(bool dark);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void askPortal(QDBusConnection bus);

    bool dark_ = false;
    bool forced_ = false;
};

}  // namespace vantor::ui
