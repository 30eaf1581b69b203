#pragma once

#include "ui/kit/clickable.h"

#include <QString>

class QLabel;

namespace orvanti::kit {

// A switch row: gold bold title, a smaller subtitle and a painted switch on the right.
// `isOn()` is the switch; a click emits clicked() and leaves the state to the owner.
class SwitchRow : public Clickable
{
    Q_OBJECT
  public:
    explicit SwitchRow(const QString& title, QWidget* parent = nullptr);
    void setOn(bool on) { setSelected(on); }
    bool isOn() const { return isSelected(); }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QLabel* _subtitle = nullptr;
};

} // namespace orvanti::kit
