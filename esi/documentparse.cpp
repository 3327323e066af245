#include "esi/documentparse.h"

#include "model/loadtexts.h"

#include <QBuffer>
#include <QXmlSimpleReader>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

// QDomDocument offers its parser's depth only through the SAX interfaces of Qt's simple reader, deprecated since
// Qt 5.15 but still the parser behind QDomDocument::setContent.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// What the attribute counter (below) learns ahead of Qt's parser about the start tags whose attribute values refer
// to entities, for the content handler: the ordinal of each such tag (1 for the document's first start tag) and how
// many entity references its values hold.
struct EntitiesInTag
{
    qint64 tag = 0;
    int references = 0;
};
using EntitiesInTags = std::deque<EntitiesInTag>;

// Passes every event on to the document's own handler and stops the parse at the first element too deep and at the
// first namespace declaration beyond the limits. Holds back what Qt's simple reader reports of an undeclared entity
// in an attribute value: it reports that as a skipped entity before the element starts, and the DOM would give the
// parent element an entity-reference node for it, where QDomDocument's plain parse only drops the reference from the
// value.
class StructureLimits : public QXmlContentHandler
{
public:
    QXmlContentHandler *target = nullptr;
    EntitiesInTags *entitiesInTags = nullptr; // filled by the attribute counter as it reads ahead

    void setDocumentLocator(QXmlLocator *locator) override { target->setDocumentLocator(locator); }
    bool startDocument() override { return target->startDocument(); }
    bool endDocument() override { return passSkippedEntities() && target->endDocument(); }
    bool startPrefixMapping(const QString &prefix, const QString &uri) override
    {
        ++declaredHere;
        if (declaredHere > kXmlNamespacesPerElementMax)
            fault = load_too_many_namespaces_text(kXmlNamespacesPerElementMax);
        else if (inScope + declaredHere > kXmlNamespacesInScopeMax)
            fault = load_too_many_namespaces_in_scope_text(kXmlNamespacesInScopeMax);
        return fault.isEmpty() && target->startPrefixMapping(prefix, uri);
    }
    bool endPrefixMapping(const QString &prefix) override { return target->endPrefixMapping(prefix); }
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &atts) override
    {
        if (declared.size() >= kXmlNestingMax) {
            fault = load_nested_too_deep_text(kXmlNestingMax);
            return false;
        }
        declared.push_back(declaredHere);
        inScope += declaredHere;
        declaredHere = 0;
        dropSkippedEntitiesOfTag(++tags);
        return passSkippedEntities() && target->startElement(namespaceURI, localName, qName, atts);
    }
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override
    {
        if (!declared.empty()) {
            inScope -= declared.back();
            declared.pop_back();
        }
        return passSkippedEntities() && target->endElement(namespaceURI, localName, qName);
    }
    bool characters(const QString &ch) override { return passSkippedEntities() && target->characters(ch); }
    bool ignorableWhitespace(const QString &ch) override
    {
        return passSkippedEntities() && target->ignorableWhitespace(ch);
    }
    bool processingInstruction(const QString &piTarget, const QString &data) override
    {
        return passSkippedEntities() && target->processingInstruction(piTarget, data);
    }
    // Held until the next event tells whether it came from the next element's attribute values.
    bool skippedEntity(const QString &name) override
    {
        skipped.push_back(name);
        return true;
    }
    QString errorString() const override { return fault.isEmpty() ? target->errorString() : fault; }

