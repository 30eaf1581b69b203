/*
 * Speaks sentences through the accessibility layer, using hidden child widgets of no size. The
 * constructor registers a factory that gives these widgets the notification role, with their text
 * as accessible name. say() finds the window's announcer, and announce() hides the last note,
 * fills the next in the ring and shows it. The announcer itself stays unhidden, because a child of
 * a hidden widget would not appear.
 */
#include "ui/kit/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace orvanti::kit {

namespace {

// One announcement: no size, no paint, no input; only its accessible name and role matter.
class Notification : public QWidget
{
    Q_OBJECT

  public:
    explicit Notification(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        // Hidden explicitly, so that showing the parent does not show the note along with it.
        hide();
    }
    QString text;
};

class NotificationAccessible : public QAccessibleWidget
{
  public:
    explicit NotificationAccessible(Notification* note) : QAccessibleWidget(note, QAccessible::Notification)
    {
    }
    // The name is read from the note at each query, so it follows the text set last; other kinds
    // of text come from the base class.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Notification*>(widget())->text;
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* notificationFactory(const QString&, QObject* object)
{
    // Returning null for other objects lets Qt go on to its other factories.
    if (auto* note = qobject_cast<Notification*>(object))
        return new NotificationAccessible(note);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* statusBar) : QWidget(statusBar)
{
    // The factory serves the whole process, so a static initialiser installs it once, however many
    // windows have an announcer.
    static const bool installed = [] {
        QAccessible::installFactory(notificationFactory);
        return true;
    }();
    (void)installed;
    setObjectName("announcer");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    for (auto& note : _notes)
        note = new Notification(this);
}

void Announcer::announce(const QString& text)
{
    // An empty text leaves the previous note shown and lastAnnouncement() unchanged.
    if (text.isEmpty())
        return;
    if (_shown)
        _shown->hide();
    auto* note = static_cast<Notification*>(_notes[_next]);
    // After slot 7 comes slot 0, so a note keeps its text through the seven announcements that
    // follow it.
    _next = (_next + 1) % _notes.size();
    // Set before show(), since the appearance is what prompts a reader to ask for the name.
    note->text = text;
    note->show();
    _shown = note;
}

QString Announcer::lastAnnouncement() const
{
    return _shown ? static_cast<Notification*>(_shown)->text : QString();
}

Announcer* Announcer::of(QWidget* anyWidgetOfWindow)
{
    // Searches down from the top-level window, so the caller may sit anywhere in it; a null widget
    // gives null.
    return anyWidgetOfWindow ? anyWidgetOfWindow->window()->findChild<Announcer*>() : nullptr;
}

void Announcer::say(QWidget* anyWidgetOfWindow, const QString& text)
{
    if (auto* announcer = of(anyWidgetOfWindow))
        announcer->announce(text);
}

} // namespace orvanti::kit

#include "announcer.moc"
