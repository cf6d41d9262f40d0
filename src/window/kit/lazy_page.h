#pragma once

#include <QWidget>
#include <functional>

namespace vantor::ui {

/// A tab's page that builds its content the first time it is shown: tabs the user does not
/// open cost the window's start nothing.
class LazyPage : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QWidget*(QWidget* parent)>;

    explicit LazyPage(Build build, QWidget* parent = nullptr);

    /// The content, once built.
    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Build build_;
    QWidget* content_ = nullptr;
};

}  // namespace vantor::ui
