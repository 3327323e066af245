/*
 * Streams through the file with a depth counter, so that only Module elements directly inside a
 * Modules child of the root count.
 */
#include "esi/moduledescription.h"

#include <QFile>
#include <QXmlStreamReader>

int esi_module_description_modules(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("EtherCATModule"))
        return -1;
    int modules = 0;
    int depth = 1;
    bool inModules = false;
    // A parse error ends this loop too, and the modules counted until then are returned.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name() == QLatin1String("Modules"))
                inModules = true;
            else if (depth == 3 && inModules && xml.name() == QLatin1String("Module"))
                ++modules;
        } else if (token == QXmlStreamReader::EndElement) {
            // Compares the depth before the decrement: 2 means a child of the root closes.
            if (depth-- == 2)
                inModules = false;
        }
    }
    return modules;
}
