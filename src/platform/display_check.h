#pragma once

#include <functional>
#include <string_view>

namespace orvanti {

// Said instead of Qt's abort (a core file and advice to reinstall) when no display can be opened.
inline constexpr const char* kNoDisplayMessage =
    "Orvanti needs a graphical display: DISPLAY/WAYLAND_DISPLAY is not set or cannot be opened";

// Whether Qt can show a window with `platform` (QT_QPA_PLATFORM or the -platform argument: one
// name or a ';' list Qt tries in order, each optionally followed by ":options"; empty for Qt's
// own choice of X11 or Wayland). Only the X11 and Wayland platforms need a display; the probes
// are asked only for a platform that needs theirs.
bool canShowWindows(std::string_view platform, const std::function<bool()>& x11Opens,
                    const std::function<bool()>& waylandOpens);

// The same for this process: its -platform argument or QT_QPA_PLATFORM, and the displays that
// DISPLAY and WAYLAND_DISPLAY name, opened for real.
bool canShowWindows(int argc, char** argv);

} // namespace orvanti
