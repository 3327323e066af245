// oxltool: the command line over the core of Ostrel Xml Parser (see "oxltool --help").

#include "cli/commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return runOxlTool(QCoreApplication::arguments().mid(1));
}
