#include "app/orvanti_app.h"
#include "platform/display_check.h"

#include <QApplication>

#include <cstdio>

// Program start: the platform, then the application root.
int main(int argc, char** argv)
{
    // Without a display Qt would abort (a core file and advice to reinstall): say what is missing.
    if (!orvanti::canShowWindows(argc, argv)) {
        std::fprintf(stderr, "%s\n", orvanti::kNoDisplayMessage);
        return 1;
    }
    QApplication app(argc, argv);
    return orvanti::OrvantiApp::run(app);
}
