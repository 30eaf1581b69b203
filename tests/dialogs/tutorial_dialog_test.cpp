// The rules and lore: its closing paths, its layout on a low window and its line breaks.
#include "dialog_test_support.h"

#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

namespace orvanti {

using namespace kit;
namespace {

using namespace orvanti::testing;

// Each test opens the dialog over the fixture's window with open() and reads it through the
// overlay pointer. Child widgets are looked up by object name, so renaming sectionTitle,
// sectionBody, closeButton, dialogTitle or understoodButton breaks these tests.
class TutorialDialogTest : public DialogTest
{
  protected:
    ModalOverlay* open()
    {
        overlay = TutorialDialog::show(window.get());
        pump();
        return overlay;
    }
    // A QPointer turns null when its object is destroyed, so isNull() after closing shows that the
    // overlay was deleted and not merely hidden. Calling open() again points it at the new
    // overlay.
    QPointer<ModalOverlay> overlay;
};

// A section's text laid out at the width it is shown at.
std::unique_ptr<QTextDocument> laidOut(const QTextEdit* body)
{
    // Works on a clone so that setting a text width leaves the widget's own document alone. The
    // clone has no parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QTextDocument> doc(body->document()->clone());
    // The viewport's width is the room the text really has, without frame or margins of the
    // widget, so the lines break where the player sees them break.
    doc->setTextWidth(body->viewport()->width());
    doc->size(); // lays the text out
    return doc;
}

// Runs every closing path in one window, opening a fresh dialog for each, so a path that leaves
// something behind can also upset the next one.
TEST_F(TutorialDialogTest, EveryWayOfClosingClosesAndChangesNothing)
{
    const std::vector<std::pair<const char*, std::function<void(ModalOverlay*)>>> ways = {
        {"cross", [](ModalOverlay* o) { click(named<QAbstractButton>(o, "closeButton")); }},
        {"understood", [](ModalOverlay* o) { click(button(o, "Understood, Let's Play!")); }},
        {"tap outside", [](ModalOverlay* o) { tapOutside(o); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Taken before the dialog opens, so a change made by showing it would be caught as well as
        // one made by closing it.
        const BoardState before = controller->boardState();
        open();
        EXPECT_EQ(ModalOverlay::topmostIn(window.get()), overlay.data());
        close(overlay.data());
        pump();
        EXPECT_TRUE(overlay.isNull());
        EXPECT_EQ(controller->boardState(), before);
    }
}

TEST_F(TutorialDialogTest, SectionsKeepTheirTitlesAndOrder)
{
    open();
    const char* titles[] = {"1. Heritage & Cultural Significance",
                            "2. Continuous-Lap Sowing",
                            "3. Chaining & Scooping",
                            "4. Capturing & Turn End",
                            "5. Pasu (\"The Cow\") Rule",
                            "6. Round Reset & Kasavu Kuzhi (Rubbish Pits)",
                            "7. Rounds, Stash & Winning the Match"};
    // Starts below zero so that a first title at y = 0 still counts as lower than the previous
    // one.
    int lastY = -1;
    for (int i = 0; i < 7; ++i) {
        // Object names count from 1 while the loop counts from 0: i = 0 checks sectionTitle1
        // against titles[0].
        auto* title =
            named<QLabel>(overlay, QStringLiteral("sectionTitle%1").arg(i + 1).toLatin1().constData());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(titles[i]));
        // A label's own y is relative to its parent. Mapping to the overlay gives all titles one
        // origin, so they can be compared.
        const int y = title->mapTo(overlay.data(), QPoint()).y();
        EXPECT_GT(y, lastY);
        lastY = y;
    }
    // Pits counted 1–14, as everywhere else the player reads them.
    EXPECT_TRUE(named<QTextEdit>(overlay, "sectionBody2")
                    ->toPlainText()
                    .remove(QChar(0x2060))
                    .contains(QString::fromUtf8("(Pits 1–7 for Player 1, Pits 8–14 for Player 2)")));
}

// The two bullet lines of the capture rules start lines of their own, also when the text wraps.
TEST_F(TutorialDialogTest, BulletsStartTheirOwnLines)
{
    open();
    auto* body = named<QTextEdit>(overlay, "sectionBody4");
    ASSERT_NE(body, nullptr);
    const auto doc = laidOut(body);
    const QString plain = doc->toPlainText();
    // The total ties the later count together: two bullets in the text and two at line starts
    // means that neither was missed.
    EXPECT_EQ(plain.count(QChar(0x2022)), 2);
    int bulletsAtLineStart = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // textStart() counts from the start of the block, so the line is cut from block.text()
            // and not from the whole plain text.
            const QString lineText = block.text().mid(line.textStart(), line.textLength());
            if (lineText.startsWith(QChar(0x2022)))
                ++bulletsAtLineStart;
            // A bullet never sits inside a line.
            EXPECT_FALSE(lineText.mid(1).contains(QChar(0x2022))) << lineText.toStdString();
        }
    }
    EXPECT_EQ(bulletsAtLineStart, 2);
    EXPECT_TRUE(plain.startsWith("If your last seed lands such that the immediate next pit is EMPTY:"));
}

// Holds for the step between two paragraphs too, because the tops of all blocks go into one list:
// extra spacing between paragraphs would fail here.
TEST_F(TutorialDialogTest, BodyLinesAreOneAndAHalfFontSizesApart)
{
    open();
    for (int i = 1; i <= 7; ++i) {
        auto* body = named<QTextEdit>(overlay, QStringLiteral("sectionBody%1").arg(i).toLatin1().constData());
        ASSERT_NE(body, nullptr);
        SCOPED_TRACE(i);
        const auto doc = laidOut(body);
        std::vector<double> tops;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            // A line's y is relative to its layout and the layout's position to the document; only
            // their sum can be compared across blocks.
            for (int l = 0; l < layout->lineCount(); ++l)
                tops.push_back(layout->position().y() + layout->lineAt(l).y());
        }
        // With a single line the loop below would compare nothing and pass.
        ASSERT_GE(tops.size(), 2u) << "every body wraps to several lines";
        // The expected step is 1.45 times the font's pixel size: a 14 pixel font gives 20.3, so
        // 19.7 to 20.9 pass. The font must be sized in pixels, since pixelSize() returns -1 for
        // one sized in points.
        for (std::size_t l = 1; l < tops.size(); ++l)
            EXPECT_NEAR(tops[l] - tops[l - 1], 1.45 * body->font().pixelSize(), 0.6);
    }
}

