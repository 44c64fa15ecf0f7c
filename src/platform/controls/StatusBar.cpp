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

void StatusBar::setPanelShares(std::vector<double> shares, int yieldingPanel)
{
    shares_ = std::move(shares);
    yielding_ = yieldingPanel;
    applyShares();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    applyShares();
}

namespace {

// The width a panel needs to show its text whole: the text, its frame and margins, and the indent a
// framed label keeps on its aligned side.
int textWidth(const QLabel& label)
{
    const QFontMetrics metrics = label.fontMetrics();
    const int indent =
        label.indent() >= 0 ? label.indent() : (label.frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0);
    return metrics.horizontalAdvance(label.text()) + 2 * label.frameWidth() + 2 * label.margin() + indent + 1;
}

// Shares `room` among the panels but `skipped` by what their texts need, the shortest first: each
// takes its need or an even part of what is left, whichever is less, so only the texts too long
// for that room are cut, and the room they leave goes to the longer ones.
std::vector<int> shareByNeed(const std::vector<int>& needs, std::size_t skipped, int room)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (i != skipped) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&needs](std::size_t a, std::size_t b) { return needs[a] < needs[b]; });
    std::vector<int> widths(needs.size());
    int left = static_cast<int>(order.size());
    for (const std::size_t i : order) {
        widths[i] = std::max(0, std::min(needs[i], room / left));
        room -= widths[i];
        --left;
    }
    return widths;
}

}  // namespace

void StatusBar::applyShares()
{
    if (shares_.empty() || panels_.empty()) return;
    // The bar keeps room for its size grip and the spacing around each panel.
    const int grip = isSizeGripEnabled() ? 20 : 0;
    const int spacing = 6 * static_cast<int>(panels_.size() + 1);
    const int usable = std::max(0, contentsRect().width() - grip - spacing);
    const std::size_t count = std::min(shares_.size(), panels_.size());
    std::vector<int> widths(count);
    for (std::size_t i = 0; i < count; ++i) widths[i] = static_cast<int>(std::floor(usable * shares_[i]));
    if (yielding_ >= 1 && static_cast<std::size_t>(yielding_) <= count) {
        // The panels' texts whole, when the yielding panel keeps its own share at least.
        const auto yielding = static_cast<std::size_t>(yielding_ - 1);
        std::vector<int> needs(count);
        int rest = usable;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == yielding) continue;
            needs[i] = textWidth(*panels_[i].label());
            rest -= needs[i];
        }
        if (rest >= widths[yielding]) {
            needs[yielding] = rest;
            widths = std::move(needs);
        } else {
            // Not every text fits beside the yielding panel's share: it keeps that share, and the
            // others share the rest by need (a long server folder is cut, its tooltip carries it).
            const int share = widths[yielding];
            widths = shareByNeed(needs, yielding, usable - share);
            widths[yielding] = share;
        }
    }
    for (std::size_t i = 0; i < count; ++i) panels_[i].label()->setFixedWidth(widths[i]);
}

}  // namespace ctl