private:
    // The reader reports the skipped entities of a start tag's values last before the element starts, behind those
    // of the text before it.
    void dropSkippedEntitiesOfTag(qint64 tag)
    {
        if (!entitiesInTags)
            return;
        while (!entitiesInTags->empty() && entitiesInTags->front().tag < tag) // none is left behind a well-formed tag
            entitiesInTags->pop_front();
        if (entitiesInTags->empty() || entitiesInTags->front().tag != tag)
            return;
        const int references = entitiesInTags->front().references;
        skipped.resize(skipped.size() - std::min(skipped.size(), size_t(references)));
        entitiesInTags->pop_front();
    }
    bool passSkippedEntities()
    {
        for (const QString &name : skipped) {
            if (!target->skippedEntity(name)) {
                skipped.clear();
                return false;
            }
        }
        skipped.clear();
        return true;
    }

    std::vector<int> declared; // the namespace declarations of each open element, the root first
    int declaredHere = 0;      // those of the element being started
    int inScope = 0;           // the sum of `declared`
    qint64 tags = 0;
    std::vector<QString> skipped;
    QString fault;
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
    QString errorString() const override { return load_entity_declaration_text(); }
};

// Qt's simple reader with the structure limits slipped in front of whatever content handler the document installs,
// and the entity refusal in front of its declaration handlers.
class LimitedReader : public QXmlSimpleReader
{
public:
    explicit LimitedReader(EntitiesInTags *entitiesInTags)
    {
        limits.entitiesInTags = entitiesInTags;
        // The features QDomDocument::setContent sets for namespace processing.
        setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), true);
        setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), false);
        setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    }
    void setContentHandler(QXmlContentHandler *handler) override
    {
        limits.target = handler;
        QXmlSimpleReader::setContentHandler(handler ? &limits : nullptr);
    }
    QXmlContentHandler *contentHandler() const override { return limits.target; }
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
    StructureLimits limits;
    NoEntities entities;
};

// The length of a name being read and its first six characters, as much as the counter tells names by.
class NameStart
{
public:
    void clear() { length = 0; }
    void append(ushort ch)
    {
        if (length < int(sizeof(chars)))
            chars[length] = ch < 0x80 ? char(ch) : '\x80';
        ++length;
    }
    bool isEmpty() const { return length == 0; }
    bool is(const char *name) const { return length == int(std::strlen(name)) && startsWith(name); }
    bool startsWith(const char *prefix) const
    {
        const int size = int(std::strlen(prefix));
        return length >= size && std::memcmp(chars, prefix, size_t(size)) == 0;
    }

private:
    char chars[6] = {};
    int length = 0;
};

