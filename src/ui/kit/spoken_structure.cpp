#include "ui/kit/spoken_structure.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <cmath>

namespace orvanti::kit {

namespace {

constexpr char kGroup[] = "orvantiSpokenGroup";
constexpr char kElsewhere[] = "orvantiSpokenElsewhere";
constexpr char kUnits[] = "orvantiSpokenUnits";

// Read as not showing: Orca gathers only showing labels when it reads a dialog's loose text.
class ElsewhereAccessible : public QAccessibleWidget
{
  public:
    explicit ElsewhereAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

class UnitSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
  public:
    explicit UnitSliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    int factor() const { return slider()->property(kUnits).toInt(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return slider()->value() * factor(); }
    void setCurrentValue(const QVariant& value) override
    {
        slider()->setValue(static_cast<int>(std::lround(value.toDouble() / factor())));
    }
    QVariant maximumValue() const override { return slider()->maximum() * factor(); }
    QVariant minimumValue() const override { return slider()->minimum() * factor(); }
    QVariant minimumStepSize() const override { return slider()->singleStep() * factor(); }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (w->property(kElsewhere).toBool())
        return new ElsewhereAccessible(w);
    if (w->property(kGroup).toBool())
        return new QAccessibleWidget(w, QAccessible::Grouping);
    if (auto* slider = qobject_cast<QSlider*>(w); slider && slider->property(kUnits).toInt() > 0)
        return new UnitSliderAccessible(slider);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

// Qt builds a widget's interface at its first event (a label's text being set, a slider's value)
// and keeps it; one built before the widget was marked is dropped, so the next query builds ours.
void rebuildInterface(QWidget* w, bool (*ours)(QAccessibleInterface*))
{
    installFactory();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface && !ours(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void nameGroup(QWidget* group, QLabel* heading, QLabel* line)
{
    group->setProperty(kGroup, true);
    rebuildInterface(group, [](QAccessibleInterface* i) { return i->role() == QAccessible::Grouping; });
    group->setAccessibleName(heading->text());
    speakElsewhere(heading);
    if (line) {
        group->setAccessibleDescription(line->text());
        speakElsewhere(line);
    }
}

void speakElsewhere(QWidget* text)
{
    text->setProperty(kElsewhere, true);
    rebuildInterface(
        text, [](QAccessibleInterface* i) { return dynamic_cast<ElsewhereAccessible*>(i) != nullptr; });
}

void speakSliderInUnits(QSlider* slider, int factor)
{
    slider->setProperty(kUnits, factor);
    rebuildInterface(
        slider, [](QAccessibleInterface* i) { return dynamic_cast<UnitSliderAccessible*>(i) != nullptr; });
}

void tellCheckedChanged(QWidget* option)
{
    // An option not yet shown (a dialog being built) has nothing to tell: a reader would only
    // queue the event behind the dialog's opening.
    if (!QAccessible::isActive() || !option->isVisible())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(option, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace orvanti::kit
