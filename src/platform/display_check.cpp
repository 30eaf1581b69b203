#include "platform/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace orvanti {

namespace {

std::string_view envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The X server named by DISPLAY accepts a connection (its authorisation included). libxcb is
// loaded only here: Qt's X11 platform links it, so where it is missing that platform is too.
bool x11DisplayOpens()
{
    const std::string_view display = envOrEmpty("DISPLAY");
    if (display.empty())
        return false;
    void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    bool opens = false;
    if (connect && hasError && disconnect) {
        // Never null: a failed connection is an object in an error state, freed the same way.
        void* connection = connect(std::string(display).c_str(), nullptr);
        opens = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(lib);
    return opens;
}

// A compositor listens on the socket WAYLAND_DISPLAY names (a path, or a name in XDG_RUNTIME_DIR).
bool waylandDisplayOpens()
{
    const std::string_view name = envOrEmpty("WAYLAND_DISPLAY");
    if (name.empty())
        return false;
    std::string path(name);
    if (path.front() != '/') {
        const std::string_view dir = envOrEmpty("XDG_RUNTIME_DIR");
        if (dir.empty())
            return false;
        path = std::string(dir) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool opens = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return opens;
}

} // namespace

bool canShowWindows(std::string_view platform, const std::function<bool()>& x11Opens,
                    const std::function<bool()>& waylandOpens)
{
    if (platform.empty())
        return x11Opens() || waylandOpens();
    while (!platform.empty()) {
        const std::size_t end = platform.find(';');
        std::string_view name = platform.substr(0, end);
        platform = end == std::string_view::npos ? std::string_view() : platform.substr(end + 1);
        name = name.substr(0, name.find(':'));
        if (name.empty())
            continue;
        if (name == "xcb") {
            if (x11Opens())
                return true;
        } else if (name.substr(0, 7) == "wayland") {
            if (waylandOpens())
                return true;
        } else {
            return true; // offscreen, minimal, vnc, eglfs, ...: no display of ours to check
        }
    }
    return false;
}

bool canShowWindows(int argc, char** argv)
{
    std::string_view platform = envOrEmpty("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            platform = argv[i + 1];
    }
    return canShowWindows(platform, x11DisplayOpens, waylandDisplayOpens);
}

} // namespace orvanti
