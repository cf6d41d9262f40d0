// The yardstick of the tray benchmark: a bare Qt Widgets program that shows a tray icon with a
// small menu and nothing else. The tests of the desktop kit drive it further with options:
//   --report   prints on standard output what happens: "triggered <action>" for each menu
//              action, "activated" for a click on the icon, "answered <button>" when the
//              question below is answered, "exposed <platform>" once its window is on
//              screen and "repainted" when it was repainted 300 ms later;
//   --question the first action asks a question in a message box (備份並切換 or 取消);
//   --window   shows a window with a label as well.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {

bool reporting = false;

void report(const QString& line) {
    if (reporting) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
}

QIcon trayIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 56, 56);
    return QIcon(pixmap);
}

void ask() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("切換節點"),
                    QStringLiteral("切換前會先備份目前的設定。"));
    QPushButton* proceed = box.addButton(QStringLiteral("備份並切換"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.exec();
    report(QStringLiteral("answered ") + (box.clickedButton() == proceed
                                              ? QStringLiteral("備份並切換")
                                              : QStringLiteral("取消")));
}

// Reports the first time the window is on screen, and its first repaint asked for a while
// later: a window that the compositor stopped showing is not repainted.
class ExposureReport : public QObject {
public:
    explicit ExposureReport(QWidget* widget) : widget_(widget) {
        widget->winId();  // the native window, to watch before it is shown
        widget->windowHandle()->installEventFilter(this);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposed_ && widget_->windowHandle()->isExposed()) {
            exposed_ = true;
            report(QStringLiteral("exposed ") + QGuiApplication::platformName());
            QTimer::singleShot(300, widget_, [this] {
                repaintAsked_ = true;
                widget_->update();
            });
        } else if (event->type() == QEvent::Paint && watched == widget_ && repaintAsked_) {
            repaintAsked_ = false;
            report(QStringLiteral("repainted"));
        }
        return false;
    }

private:
    QWidget* widget_;
    bool exposed_ = false;
    bool repaintAsked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    reporting = arguments.contains(QStringLiteral("--report"));
    const bool question = arguments.contains(QStringLiteral("--question"));
    QApplication::setQuitOnLastWindowClosed(false);

    QMenu menu;
    QAction* switchNode = menu.addAction(QStringLiteral("切換節點…"));
    QAction* showAtStart = menu.addAction(QStringLiteral("啟動時顯示視窗"));
    showAtStart->setCheckable(true);
    showAtStart->setChecked(true);
    menu.addAction(QStringLiteral("配額：載入中"))->setEnabled(false);
    menu.addSeparator();
    // With a mnemonic, which the exported menu writes in its own way.
    menu.addAction(QStringLiteral("開啟設定(&O)"));
    QAction* quit = menu.addAction(QStringLiteral("結束"));
    QObject::connect(quit, &QAction::triggered, &app, &QCoreApplication::quit);
    QObject::connect(&menu, &QMenu::triggered, [](QAction* action) {
        report(QStringLiteral("triggered ") + action->text());
    });

    if (question) {
        QObject::connect(switchNode, &QAction::triggered, [] { ask(); });
    }

    QSystemTrayIcon tray(trayIcon());
    tray.setToolTip(QStringLiteral("Vantor 測試"));
    tray.setContextMenu(&menu);
    if (reporting) {
        QObject::connect(&tray, &QSystemTrayIcon::activated,
                         [](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 report(QStringLiteral("activated"));
                             }
                         });
    }
    tray.show();

    QLabel window(QStringLiteral("節點與工具管理"));
    std::unique_ptr<ExposureReport> exposure;
    if (arguments.contains(QStringLiteral("--window"))) {
        window.setWindowTitle(QStringLiteral("bare_tray"));
        window.resize(320, 120);
        exposure = std::make_unique<ExposureReport>(&window);
        window.show();
    }
    return QApplication::exec();
}
