/*
 * Builds one row of widgets: the application image, the name above its subtitle, the version, a
 * busy bar and a reload button. The row is tied to the service in both directions: busyChanged
 * shows or hides the bar, and a click on the button calls refresh(). The image comes from
 * appIcon(), which tries the service's SVG file first and turns to a symbol otherwise.
 */
#include "window/header_view.h"

#include "controller/switcher_service.h"
#include "window/kit/symbol_icons.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

constexpr int iconSize = 40;

// The shipped SVG, drawn as vectors so that it stays sharp at any scale factor.
class ImageLabel : public QWidget {
public:
    // The renderer loads the file during construction, so valid() can be asked straight away,
    // before anything is painted.
    ImageLabel(const QString& file, QWidget* parent) : QWidget(parent), renderer_(file) {
        setFixedSize(iconSize, iconSize);
    }
    bool valid() const { return renderer_.isValid(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_.render(&painter, QRectF(rect()));
    }

private:
    QSvgRenderer renderer_;
};

}  // namespace

QWidget* appIcon(QWidget* parent) {
    QWidget* image = nullptr;
    if (const std::optional<QString> file = SwitcherService::applicationIcon()) {
        auto* shipped = new ImageLabel(*file, parent);
        if (shipped->valid()) {
            image = shipped;
        } else {
            // The rejected widget is already a child of `parent`; left alive, it would be shown
            // along with it, outside the layout.
            delete shipped;
        }
    }
    if (image == nullptr) {
        image =
            new SymbolLabel(QStringLiteral("arrow.triangle.swap"), Tone::accent, iconSize, parent);
    }
    image->setObjectName(QStringLiteral("appIcon"));
    image->setAccessibleName(texts::appIconDescription);
    return image;
}

// Only a reference to the service is kept, so the service has to outlive the view.
HeaderView::HeaderView(SwitcherService& service, QWidget* parent)
    : QWidget(parent), service_(service), progress_(new QProgressBar(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(appIcon(this), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    names->addWidget(makeLabel(texts::appName, TextStyle::title2, Tone::primary, this));
    names->addWidget(makeLabel(texts::appSubtitle, TextStyle::caption, Tone::secondary, this));
    row->addLayout(names);
    // The stretch takes the spare width and pushes everything added after it to the far edge.
    row->addStretch(1);

    QLabel* version = makeLabel(texts::version, TextStyle::body, Tone::secondary, this);
    version->setObjectName(QStringLiteral("version"));
    row->addWidget(version, 0, Qt::AlignVCenter);

    progress_->setObjectName(QStringLiteral("busyIndicator"));
    progress_->setAccessibleName(texts::busyDescription);
    // An empty range puts QProgressBar in its indeterminate mode: it shows activity without a
    // percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(48, 8);
    // The signal reports only later changes, so an action already running at construction has to
    // be picked up here.
    progress_->setVisible(service_.busy());
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    connect(&service_, &SwitcherService::busyChanged, this,
            [this] { progress_->setVisible(service_.busy()); });

    auto* reload = new QToolButton(this);
    reload->setObjectName(QStringLiteral("reload"));
    reload->setIcon(symbolIcon(QStringLiteral("arrow.clockwise"), Tone::primary));
    reload->setIconSize(QSize(16, 16));
    reload->setToolTip(texts::reloadTooltip);
    reload->setAccessibleName(texts::reloadTooltip);
    reload->setFocusPolicy(Qt::StrongFocus);
    // The lambda uses `this`, which is sound because the sending button is a child of the view and
    // the connection ends with it.
    connect(reload, &QToolButton::clicked, &service_, [this] { service_.refresh(); });
    row->addWidget(reload, 0, Qt::AlignVCenter);
}

}  // namespace vantor::ui
