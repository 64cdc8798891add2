#include <QApplication>

#include "app/Startup.h"
#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    tk::TApplication application;
    CreateProgramForms();
    application.Run();
    return 0;
}
