#include "StatusBar.h"

#include "../Regional.h"
#include "../RuntimeError.h"

#include <QDate>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace ctl {

QString StatusBarPanel::Text() const { return label_->text(); }

void StatusBarPanel::setText(const QString& text) { label_->setText(text); }

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

StatusBarPanel& StatusBar::addPanel(const QString& key, StatusBarPanel::Style style, int widthPixels)
{
    auto* label = new QLabel(this);
    label->setObjectName(key);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(1);
    if (style == StatusBarPanel::sbrDate) label->setText(QDate::currentDate().toString(rt::regional().shortDateFormat));
    if (widthPixels > 0) label->setMinimumWidth(widthPixels);
    addPermanentWidget(label, widthPixels > 0 ? 0 : 1);
    panels_.emplace_back(key, style, label);
    return panels_.back();
}

StatusBarPanel& StatusBar::Panels(int index)
{
    if (index < 1 || index > PanelCount())
        throw rt::RuntimeError(rt::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return panels_[static_cast<std::size_t>(index - 1)];
}

StatusBarPanel& StatusBar::Panels(const QString& key)
{
    for (auto& panel : panels_)
        if (panel.Key().compare(key, Qt::CaseInsensitive) == 0) return panel;
    throw rt::RuntimeError(rt::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

void StatusBar::setPanelShares(std::vector<double> shares)
{
    shares_ = std::move(shares);
    applyShares();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    applyShares();
}

void StatusBar::applyShares()
{
    if (shares_.empty() || panels_.empty()) return;
    // The bar keeps room for its size grip and the spacing around each panel.
    const int grip = isSizeGripEnabled() ? 20 : 0;
    const int spacing = 6 * static_cast<int>(panels_.size() + 1);
    const int usable = std::max(0, contentsRect().width() - grip - spacing);
    const std::size_t count = std::min(shares_.size(), panels_.size());
    for (std::size_t i = 0; i < count; ++i)
        panels_[i].label()->setFixedWidth(static_cast<int>(std::floor(usable * shares_[i])));
}

}  // namespace ctl
