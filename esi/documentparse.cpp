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

// Stops the parse at the first entity declaration of the document type, before any entity is expanded: Qt limits
// what one entity expands to, not the document, so a few kilobytes of entities referring to each other take
// gigabytes. Device descriptions declare no entities. Everything else goes on to the document's own handlers.
class NoEntities : public QXmlDeclHandler, public QXmlDTDHandler
{
public:
    QXmlDeclHandler *declTarget = nullptr;
    QXmlDTDHandler *dtdTarget = nullptr;

    bool attributeDecl(const QString &element, const QString &attribute, const QString &type,
                       const QString &valueDefault, const QString &value) override
    {
        return !declTarget || declTarget->attributeDecl(element, attribute, type, valueDefault, value);
    }
    bool internalEntityDecl(const QString &, const QString &) override { return false; }
    bool externalEntityDecl(const QString &, const QString &, const QString &) override { return false; }
    bool notationDecl(const QString &name, const QString &publicId, const QString &systemId) override
    {
        return !dtdTarget || dtdTarget->notationDecl(name, publicId, systemId);
    }
    bool unparsedEntityDecl(const QString &, const QString &, const QString &, const QString &) override
    {
        return false;
    }
    QString errorString() const override
    {
        return QStringLiteral("entity declarations are not supported in device descriptions");
    }
};

// Qt's simple reader with the depth limit slipped in front of whatever content handler the document installs, and
// the entity refusal in front of its declaration handlers.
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
    void setDeclHandler(QXmlDeclHandler *handler) override
    {
        entities.declTarget = handler;
        QXmlSimpleReader::setDeclHandler(&entities);
    }
    QXmlDeclHandler *declHandler() const override { return entities.declTarget; }
    void setDTDHandler(QXmlDTDHandler *handler) override
    {
        entities.dtdTarget = handler;
        QXmlSimpleReader::setDTDHandler(&entities);
    }
    QXmlDTDHandler *DTDHandler() const override { return entities.dtdTarget; }

private:
    DepthLimit limit;
    NoEntities entities;
};

} // namespace

bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column)
{
    QXmlInputSource source(device);
    DepthLimitedReader reader;
    return document.setContent(&source, &reader, errorText, line, column);
}

QT_WARNING_POP
