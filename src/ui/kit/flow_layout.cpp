/*
 * Arranges items in rows, starting a new row when the next item would pass the right edge. One
 * routine, _doLayout(), both measures and places, so the height promised for a width agrees with
 * the rows later laid out.
 */
#include "ui/kit/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace orvanti::kit {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), _hSpacing(hSpacing), _vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The widest and the tallest item set the minimum, since rows can shrink to one item each.
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _doLayout(rect, false);
}

int FlowLayout::_doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + _hSpacing;
        // QRect::right() is one less than the true edge, hence the + 1, and the trailing gap is
        // not counted. In a width of 100 with spacing 8, two items of 46 fit exactly (54 + 46);
        // two of 47 wrap. The lineHeight test keeps an item that is too wide from leaving an empty
        // row above it.
        if (nextX - _hSpacing > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + _vSpacing;
            nextX = x + hint.width() + _hSpacing;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(
                QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // Two rows of 20 with spacing 8 and no margins give 28 + 20 = 48.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace orvanti::kit
