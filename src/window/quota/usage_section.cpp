/*
 * Builds the plan card, the chart and the table once, then refills them whenever the usage area
 * signals a change. Each signal runs follow, which shows or hides the loading line and the plan
 * card and passes on to showPlan and showUsage. showUsage turns one report into two parallel
 * lists, one for the chart and one for the table, whose common order gives a row the same colour
 * in both. The section only reads from the usage area and keeps a reference to it, so the area
 * must outlive it.
 */
#include "window/quota/usage_section.h"

#include "controller/usage_area.h"
#include "window/kit/rounded_panel.h"
#include "window/kit/typography.h"
#include "window/quota/usage_chart.h"
#include "window/quota/usage_table_model.h"
#include "window/window_texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

// Sets the rows' real height and enters the sum in fitTable, so both have to use this one value.
constexpr int tableRowHeight = 26;

RoundedPanel* card(QWidget* parent, const QString& name) {
    auto* panel = new RoundedPanel(Tone::primary, 0.035, 12, parent);
    panel->setObjectName(name);
    return panel;
}

// Hands the label back so that it can be named within the initialiser list.
QLabel* named(QLabel* label, const QString& name) {
    label->setObjectName(name);
    return label;
}

}  // namespace

// Members are initialised in the order the class declares them. The plan card has to come before
// its labels, and the figures card before the chart and the table, because each is passed to them
// as parent.
UsageSection::UsageSection(const UsageArea& usage, QWidget* parent)
    : QWidget(parent),
      usage_(usage),
      loading_(named(makeLabel(texts::usageLoading, TextStyle::caption, Tone::secondary, this),
                     QStringLiteral("usageLoading"))),
      planCard_(card(this, QStringLiteral("planCard"))),
      planLines_(new QVBoxLayout),
      planRead_(named(makeLabel(QString(), TextStyle::caption, Tone::secondary, planCard_),
                      QStringLiteral("planReadTime"))),
      noPlan_(named(wrapping(makeLabel(history::texts::noPlanReading, TextStyle::caption,
                                       Tone::secondary, planCard_)),
                    QStringLiteral("noPlanReading"))),
      noUsage_(named(makeLabel(history::texts::noUsage30, TextStyle::body, Tone::secondary, this),
                     QStringLiteral("noUsage"))),
      figures_(card(this, QStringLiteral("usageFigures"))),
      chart_(new UsageChart(figures_)),
      model_(new UsageTableModel(this)),
      table_(new QTableView(figures_)),
      skipped_(named(wrapping(makeLabel(QString(), TextStyle::caption, Tone::secondary, this)),
                     QStringLiteral("skippedLines"))) {
    setObjectName(QStringLiteral("usageSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(makeLabel(texts::usageHeading, TextStyle::headline, Tone::primary, this));
    column->addWidget(loading_);

    auto* planColumn = new QVBoxLayout(planCard_);
    planColumn->setContentsMargins(16, 16, 16, 16);
    planColumn->setSpacing(8);
    planColumn->addWidget(
        makeLabel(texts::planCardTitle, TextStyle::headline, Tone::primary, planCard_));
    planLines_->setSpacing(4);
    // The layout was created without a parent and gets its owner here.
    planColumn->addLayout(planLines_);
    planColumn->addWidget(planRead_);
    planColumn->addWidget(noPlan_);
    column->addWidget(planCard_);

    column->addWidget(noUsage_);

    auto* figuresColumn = new QVBoxLayout(figures_);
    figuresColumn->setContentsMargins(16, 16, 16, 16);
    figuresColumn->setSpacing(12);
    figuresColumn->addWidget(
        makeLabel(texts::usageChartTitle, TextStyle::headline, Tone::primary, figures_));
    chart_->setObjectName(QStringLiteral("usageChart"));
    chart_->setAccessibleName(texts::usageChartTitle);
    figuresColumn->addWidget(chart_);

    table_->setObjectName(QStringLiteral("usageTable"));
    table_->setAccessibleName(texts::usageTableName);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setIconSize(QSize(10, 10));    // the row's colour, as large as the chart's legend
    table_->setFocusPolicy(Qt::TabFocus);  // reachable for screen readers, no focus on a click
    // The section scrolls with the tab; the table shows all its rows at once.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is set by fitTable alone; the layout must not stretch or squeeze the table.
    table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    table_->verticalHeader()->hide();
    // Fixed rows keep the height that fitTable reckons with, whatever their content.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(tableRowHeight);
    QHeaderView* header = table_->horizontalHeader();
    // The name takes the width the three figure columns leave, which together use 360. Long names
    // are elided in the middle.
    header->setSectionResizeMode(UsageTableModel::name, QHeaderView::Stretch);
    for (const int figure :
         {UsageTableModel::today, UsageTableModel::week, UsageTableModel::period}) {
        header->setSectionResizeMode(figure, QHeaderView::Fixed);
        header->resizeSection(figure, 120);
    }
    header->setHighlightSections(false);
    // The rows have to stay in the chart's order, so the header offers nothing to click.
    header->setSectionsClickable(false);
    figuresColumn->addWidget(table_);
    column->addWidget(figures_);

    column->addWidget(skipped_);

    connect(&usage_, &UsageArea::changed, this, &UsageSection::follow);
    // Shows the present state at once, since the signal only tells of later changes. It comes last
    // because it touches widgets set up above.
    follow();
}

void UsageSection::follow() {
    const bool loaded = usage_.loaded();
    // Before the first reading only the loading line stands in for the plan card. The usage parts
    // are decided in showUsage.
    loading_->setVisible(!loaded);
    planCard_->setVisible(loaded);
    showPlan();
    showUsage();
}

void UsageSection::showPlan() {
    const QList<UsageArea::PlanLine> lines = usage_.planLines();
    // Labels are added when needed and never removed. If three lines are followed by one, two
    // labels are hidden and wait for reuse.
    while (planLineLabels_.size() < lines.size()) {
        QLabel* label = wrapping(makeLabel(QString(), TextStyle::body, Tone::primary, planCard_));
        label->setObjectName(QStringLiteral("planLine"));
        planLines_->addWidget(label);
        planLineLabels_.append(label);
    }
    for (qsizetype i = 0; i < planLineLabels_.size(); ++i) {
        QLabel* label = planLineLabels_.at(i);
        const bool shown = i < lines.size();
        label->setVisible(shown);
        if (shown) {
            // Text and tone are both set on each pass, because a reused label may still carry the
            // warning colour of an earlier line.
            label->setText(lines.at(i).text);
            // A reached limit in the colour the tab gives its warnings.
            setTone(label, lines.at(i).reached ? Tone::orange : Tone::primary);
        }
    }
    const QString readAt = usage_.planReadLine();
    planRead_->setText(readAt);
    planRead_->setVisible(!readAt.isEmpty());
    // Depends on whether there are plan limits at all, not on the number of lines shown above.
    noPlan_->setVisible(usage_.planLimits() == std::nullopt);
}

void UsageSection::showUsage() {
    const std::optional<history::UsageReport>& report = usage_.usage();
    // There are three cases: no report yet hides both the figures and the notice, a report without
    // usage shows the notice, and one with usage shows the figures.
    const bool any = report && report->anyUsage();
    noUsage_->setVisible(report && !any);
    figures_->setVisible(any);
    // Settled before the early return, so skipped lines are reported even when no usage was found.
    const qint64 skipped = report ? report->skippedLines : 0;
    skipped_->setText(skipped > 0 ? history::texts::skippedLines(skipped) : QString());
    skipped_->setVisible(skipped > 0);
    // The chart and the table keep their former content here, unseen because their card is hidden.
    if (!any) {
        return;
    }

    QList<UsageChart::Series> series;
    QList<UsageTableModel::Row> rows;
    // Nodes go first and so lie at the bottom of each bar, with the other services above them.
    for (const QList<history::UsageRow>* group : {&report->nodes, &report->others}) {
        for (const history::UsageRow& row : *group) {
            // Rows without tokens in the period take up neither a legend entry nor a colour.
            // Colours go by position among the rows that remain, so a row's colour can change when
            // one before it drops out or comes in.
            if (row.period.total <= 0) {
                continue;
            }
            UsageChart::Series line{row.name, {}};
            line.days.reserve(row.days.size());
            for (const history::TokenFigures& day : row.days) {
                line.days.append(day.total);
            }
            // Both lists grow together, which keeps a table row's number equal to its index in the
            // chart.
            series.append(line);
            rows.append({row.name, row.today.total, row.week.total, row.period.total});
        }
    }
    chart_->setData(report->dates, series);
    model_->setRows(rows);
    // Has to follow setRows, because the height is counted from the model's rows.
    fitTable();
}

void UsageSection::fitTable() {
    // Every row on show, without a scroll bar of the table's own.
    const int frame = 2 * table_->frameWidth();
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                           model_->rowCount() * tableRowHeight + frame);
}

}  // namespace vantor::ui