// Counts the attributes of every start tag in the text Qt's parser reads, a chunk at a time, and stops at the first
// element that carries more than kXmlAttributesMax (namespace declarations not counted: the content handler limits
// those). It only tells markup from text as far as that needs: comments, character data, processing instructions and
// the document type declaration with its internal subset (and the comments, instructions and quoted literals there)
// are passed over; whether the document is well-formed is left to Qt's parser. On the way it notes the start tags
// whose attribute values refer to entities, for the content handler.
class AttributeCounter
{
public:
    explicit AttributeCounter(EntitiesInTags *entitiesInTags) : entitiesInTags(entitiesInTags) {}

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
        Quoted,    // an attribute value inside a start tag
        Reference, // a reference inside an attribute value, after its '&'
        EndTag,
        Comment,
        CharacterData,
        Instruction,
        Declaration,       // the document type declaration outside its internal subset
        DeclarationQuoted, // a literal of it
        Subset,            // inside the internal subset's brackets, between its declarations
        Markup,            // a declaration of the internal subset, up to its '>' outside quotes
        MarkupQuoted,
    };

    bool step(ushort ch)
    {
        switch (state) {
        case Text:
        case Subset:
            if (ch == '<') {
                state = Open;
                tagLine = currentLine;
                tagColumn = currentColumn;
            } else if (state == Subset && ch == ']') {
                state = Declaration;
            }
            break;
        case Open:
            bang.clear();
            if (ch == '!' || ch == '?') {
                state = ch == '!' ? Bang : Instruction;
                previous = 0;
            } else if (inSubset) {
                state = Markup;
            } else if (ch == '/') {
                state = EndTag;
            } else {
                return startTag(ch);
            }
            break;
        case Bang:
            bang.append(QChar(ch));
            if (bang == QLatin1String("--"))
                enter(Comment);
            else if (!inSubset && bang == QLatin1String("[CDATA["))
                enter(CharacterData);
            else if (!QLatin1String("--").startsWith(bang) && !QLatin1String("[CDATA[").startsWith(bang))
                state = inSubset ? Markup : Declaration;
            break;
        case StartTag:
            return inStartTag(ch);
        case Quoted:
            if (ch == quote)
                state = StartTag;
            else if (ch == '&')
                beginReference();
            break;
        case Reference:
            inReference(ch);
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
                state = resumed();
            previous = ch;
            break;
        case Declaration:
            quotedBy(ch, DeclarationQuoted);
            if (ch == '[') {
                state = Subset;
                inSubset = true;
            } else if (ch == '>') {
                state = Text;
                inSubset = false;
            }
            break;
        case Markup:
            quotedBy(ch, MarkupQuoted);
            if (ch == '>')
                state = Subset;
            break;
        case DeclarationQuoted:
        case MarkupQuoted:
            if (ch == quote)
                state = state == DeclarationQuoted ? Declaration : Markup;
            break;
        }
        return true;
    }

    bool startTag(ushort ch)
    {
        state = StartTag;
        ++tags;
        attributes = 0;
        entityReferences = 0;
        name.clear();
        inName = false;
        return inStartTag(ch);
    }
    bool inStartTag(ushort ch)
    {
        if (ch == '"' || ch == '\'') {
            quote = ch;
            state = Quoted;
            inName = false;
        } else if (ch == '=') {
            inName = false;
            const bool declaration = name.is("xmlns") || name.startsWith("xmlns:");
            return declaration || ++attributes <= kXmlAttributesMax;
        } else if (ch == '>') {
            state = Text;
            if (entityReferences > 0)
                entitiesInTags->push_back({tags, entityReferences});
        } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '/') {
            inName = false;
        } else {
            if (!inName)
                name.clear();
            inName = true;
            name.append(ch);
        }
        return true;
    }
    void beginReference()
    {
        state = Reference;
        reference.clear();
    }
    // Qt reads a character reference and the five predefined entities itself; any other name is an entity it
    // reports as skipped.
    void inReference(ushort ch)
    {
        if (ch == ';' || ch == quote) {
            const bool predefined = reference.is("lt") || reference.is("gt") || reference.is("amp") ||
                                    reference.is("apos") || reference.is("quot");
            if (ch == ';' && !reference.isEmpty() && !reference.startsWith("#") && !predefined)
                ++entityReferences;
            state = ch == ';' ? Quoted : StartTag;
            return;
        }
        reference.append(ch);
    }
    void quotedBy(ushort ch, State quoted)
    {
        if (ch == '"' || ch == '\'') {
            quote = ch;
            state = quoted;
        }
    }
    void enter(State inside)
    {
        state = inside;
        previous = beforePrevious = 0;
    }
    State resumed() const { return inSubset ? Subset : Text; }
    // A comment ends with "-->", character data with "]]>".
    void endsAfter(ushort ch, ushort doubled)
    {
        if (ch == '>' && previous == doubled && beforePrevious == doubled)
            state = resumed();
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

    EntitiesInTags *entitiesInTags;
    State state = Text;
    bool inSubset = false; // the internal subset has begun (it ends with the document type declaration)
    qint64 tags = 0;
    int attributes = 0;
    NameStart name; // the attribute name being read
    bool inName = false;
    int entityReferences = 0;
    NameStart reference; // the entity reference being read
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
    AttributeLimitedSource(QIODevice *device, EntitiesInTags *entitiesInTags)
        : QXmlInputSource(device), counter(entitiesInTags)
    {
    }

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
    EntitiesInTags entitiesInTags;
    AttributeLimitedSource source(device, &entitiesInTags);
    LimitedReader reader(&entitiesInTags);
    const bool parsed = document.setContent(&source, &reader, errorText, line, column);
    if (!source.isRefused())
        return parsed;
    document.clear();
    if (errorText)
        *errorText = load_too_many_attributes_text(kXmlAttributesMax);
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
