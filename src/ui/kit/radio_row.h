#pragma once

#include "ui/kit/clickable.h"

#include <QString>

namespace orvanti::kit {

// One dense radio-option row: a round mark (amber when selected) and a wrapping white text.
class RadioRow : public Clickable
{
    Q_OBJECT
  public:
    explicit RadioRow(const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
};

} // namespace orvanti::kit
