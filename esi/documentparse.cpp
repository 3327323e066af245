#include "esi/documentparse.h"

#include <QBuffer>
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

// Counts the attributes of every start tag in the text Qt's parser reads, a chunk at a time, and stops at the first
// element that carries more than kXmlAttributesMax. It only tells markup from text as far as that needs: comments,
// character data, processing instructions and declarations are passed over; whether the document is well-formed is
// left to Qt's parser.
class AttributeCounter
{
public:
    // False once an element beyond the limit has begun; line and column are then those of its '<'.
    bool feed(const QString &chunk)
    {
        for (const QChar ch : chunk) {
            if (!step(ch.unicode()))
                return false;
            advancePosition(ch.unicode());
        }
        return true;
    }
    int line() const { return tagLine; }
    int column() const { return tagColumn; }

private:
    enum State
    {
        Text,
        Open, // after '<'
        Bang, // after "<!", telling a comment or character data from a declaration
        StartTag,
        Quoted,      // an attribute value inside a start tag
        Declaration, // "<!" other than a comment or character data, up to its '>' outside quotes
        DeclarationQuoted,
        EndTag,
        Comment,
        CharacterData,
        Instruction,
    };

    bool step(ushort ch)
    {
        switch (state) {
        case Text:
            if (ch == '<') {
                state = Open;
                tagLine = currentLine;
                tagColumn = currentColumn;
            }
            break;
        case Open:
            state = ch == '!' ? Bang : ch == '?' ? Instruction : ch == '/' ? EndTag : StartTag;
            attributes = 0;
            bang.clear();
            return state != StartTag || step(ch);
        case Bang:
            bang.append(QChar(ch));
            if (bang == QLatin1String("--"))
                enter(Comment);
            else if (bang == QLatin1String("[CDATA["))
                enter(CharacterData);
            else if (!QLatin1String("--").startsWith(bang) && !QLatin1String("[CDATA[").startsWith(bang))
                state = Declaration;
            break;
        case StartTag:
            if (ch == '"' || ch == '\'') {
                quote = ch;
                state = Quoted;
            } else if (ch == '=') {
                return ++attributes <= kXmlAttributesMax;
            } else if (ch == '>') {
                state = Text;
            }
            break;
        case Quoted:
            if (ch == quote)
                state = StartTag;
            break;
        case Declaration:
            if (ch == '"' || ch == '\'') {
                quote = ch;
                state = DeclarationQuoted;
            } else if (ch == '>') {
                state = Text;
            }
            break;
        case DeclarationQuoted:
            if (ch == quote)
                state = Declaration;
            break;
        case EndTag:
            if (ch == '>')
                state = Text;
            break;
        case Comment:
            endsAfter(ch, '-');
            break;
        case CharacterData:
            endsAfter(ch, ']');
            break;
        case Instruction:
            if (ch == '>' && previous == '?')
                state = Text;
            previous = ch;
            break;
        }
        return true;
    }

    void enter(State inside)
    {
        state = inside;
        previous = beforePrevious = 0;
    }
    // A comment ends with "-->", character data with "]]>".
    void endsAfter(ushort ch, ushort doubled)
    {
        if (ch == '>' && previous == doubled && beforePrevious == doubled)
            state = Text;
        beforePrevious = previous;
        previous = ch;
    }
    void advancePosition(ushort ch)
    {
        if (ch == '\n') {
            ++currentLine;
            currentColumn = 1;
        } else {
            ++currentColumn;
        }
    }

    State state = Text;
    int attributes = 0;
    QString bang;
    ushort quote = 0;
    ushort previous = 0;
    ushort beforePrevious = 0;
    int currentLine = 1;
    int currentColumn = 1;
    int tagLine = 0;
    int tagColumn = 0;
};

// Qt's input source with the attribute count checked on every chunk it decodes: at the first element beyond the
// limit the rest of the document is withheld, so that Qt's parser ends there before it reads those attributes.
class AttributeLimitedSource : public QXmlInputSource
{
public:
    explicit AttributeLimitedSource(QIODevice *device) : QXmlInputSource(device) {}

    void fetchData() override
    {
        if (!refused) {
            QXmlInputSource::fetchData();
            refused = !counter.feed(data());
        }
        if (refused)
            setData(QString());
    }
    bool isRefused() const { return refused; }
    const AttributeCounter &position() const { return counter; }

private:
    AttributeCounter counter;
    bool refused = false;
};

} // namespace

bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column)
{
    AttributeLimitedSource source(device);
    DepthLimitedReader reader;
    const bool parsed = document.setContent(&source, &reader, errorText, line, column);
    if (!source.isRefused())
        return parsed;
    document.clear();
    if (errorText)
        *errorText = QStringLiteral("an element with more than %1 attributes").arg(kXmlAttributesMax);
    if (line)
        *line = source.position().line();
    if (column)
        *column = source.position().column();
    return false;
}

QString esi_document_text(const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QXmlInputSource source(&device);
    QString text;
    for (source.fetchData(); !source.data().isEmpty(); source.fetchData())
        text += source.data();
    return text;
}

QT_WARNING_POP
