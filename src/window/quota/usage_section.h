#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QTableView;
class QVBoxLayout;

namespace vantor {
class UsageArea;
}

namespace vantor::ui {

class RoundedPanel;
class UsageChart;
class UsageTableModel;

/// The quota tab's "用量": the ChatGPT plan's limits as Codex last recorded them, and the
/// tokens of the last 30 days per node and other service as a chart and a table. It follows
/// the controller's readings in place: its widgets stay, only their texts and figures change.
class UsageSection : public QWidget {
    Q_OBJECT
public:
    explicit UsageSection(const UsageArea& usage, QWidget* parent = nullptr);

private:
    void follow();
    void showPlan();
    void showUsage();
    void fitTable();

    const UsageArea& usage_;
    QLabel* loading_;
    RoundedPanel* planCard_;
    QVBoxLayout* planLines_;
    QList<QLabel*> planLineLabels_;
    QLabel* planRead_;
    QLabel* noPlan_;
    QLabel* noUsage_;
    RoundedPanel* figures_;
    UsageChart* chart_;
    UsageTableModel* model_;
    QTableView* table_;
    QLabel* skipped_;
};

}  // namespace vantor::ui
