/*
 * Runs a table of platform strings through canShowWindows with two fake display probes, and checks
 * both the answer and which probes were asked, in what order, so no real display is needed.
 */
#include "platform/display_check.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanti {
namespace {

// Which platform names need which display, and that a list is tried in order as Qt does.
TEST(DisplayCheck, APlatformNeedsOnlyItsOwnDisplay)
{
    struct Case
    {
        const char* platform;
        bool x11;
        bool wayland;
        bool canShow;
        const char* probed; // which probes were asked, in order
    };
    // An entry's options after a colon don't change its probe, and the first entry that can show
    // ends the search: "xcb;offscreen" without X11 asks x, then succeeds with no further probe. An
    // empty string tries X11 then Wayland, but ";" asks neither and fails.
    const Case cases[] = {
        {"", false, false, false, "xw"},
        {"", true, false, true, "x"},
        {"", false, true, true, "xw"},
        {"xcb", false, true, false, "x"},
        {"xcb", true, false, true, "x"},
        {"wayland", true, false, false, "w"},
        {"wayland-egl", false, true, true, "w"},
        {"offscreen", false, false, true, ""},
        {"offscreen:fontengine=freetype", false, false, true, ""},
        {"minimal", false, false, true, ""},
        {"wayland;xcb", true, false, true, "wx"},
        {"wayland;xcb", false, false, false, "wx"},
        {"xcb;offscreen", false, false, true, "x"},
        {"xcb:nograb", false, false, false, "x"},
        {";", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("platform \"") + c.platform + "\", X11 " + (c.x11 ? "opens" : "closed") +
                     ", Wayland " + (c.wayland ? "opens" : "closed"));
        std::string probed;
        const bool canShow = canShowWindows(
            c.platform,
            [&] {
                // Each call leaves a letter, so a repeated, needless or misordered probe fails the
                // comparison even when the answer is right.
                probed += 'x';
                return c.x11;
            },
            [&] {
                probed += 'w';
                return c.wayland;
            });
        EXPECT_EQ(canShow, c.canShow);
        EXPECT_EQ(probed, c.probed);
    }
}

} // namespace
} // namespace orvanti
