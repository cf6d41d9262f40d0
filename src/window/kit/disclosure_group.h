#pragma once

#include <QWidget>
#include <functional>

class QToolButton;
class QVBoxLayout;

namespace vantor::ui {

/// A titled section whose content shows only while it is expanded; the title is a button
/// with a disclosure arrow, in caption size and secondary colour.
class DisclosureGroup : public QWidget {
    Q_OBJECT
public:
    DisclosureGroup(const QString& title, QWidget* parent = nullptr);

    /// Puts `content` below the title, with `spacing` pixels above it.
    void setContent(QWidget* content, int spacing);
    /// The content made by `build` when the group is first opened, for content that costs
    /// the window's start more than a closed group is worth.
    void setLazyContent(std::function<QWidget*(QWidget* parent)> build, int spacing);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton* titleButton() const { return title_; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolourTitle();

    QToolButton* title_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    std::function<QWidget*(QWidget* parent)> build_;
    int spacing_ = 0;
    bool expanded_ = false;
};

}  // namespace vantor::ui
