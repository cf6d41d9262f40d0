/*
 * Declares a tab widget that adds no signals or methods of its own and only keeps a reference to
 * the service it is given.
 */
#pragma once

#include <QWidget>

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

/// Backups tab.
class BackupView : public QWidget {
    Q_OBJECT
public:
    explicit BackupView(SwitcherService& service, QWidget* parent = nullptr);

private:
    SwitcherService& service_;
};

}  // namespace vantor::ui
