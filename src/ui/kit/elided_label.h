#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace orvanti::kit {

// One line of text cut with an ellipsis to whatever width the label is given; by default the
// whole text is its tooltip.
class ElidedLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return _text; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    void setTextAsToolTip(bool on) { _textAsToolTip = on; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString _text;
    QColor _color = Qt::white;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool _textAsToolTip = true;
};

} // namespace orvanti::kit
