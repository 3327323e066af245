#include "esi/documentparse.h"

#include <QXmlSimpleReader>

// QDomDocument offers its parser's depth only through the SAX interfaces of Qt's simple reader, deprecated since
// Qt 5.15 but still the parser behind QDomDocument::setContent.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// Passes every event on to the document's own handler and stops the parse at the first element too deep.
class DepthLimit : public QXmlContentHandler
{
public:
    QXmlContentHandler *target = nullptr;

    void setDocumentLocator(QXmlLocator *locator) override { target->setDocumentLocator(locator); }
    bool startDocument() override { return target->startDocument(); }
    bool endDocument() override { return target->endDocument(); }
    bool startPrefixMapping(const QString &prefix, const QString &uri) override
    {
        return target->startPrefixMapping(prefix, uri);
    }
    bool endPrefixMapping(const QString &prefix) override { return target->endPrefixMapping(prefix); }
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &atts) override
    {
        if (++depth > kXmlNestingMax) {
            tooDeep = true;
            return false;
        }
        return target->startElement(namespaceURI, localName, qName, atts);
    }
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override
    {
        --depth;
        return target->endElement(namespaceURI, localName, qName);
    }
    bool characters(const QString &ch) override { return target->characters(ch); }
    bool ignorableWhitespace(const QString &ch) override { return target->ignorableWhitespace(ch); }
    bool processingInstruction(const QString &piTarget, const QString &data) override
    {
        return target->processingInstruction(piTarget, data);
    }
    bool skippedEntity(const QString &name) override { return target->skippedEntity(name); }
    QString errorString() const override
    {
        return tooDeep ? QStringLiteral("elements nested deeper than %1 levels").arg(kXmlNestingMax)
                       : target->errorString();
    }

private:
    int depth = 0;
    bool tooDeep = false;
};

// Qt's simple reader with the depth limit slipped in front of whatever content handler the document installs.
class DepthLimitedReader : public QXmlSimpleReader
{
public:
    DepthLimitedReader()
    {
        // The features QDomDocument::setContent sets for namespace processing.
        setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), true);
        setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), false);
        setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    }
    void setContentHandler(QXmlContentHandler *handler) override
    {
        limit.target = handler;
        QXmlSimpleReader::setContentHandler(handler ? &limit : nullptr);
    }
    QXmlContentHandler *contentHandler() const override { return limit.target; }

private:
    DepthLimit limit;
};

} // namespace

bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column)
{
    QXmlInputSource source(device);
    DepthLimitedReader reader;
    return document.setContent(&source, &reader, errorText, line, column);
}

QT_WARNING_POP
