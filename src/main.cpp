#include "app/orvanti_app.h"

#include <QApplication>

// Program start: the platform, then the application root.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return orvanti::OrvantiApp::run(app);
}
