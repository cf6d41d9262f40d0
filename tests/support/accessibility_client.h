#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantor::test {

/// An object on the accessibility bus: the bus name of its application and its path there.
struct Accessible {
    QString service;
    QString path;

    bool operator==(const Accessible&) const = default;
};

/// AT-SPI roles (GetRole) that tests look for. Toolkits name them in their own words (Qt calls
/// an alert "alert message"), so objects are found by these numbers.
enum class AccessibleRole : uint {
    Alert = 2,
    CheckBox = 7,
    Dialog = 16,
    Frame = 23,
    Label = 29,
    ListItem = 32,
    Menu = 33,
    MenuItem = 35,
    PageTab = 37,
    Panel = 39,
    PushButton = 43,
    RadioButton = 44,
    Text = 61,
    Window = 69,
    Application = 75,
};

/// AT-SPI states (a bit each in GetState's answer) that tests look at.
enum class AccessibleState {
    Active = 1,
    Checked = 4,
    Enabled = 8,
    Focused = 12,
    Modal = 16,
    Showing = 25,
    Visible = 30,
};

/// Reads and drives the applications of a session through AT-SPI, as a screen reader does.
class AccessibilityClient {
public:
    /// `sessionBus` is a connection to the session's bus (SessionBus::connect).
    explicit AccessibilityClient(QDBusConnection sessionBus);
    ~AccessibilityClient();
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;

    /// Turns accessibility on the way a screen reader does (org.a11y.Status IsEnabled and
    /// ScreenReaderEnabled, which starts the accessibility bus), then connects to that bus.
    /// Applications read the status when they start: call this before starting them.
    bool enable();
    bool connected() const { return accessibilityBus_.isConnected(); }

    /// The registry's desktop, whose children are the applications.
    static Accessible desktop();
    /// The application of process `pid`, once it is on the accessibility bus.
    std::optional<Accessible> waitForApplication(qint64 pid, int milliseconds = 20000) const;

    QList<Accessible> children(const Accessible& object) const;
    QString name(const Accessible& object) const;
    AccessibleRole role(const Accessible& object) const;
    /// The toolkit's name of its role ("push button", "label"…), for messages.
    QString roleName(const Accessible& object) const;
    bool has(const Accessible& object, AccessibleState state) const;

    /// The first object below `root` (depth first) with role `role` and name `name`.
    std::optional<Accessible> find(const Accessible& root, AccessibleRole role,
                                   const QString& name) const;
    /// Searches until such an object is there (at most `milliseconds`).
    std::optional<Accessible> waitFor(const Accessible& root, AccessibleRole role,
                                      const QString& name, int milliseconds = 20000) const;
    /// All objects below `root` with role `role`, in tree order.
    QList<Accessible> findAll(const Accessible& root, AccessibleRole role) const;
    /// The names of the labels below `root` that are showing: the texts a user sees there.
    QStringList texts(const Accessible& root) const;
    /// The tree below `root`, an object a line ("push button 「備份並切換」"), for a failing
    /// test to show.
    QString tree(const Accessible& root) const;

    /// Runs its press action (a button's click); false when it has none or the call failed.
    bool press(const Accessible& object) const;

private:
    QDBusConnection sessionBus_;
    QString connectionName_;
    QDBusConnection accessibilityBus_;
};

}  // namespace vantor::test
