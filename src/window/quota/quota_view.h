#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace vantor {
class NodeArea;
class ServiceArea;
class UsageArea;
}

namespace vantor::ui {

class SymbolLabel;

/// The quota tab: where to look up usage, and what Codex's own logs tell of it. The official
/// usage page and site open in the browser; user-added nodes with a usage site get one button
/// each; below them the plan's limits and the tokens per node (UsageSection).
class QuotaView : public QScrollArea {
    Q_OBJECT

public:
    /// Shows `service`, with a usage-site button for each of the `nodes` that has one, and the
    /// figures of `usage`.
    QuotaView(ServiceArea& service, const NodeArea& nodes, const UsageArea& usage,
              QWidget* parent = nullptr);

    /// Opens the service settings sheet.
    void showServiceSettings();

private:
    void followSettingsError();
    void listNodeSites();

    ServiceArea& service_;
    const NodeArea& nodes_;
    QWidget* settingsError_;
    QLabel* settingsErrorText_;
    QWidget* nodeSites_;
    QVBoxLayout* nodeSiteRows_;
};

}  // namespace vantor::ui