// A screen reader reads each section as a read-only text in a group named by the section's title,
// line by line as shown; the text is shown whole, never scrolled inside itself.
TEST_F(TutorialDialogTest, EachSectionIsATextReadLineByLine)
{
    open();
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        auto* body = named<QTextEdit>(overlay, QStringLiteral("sectionBody%1").arg(i).toLatin1().constData());
        ASSERT_NE(body, nullptr);
        const auto doc = laidOut(body);
        // The laid-out height is cut to whole pixels, so 120.4 needs a viewport of at least 120. A
        // smaller viewport would mean text hidden inside the body.
        EXPECT_GE(body->viewport()->height(), static_cast<int>(doc->size().height()));
        // The focus policy is a set of flags, so this accepts any policy that includes the Tab
        // key, such as Qt::StrongFocus.
        EXPECT_TRUE(body->focusPolicy() & Qt::TabFocus);

        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(body);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->state().readOnly);
        QAccessibleTextInterface* lines = text->textInterface();
        ASSERT_NE(lines, nullptr);
        // The clone's first line serves as the reference for what the accessible interface should
        // report as its first line.
        const QTextLine first = doc->begin().layout()->lineAt(0);
        int start = -1;
        int end = -1;
        const QString line = lines->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        // Both sides are trimmed because a wrapped line may carry the space or line end at which
        // it broke.
        EXPECT_EQ(line.trimmed(), doc->begin().text().mid(first.textStart(), first.textLength()).trimmed());
        EXPECT_LT(end, lines->characterCount()) << "the first line is not the whole text";

        QAccessibleInterface* group = text->parent();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(
            group->text(QAccessible::Name),
            named<QLabel>(overlay, QStringLiteral("sectionTitle%1").arg(i).toLatin1().constData())->text());
    }
}

TEST_F(TutorialDialogTest, LowWindowScrollsTheListBetweenFixedHeaderAndButton)
{
    // The size is set before opening, so the dialog is laid out for the low window from the start.
    window->resize(900, 480);
    open();
    QWidget* card = overlay->card();
    EXPECT_LE(card->width(), 580);
    // Reads the card's geometry as window coordinates, which needs the card's parent to start at
    // the window's top left corner.
    EXPECT_TRUE(window->rect().contains(card->geometry()));
    auto* title = named(overlay, "dialogTitle");
    auto* understood = named(overlay, "understoodButton");
    const QPoint titleAt = title->mapTo(window.get(), QPoint());
    const QPoint buttonAt = understood->mapTo(window.get(), QPoint());
    EXPECT_TRUE(card->geometry().contains(QRect(buttonAt, understood->size())));
    QScrollBar* bar = overlay->scrollArea()->verticalScrollBar();
    // Without a scroll range, setting the value would move nothing and the checks for a fixed
    // header and button would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    pump();
    EXPECT_EQ(title->mapTo(window.get(), QPoint()), titleAt);
    EXPECT_EQ(understood->mapTo(window.get(), QPoint()), buttonAt);
    // The last section is reachable: scrolled to the end, its body lies inside the visible list.
    auto* last = named(overlay, "sectionBody7");
    // The viewport and the last body are both mapped to the window, as they have different
    // parents. The body must fit whole, not just overlap.
    const QRect viewport(overlay->scrollArea()->viewport()->mapTo(window.get(), QPoint()),
                         overlay->scrollArea()->viewport()->size());
    EXPECT_TRUE(viewport.contains(QRect(last->mapTo(window.get(), QPoint()), last->size())));

    // On a tall window the card stays within 640 pixels.
    overlay->dismiss();
    window->resize(1600, 1000);
    open();
    EXPECT_LE(overlay->card()->height(), 640);
}

} // namespace
} // namespace orvanti
