/*
 * Declares a layout whose height depends on the width it is given, with the rows worked out in a
 * single shared pass.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace orvanti::kit {

// Lays out its items left to right and wraps them into further rows.
class FlowLayout : public QLayout
{
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    // QList::value() returns null for an index out of range, which is how callers find the end.
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A trial run that moves nothing; the zero height does not affect the result.
    int heightForWidth(int width) const override { return _doLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

  private:
    // With testOnly set it only returns the height needed, margins included.
    int _doLayout(const QRect& rect, bool testOnly) const;
    QList<QLayoutItem*> _items;
    int _hSpacing;
    int _vSpacing;
};

} // namespace orvanti::kit
