/*
 * Wraps a libxml2 text reader over a buffer in memory. The constructor creates the reader and
 * routes its errors to OnError, Next advances it and maps its node types onto Node, and the
 * accessors read the current node. failed_ makes any error final, so every later Next returns
 * Error, and problem_ keeps the first message recorded.
 */
#include "formats/LumXmlReader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <mutex>

namespace {

// No network, no DTD, no expansion; errors come to OnError, not stderr.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Turns libxml2's null for a missing value into an empty string, so callers never see null.
const char* Chars(const xmlChar* text)
{
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

LumXmlReader::LumXmlReader(std::string_view document)
{
    // libxml2's parser is set up once per process, before the first reader, even when readers are
    // built on several threads.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // xmlReaderForMemory takes its length as an int, so a larger document is refused before the
    // call.
    if (document.size() > size_t(INT_MAX)) {
        problem_ = "the document is too large";
        failed_ = true;
        return;
    }
    reader_ = xmlReaderForMemory(document.data(), int(document.size()), nullptr, nullptr, kParseOptions);
    if (reader_ == nullptr) {
        problem_ = "the XML reader cannot start";
        failed_ = true;
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(reader_, &LumXmlReader::OnError, this);
}

LumXmlReader::~LumXmlReader()
{
    if (reader_ != nullptr)
        xmlFreeTextReader(reader_);
}

void LumXmlReader::OnError(void* self, struct _xmlError* error)
{
    auto* reader = static_cast<LumXmlReader*>(self);
    // Only the first message is kept, and its trailing newlines are cut so that Problem() ends
    // without a line break.
    if (reader->problem_.empty() && error != nullptr && error->message != nullptr) {
        reader->problem_ = error->message;
        while (!reader->problem_.empty() && reader->problem_.back() == '\n')
            reader->problem_.pop_back();
    }
}

LumXmlReader::Node LumXmlReader::Next()
{
    if (failed_)
        return Node::Error;
    // The end of an empty element, queued by the previous call, comes out before the reader moves
    // on.
    if (pendingEnd_) {
        pendingEnd_ = false;
        return Node::EndElement;
    }
    for (;;) {
        const int result = xmlTextReaderRead(reader_);
        if (result == 0)
            return Node::End;
        if (result < 0) {
            failed_ = true;
            if (problem_.empty())
                problem_ = "the XML is not well formed";
            return Node::Error;
        }
        depth_ = xmlTextReaderDepth(reader_);
        // The root is at depth 0, so with kMaxDepth at 256 a node at depth 257 ends the walk.
        if (depth_ > kMaxDepth) {
            failed_ = true;
            problem_ = "elements nest too deeply";
            return Node::Error;
        }
        switch (xmlTextReaderNodeType(reader_)) {
        case XML_READER_TYPE_ELEMENT:
            pendingEnd_ = xmlTextReaderIsEmptyElement(reader_) == 1;
            return Node::Element;
        case XML_READER_TYPE_END_ELEMENT:
            return Node::EndElement;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            return Node::Text;
        default:
            break;
        }
    }
}

std::string_view LumXmlReader::Name() const
{
    return reader_ != nullptr ? Chars(xmlTextReaderConstLocalName(reader_)) : "";
}

std::string_view LumXmlReader::Namespace() const
{
    return reader_ != nullptr ? Chars(xmlTextReaderConstNamespaceUri(reader_)) : "";
}

std::string_view LumXmlReader::Text() const
{
    return reader_ != nullptr ? Chars(xmlTextReaderConstValue(reader_)) : "";
}

std::string LumXmlReader::Attribute(const char* localName, const char* namespaceUri) const
{
    if (reader_ == nullptr)
        return {};
    // libxml2 hands back its own allocated copy here, so the text is copied into a std::string and
    // the copy freed with xmlFree.
    xmlChar* value = xmlTextReaderGetAttributeNs(reader_, reinterpret_cast<const xmlChar*>(localName),
        reinterpret_cast<const xmlChar*>(namespaceUri));
    if (value == nullptr)
        return {};
    std::string text(Chars(value));
    xmlFree(value);
    return text;
}

// Example: "  a \n\t b  " gives "a b". Leading white space is dropped because nothing has been
// collected yet, the inner run becomes one space, and the trailing run is never written because no
// character follows it.
std::string CollapsedXmlSpace(std::string_view text)
{
    std::string collapsed;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !collapsed.empty();
            continue;
        }
        if (space)
            collapsed.push_back(' ');
        space = false;
        collapsed.push_back(c);
    }
    return collapsed;
}
