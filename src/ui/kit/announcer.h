#pragma once

#include <QString>
#include <QWidget>

#include <array>

namespace orvanti::kit {

// Says a sentence to the player's screen reader. Each announcement is a small notification shown
// for it: screen readers on Linux (Orca) speak a notification as it appears, whereas they stay
// silent when a label or a status bar that has no focus changes its name. Placed inside the
// window's status bar, the sentence is read without the word "notification" before it.
//
// Anyone may announce: `Announcer::say(anyWidgetOfWindow, text)` finds the window's announcer
// (and does nothing in a window without one).
class Announcer : public QWidget
{
    Q_OBJECT

  public:
    explicit Announcer(QWidget* statusBar);

    void announce(const QString& text);
    // What was said last (empty before the first announcement).
    QString lastAnnouncement() const;

    static Announcer* of(QWidget* anyWidgetOfWindow);
    static void say(QWidget* anyWidgetOfWindow, const QString& text);

  private:
    // A few notifications taken in turn: a screen reader reads a notification's text a moment
    // after it appears, so the next sentence goes to another one and never renames it first.
    std::array<QWidget*, 8> _notes{};
    std::size_t _next = 0;
    QWidget* _shown = nullptr;
};

} // namespace orvanti::kit
