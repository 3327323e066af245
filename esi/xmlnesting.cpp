/*
 * Walks the whole document once to measure its depth, then rewinds the device for the next reader;
 * result is written only on failure.
 */
#include "esi/xmlnesting.h"

#include <QXmlStreamReader>

bool xml_check_nesting(QIODevice &device, EsiLoadResult &result)
{
    {
        QXmlStreamReader reader(&device);
        reader.setNamespaceProcessing(false); // depth is all that counts here
        int depth = 0;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Without this, siblings would add up like nested elements.
                --depth;
            } else if (token == QXmlStreamReader::StartElement && ++depth > kXmlNestingMax) {
                result.status = EsiLoadResult::NotWellFormed;
                result.errorText = QStringLiteral("elements nested deeper than %1 levels").arg(kXmlNestingMax);
                result.line = int(reader.lineNumber());
                result.column = int(reader.columnNumber());
                return false;
            }
        }
    }
    // Malformed XML also ends the loop and gets here, so true vouches for the depth up to that
    // point, not for well-formedness.
    if (device.seek(0))
        return true;
    result.status = EsiLoadResult::CannotRead;
    result.errorText = device.errorString();
    return false;
}
