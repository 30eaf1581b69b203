/*
 * Shows the game's rules as a modal dialog: a fixed table of titled passages becomes a column of
 * headed texts in one scrolling list. Each passage is turned into HTML with a set line distance
 * and given to a read-only text widget that grows to its full height, so only the surrounding list
 * scrolls. Moving the caret in a passage scrolls that list along with it. The dialog is assembled
 * completely before it is opened, and its handlers use the overlay as their context, so they end
 * when the overlay does.
 */
#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include "platform/canvas.h"
#include "ui/kit/chip.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/spoken_structure.h"
#include "ui/kit/switch_row.h"
#include "ui/theme/game_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <memory>

namespace orvanti {

namespace {

using namespace kit;

// One titled passage of the rules and lore.
struct TutorialSection
{
    const char* title;
    // UTF-8 text in which a newline marks a line break; bodyHtml turns it into a real one. The
    // bullets are ordinary characters, not list markup.
    const char* body;
};

// Shown in this order, with the numbers typed into the titles, so moving a passage means
// renumbering by hand. The array's size must be kept in step with its rows: one too many does not
// compile, and one too few leaves an empty section at the end. The first title is also part of
// what the dialog announces when it opens.
const std::array<TutorialSection, 7> kTutorialSections = {{
    {"1. Heritage & Cultural Significance",
     "Orvanti is an ancient South Indian traditional board game originating in Tamil Nadu. Traditionally "
     "played "
     "with cowrie shells (sozhi) or tamarind seeds (puliyaangottai) on carved teakwood boards, it was taught "
     "to "
     "cultivate quick mental arithmetic, motor skills, and forward planning. Families traditionally play "
     "through "
     "the night during festivals like Maha Shivaratri and Vaikunta Ekadashi."},
    {"2. Continuous-Lap Sowing",
     "On your turn, tap any non-empty pit on your side (Pits 1–7 for Player 1, Pits 8–14 for Player 2). "
     "Seeds "
     "are scooped and dropped one-by-one in a counter-clockwise loop around the board."},
    {"3. Chaining & Scooping",
     "When your final seed drops into a pit, look at the immediate next pit: if it contains seeds, you "
     "immediately scoop all of them up and continue distributing! A single turn can loop around the board "
     "multiple times."},
    {"4. Capturing & Turn End",
     "If your last seed lands such that the immediate next pit is EMPTY:\n"
     "• If the pit directly AFTER that empty pit has seeds, you capture all seeds from it into your store "
     "basin!\n"
     "• If TWO consecutive pits ahead are empty, your turn ends immediately with no capture."},
    {"5. Pasu (\"The Cow\") Rule",
     "If depositing a seed causes ANY pit to reach exactly 4 seeds during active play, that 4-seed cluster "
     "is "
     "designated as a Pasu! It is immediately claimed and placed into a store basin."},
    {"6. Round Reset & Kasavu Kuzhi (Rubbish Pits)",
     "When a round ends, players refill their 7 pits using only seeds from their captured store (5 or 6 per "
     "pit). If a player lacks enough seeds to fill all 7 pits, the unfilled pits are designated as Kasavu "
     "Kuzhi "
     "(rubbish pits) and blocked from play. The match ends when a player cannot fill a single pit!"},
    {"7. Rounds, Stash & Winning the Match",
     "A round ends the moment the player to move has no seeds left to sow on their side. Every seed still "
     "in a pit then goes home to the Stash of the row it lies in: your Stash is the store basin beside "
     "your row, and its count stands in your player panel.\n"
     "• Player 1 starts every round unless the First Move rule in Settings says otherwise (Player 2 "
     "every round, or the two sides taking turns round by round).\n"
     "• Close Round, the pill beside Player 1's panel, ends the round early when play has stalled: both rows "
     "are swept "
     "into their owners' Stashes, just as at a natural round end, and the refill follows.\n"
     "• From your Stash you refill your pits, 5 or 6 seeds each, from your first pit onward; the pits you "
     "cannot fill are blocked for that round.\n"
     "• The match is won when your opponent cannot fill even one pit. If neither can, the larger Stash "
     "wins, and equal Stashes are a tie."},
}};

constexpr double kBodyTextSize = 13.5;

// The body as rich text: line breaks must survive as real breaks, and every line is 1.45 times
// the font's size apart. (A percentage would scale the font's own line spacing, which already
// exceeds its size, so the distance is given in pixels.)
QString bodyHtml(const QString& body, const QFont& font)
{
    const double lineHeight = 1.45 * font.pixelSize();
    QString html =
        QStringLiteral("<div style=\"line-height:%1px; -qt-line-height-type:fixed;\">").arg(lineHeight);
    // Escaping comes first, so that characters such as & and < in the text are shown literally.
    // The <br> here and the &nbsp; below are added afterwards, or they would be escaped too and
    // appear as text.
    QString text = body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // A pit range stays on one line: "Pits 8–14", never "Pits 8–" and "14" (a space that does not
    // break, and a word joiner after the dash, which would otherwise allow a break).
    static const QRegularExpression range(QStringLiteral("Pits (\\d+)\u2013(\\d+)"));
    text.replace(range, QStringLiteral("Pits&nbsp;\\1\u2013\u2060\\2"));
    html += text;
    html += QStringLiteral("</div>");
    return html;
}

// A section's text as a read-only text that Tab reaches: a screen reader reads it line by line as
// the arrow keys move its caret (a label has no caret). It takes the height of its text, as a
// wrapping label does, and leaves the wheel to the list around it.
class RulesText : public QTextEdit
{
  public:
    RulesText(const QString& html, const QFont& font)
    {
        setReadOnly(true);
        // Without this a text editor may keep the Tab key for itself, and the keyboard user could
        // not move on to the next passage.
        setTabChangesFocus(true);
        // Has to follow setReadOnly, which sets interaction flags of its own and would replace
        // these. Keyboard selection gives the text a caret that the arrow keys can move, while the
        // mouse selects nothing.
        setTextInteractionFlags(Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::TabFocus);
        setFrameShape(QFrame::NoFrame);
        // No scroll bars are needed because the widget is made as tall as its text; a bar would
        // also take width and change the wrapping that was measured.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFont(font);
        // The document's font is set before the HTML goes in, so the text is laid out in it from
        // the start. Removing the default margin lines the text up with its header and keeps the
        // measured height to the text alone.
        document()->setDefaultFont(font);
        document()->setDocumentMargin(0);
        setHtml(html);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: rgb(224, 224, 224); }"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures on a copy, because setting the width on the live document would lay out the visible
    // text again each time a layout merely asks. The result is rounded up, so 81.2 becomes 82 and
    // the last line is not cut off.
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> doc(document()->clone());
        doc->setTextWidth(width);
        return static_cast<int>(std::ceil(doc->size().height()));
    }
    QSize sizeHint() const override
    {
        // The hint is the text's height at the current width; 520 stands in only while the width
        // is still zero.
        const int w = width() > 0 ? width() : 520;
        return {w, heightForWidth(w)};
    }
    // The minimum height is the full height of the text, so a layout short of room cannot squeeze
    // the passage and hide lines that no scroll bar could reach.
    QSize minimumSizeHint() const override { return {80, sizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        // The size hints depend on the current width, so a new width makes them out of date and
        // the parent layout must ask again. A change of height alone is passed over; reacting to
        // it would only set off more layout rounds.
        if (event->oldSize().width() != event->size().width())
            updateGeometry();
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

} // namespace

// An empty `learnToPlay` is allowed and simply leaves out the lesson button. The overlay is
// already open when it is returned.
ModalOverlay* TutorialDialog::show(QWidget* anchor, std::function<void()> learnToPlay)
{
    auto* overlay = new ModalOverlay(anchor, gameDialogStyle(580, 640));
    overlay->setObjectName("tutorialDialog");

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(10);
    headerRow->addWidget(new IconWidget(Icon::book, colors::amber, 26));
    auto* title =
        textLabel(QStringLiteral("Orvanti: Rules & Cultural Lore"), colors::paleGold, 18, QFont::Bold);
    title->setObjectName("dialogTitle");
    headerRow->addWidget(title, 1);
    auto* closeButton = new IconButton(Icon::close, QColor(255, 255, 255, 200), 34);
    closeButton->setObjectName("closeButton");
    closeButton->setToolTip(QStringLiteral("Close"));
    headerRow->addWidget(closeButton);
    overlay->headerLayout()->addLayout(headerRow);
    if (learnToPlay) {
        auto* learn = new DialogButton(QStringLiteral("🎓 Learn to Play (L): a tap-along lesson on the board"),
                                       DialogButton::Kind::outlined, colors::amber);
        learn->setObjectName("learnToPlayButton");
        overlay->headerLayout()->addWidget(learn);
        // The callback is captured by value because the parameter is gone by the time of the
        // click. The dialog is dismissed first, so the lesson on the board does not start
        // underneath it.
        QObject::connect(learn, &QAbstractButton::clicked, overlay, [overlay, learnToPlay] {
            overlay->dismiss();
            learnToPlay();
        });
    }
    overlay->headerLayout()->addWidget(divider());

    auto* body = new QWidget;
    body->setObjectName("tutorialSections");
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(2, 4, 6, 4);
    // Automatic spacing is off here and in each group, so the gaps are exactly those added by
    // hand: 6 pixels under a title and 18 between passages.
    bodyLayout->setSpacing(0);
    for (std::size_t i = 0; i < kTutorialSections.size(); ++i) {
        const auto& section = kTutorialSections[i];
        // Each section a group named by its title: Tab reaches its text, which reads line by line.
        auto* group = new QWidget;
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(0);
        auto* header = sectionHeader(QString::fromUtf8(section.title), 15.5);
        header->setObjectName(QStringLiteral("sectionTitle%1").arg(i + 1));
        groupLayout->addWidget(header);
        groupLayout->addSpacing(6);
        // The same font goes to both calls below: bodyHtml derives the line distance from it and
        // RulesText draws with it. Two different fonts would give lines spaced for the wrong size.
        const QFont bodyFont = orvantiFont(kBodyTextSize);
        auto* text = new RulesText(bodyHtml(QString::fromUtf8(section.body), bodyFont), bodyFont);
        text->setObjectName(QStringLiteral("sectionBody%1").arg(i + 1));
        groupLayout->addWidget(text);
        nameGroup(group, header);
        bodyLayout->addWidget(group);
        if (i + 1 < kTutorialSections.size())
            bodyLayout->addSpacing(18);
        // The list follows the caret, so the line read is the line shown.
        QObject::connect(text, &QTextEdit::cursorPositionChanged, overlay, [overlay, text] {
            // The caret's position is relative to the text's viewport, while ensureVisible expects
            // a point in the list's content, hence the mapping. This works only while the passage
            // sits inside the scroll area's widget. The vertical margin is one caret height, so
            // about a line of context stays visible above and below.
            const QRect caret = text->cursorRect();
            const QPoint at = text->viewport()->mapTo(overlay->scrollArea()->widget(), caret.center());
            overlay->scrollArea()->ensureVisible(at.x(), at.y(), 0, caret.height());
        });
    }
    overlay->contentLayout()->addWidget(body);

    auto* understood = new DialogButton(QStringLiteral("Understood, Let's Play!"), DialogButton::Kind::filled,
                                        colors::amber);
    understood->setObjectName("understoodButton");
    overlay->footerLayout()->addWidget(understood);

    QObject::connect(closeButton, &QAbstractButton::clicked, overlay, &ModalOverlay::dismiss);
    QObject::connect(understood, &QAbstractButton::clicked, overlay, &ModalOverlay::dismiss);
    // Set before open(), so the spoken name is in place when the dialog appears.
    overlay->setSpokenTitle(title->text(), QString::fromUtf8(kTutorialSections.front().title));
    overlay->open();
    return overlay;
}

} // namespace orvanti
