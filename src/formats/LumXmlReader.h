#pragma once
// A pull reader over one XML document held in memory (an EPUB's container
// and package, an FB2 book), on libxml2's reader interface. It never
// reaches outside the document: no network, no external entities, no DTD
// is loaded, and entity references are not expanded. Elements nest at most
// kMaxDepth deep; deeper, or broken XML, ends the walk with Error.
//
// An empty element ("<x/>") comes as an Element followed by its
// EndElement, so that callers need no second rule for it.
#include <cstddef>
#include <string>
#include <string_view>

class LumXmlReader {
public:
    enum class Node { Element, EndElement, Text, End, Error };
    static constexpr int kMaxDepth = 256;

    explicit LumXmlReader(std::string_view document);
    ~LumXmlReader();
    LumXmlReader(const LumXmlReader&) = delete;
    LumXmlReader& operator=(const LumXmlReader&) = delete;

    // Moves to the next element start, element end or text (CDATA and
    // white space included); comments, processing instructions and the
    // document type are passed over.
    [[nodiscard]] Node Next();

    // The current element's local name and namespace URI.
    std::string_view Name() const;
    std::string_view Namespace() const;
    // The nesting depth of the current node (the root element is 0).
    int Depth() const { return depth_; }
    // The current text.
    std::string_view Text() const;
    // The attribute of the current element with this local name, in this
    // namespace (none: the attribute without a namespace); empty when
    // missing.
    std::string Attribute(const char* localName, const char* namespaceUri = nullptr) const;

    // What was wrong when Next() gave Error.
    const std::string& Problem() const { return problem_; }

private:
    static void OnError(void* self, struct _xmlError* error);

    struct _xmlTextReader* reader_ = nullptr;
    std::string problem_;
    int depth_ = 0;
    // An empty element's end, given on the next call.
    bool pendingEnd_ = false;
    bool failed_ = false;
};

// Text content as a reader sees it: trimmed, every inner run of XML white
// space made one space.
[[nodiscard]] std::string CollapsedXmlSpace(std::string_view text);
