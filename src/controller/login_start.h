#pragma once

#include <QObject>
#include <QString>

namespace vantor {

class SwitcherService;

/// Starting Vantor at login (`vantor --tray`), as the tray's check item shows and changes it:
/// Vantor's own autostart entry, never one that someone else wrote under its name.
class LoginStart : public QObject {
    Q_OBJECT
public:
    enum class State {
        off,
        on,
        unchangeable,  ///< a foreign entry, or one that cannot be read: left as it is
    };

    /// Failures go to `service`'s failure alert.
    explicit LoginStart(SwitcherService& service, QObject* parent = nullptr);

    State state() const { return state_; }
    /// Why the setting cannot be changed; empty otherwise.
    const QString& note() const { return note_; }

    /// Reads the entry again: the desktop's own settings may have changed it meanwhile.
    void reread();
    /// Writes or removes Vantor's entry; a failure raises the failure alert with the system's
    /// text.
    void set(bool on);

Q_SIGNALS:
    void changed();

private:
    SwitcherService& service_;
    State state_ = State::off;
    QString note_;
};

}  // namespace vantor
