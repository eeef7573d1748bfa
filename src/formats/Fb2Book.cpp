/*
 * Turns an FB2 XML document into the common e-book text. One walk over LumXmlReader nodes keeps a
 * stack of open element names and, from it, decides whether each piece of text belongs to
 * title-info, to a body or to nothing. Title-info yields the first book title and each author's
 * name parts; body text is escaped into markup, the main body into one buffer and note bodies into
 * another, which Finish appends after the main text before closing the frame. ReadCompressed finds
 * the document inside a ZIP archive and hands it to the same walk.
 */
#include "formats/Fb2Book.h"

#include "formats/LumXmlReader.h"
#include "platform/Utf.h"
#include "platform/ZipMemberReader.h"

#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

// Elements whose content is one paragraph of the book.
constexpr std::array<std::string_view, 5> kParagraphs = {"p", "v", "subtitle", "text-author", "tr"};
// What the markup of the book begins and ends with.
constexpr std::string_view kMarkupStart = "<html><body>\n";
constexpr std::string_view kMarkupEnd = "</body></html>\n";
// Start and end together, used only to size the markup buffer up front.
constexpr std::string_view kMarkupFrame = "<html><body>\n</body></html>\n";
// Bodies of these names follow the main text.
constexpr std::array<std::string_view, 2> kNoteBodies = {"notes", "comments"};

bool IsOneOf(std::string_view name, const auto& names)
{
    for (const std::string_view candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

// Only A to Z are folded, which is enough for the ASCII extensions compared here.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i) {
        if (Lower(text[text.size() - end.size() + i]) != Lower(end[i]))
            return false;
    }
    return true;
}

struct AuthorParts {
    std::string first;
    std::string middle;
    std::string last;
    std::string nickname;

    // Example: last "L", first "F" and no middle give "L F"; with all three empty the nickname is
    // used, and with that empty too the name is empty.
    std::u16string Name() const
    {
        std::string name;
        for (const std::string* part : {&last, &first, &middle}) {
            if (part->empty())
                continue;
            if (!name.empty())
                name.push_back(' ');
            name += *part;
        }
        return FromUtf8(name.empty() ? nickname : name);
    }
};

// One walk over the document. `path` holds the names of the open elements.
class Fb2Walk {
public:
    [[nodiscard]] LumResult<LumEbookText> Run(std::string_view document)
    {
        // The markup is about as long as the document; growing it step by
        // step would copy it many times over.
        main_.reserve(document.size() + kMarkupFrame.size());
        main_ = kMarkupStart;
        LumXmlReader xml(document);
        for (;;) {
            switch (xml.Next()) {
            case LumXmlReader::Node::Element:
                if (LumStatus started = Start(xml); !started)
                    return started.Failure();
                break;
            case LumXmlReader::Node::EndElement:
                End();
                break;
            case LumXmlReader::Node::Text:
                TakeText(xml.Text());
                break;
            case LumXmlReader::Node::Error:
                return Fail(FailureKind::Damaged, "the FB2 document is damaged: " + xml.Problem());
            case LumXmlReader::Node::End:
                return Finish();
            }
        }
    }

private:
    bool Inside(std::string_view name) const
    {
        for (const std::string& open : path_) {
            if (open == name)
                return true;
        }
        return false;
    }
    // The root FictionBook is path_[0], so this holds for title-info directly under description
    // and for every element nested in it.
    bool InTitleInfo() const { return path_.size() >= 3 && path_[1] == "description" && path_[2] == "title-info"; }

    [[nodiscard]] LumStatus Start(const LumXmlReader& xml)
    {
        const std::string name(xml.Name());
        // Only the root element's name is checked; any other root fails the whole read.
        if (path_.empty() && name != "FictionBook")
            return Fail(FailureKind::Damaged, "not an FB2 document (its root is " + name + ")");
        path_.push_back(name);
        if (name == "body") {
            const std::string bodyName = xml.Attribute("name");
            // An unnamed body, or a named one other than notes or comments before any main body,
            // writes to the main text; bodies named notes or comments, and any named body after
            // the main one, write to the notes.
            out_ = IsOneOf(bodyName, kNoteBodies) || (!bodyName.empty() && sawMainBody_) ? &notes_ : &main_;
            sawMainBody_ = sawMainBody_ || out_ == &main_;
            return LumStatus::Success();
        }
        if (InTitleInfo()) {
            // Only an author directly under title-info starts a new entry; its name parts are
            // filled in as their end tags arrive.
            if (name == "author" && path_.size() == 4)
                authors_.emplace_back();
            return LumStatus::Success();
        }
        // Outside a body, as in the description, and inside binary data, nothing is written.
        if (out_ == nullptr || Inside("binary"))
            return LumStatus::Success();
        // A title opens a heading and restarts its line count; other paragraphs open <p>; a td or
        // th adds only a space so adjacent cells stay apart, while each tr is a paragraph of its
        // own.
        if (name == "title") {
            *out_ += "<h2>";
            titleLines_ = 0;
        } else if (name == "p" && Inside("title")) {
            // Paragraphs of a title become lines of one heading: the first adds nothing, each
            // later one a line break, and no <p> is opened.
            if (titleLines_++ > 0)
                *out_ += "<br/>";
        } else if (IsOneOf(name, kParagraphs)) {
            *out_ += "<p>";
        } else if (name == "td" || name == "th") {
            *out_ += ' ';
        }
        return LumStatus::Success();
    }

    void End()
    {
        if (path_.empty())
            return;
        const std::string name = path_.back();
        // Runs before pop_back, so path_ still holds the closing element and TakeTitleInfo can
        // check its parent at path_[3].
        if (InTitleInfo())
            TakeTitleInfo(name);
        path_.pop_back();
        if (name == "body") {
            // Leaving a body stops all output until the next body starts.
            out_ = nullptr;
            return;
        }
        // Checked after pop_back, so closing title-info itself writes nothing.
        if (out_ == nullptr || Inside("binary") || InTitleInfo())
            return;
        // A title closes its heading; paragraph ends inside a title are skipped to match Start,
        // which opened no <p> there.
        if (name == "title")
            *out_ += "</h2>\n";
        else if (IsOneOf(name, kParagraphs) && !Inside("title"))
            *out_ += "</p>\n";
    }

    void TakeTitleInfo(const std::string& name)
    {
        // text_ holds everything gathered since the last end tag inside title-info; each such end
        // tag empties it, whether or not its text is used.
        const std::string text = CollapsedXmlSpace(text_);
        text_.clear();
        if (name == "book-title" && title_.empty())
            title_ = text;
        // Name parts count only as direct children of an author under title-info, and go to the
        // entry that author's start added.
        if (authors_.empty() || path_.size() != 5 || path_[3] != "author")
            return;
        AuthorParts& author = authors_.back();
        if (name == "first-name")
            author.first = text;
        else if (name == "middle-name")
            author.middle = text;
        else if (name == "last-name")
            author.last = text;
        else if (name == "nickname")
            author.nickname = text;
    }

    void TakeText(std::string_view text)
    {
        if (InTitleInfo()) {
            text_ += text;
            return;
        }
        if (out_ != nullptr && !Inside("binary"))
            AppendEscaped(*out_, text);
    }

    [[nodiscard]] LumResult<LumEbookText> Finish()
    {
        LumEbookText book;
        book.title = FromUtf8(title_);
        std::vector<std::u16string> names;
        for (const AuthorParts& author : authors_)
            names.push_back(author.Name());
        book.author = JoinAuthors(names);
        // Notes follow the main text whatever order the bodies had in the document.
        main_ += notes_;
        main_ += kMarkupEnd;
        book.text = std::move(main_);
        // A book whose markup shows no visible text is refused as NoText rather than returned
        // empty.
        if (!HasVisibleText(book.text))
            return Fail(FailureKind::NoText, "the book holds no text");
        return book;
    }

    std::vector<std::string> path_;
    std::string main_;
    std::string notes_;
    std::string* out_ = nullptr;
    bool sawMainBody_ = false;
    int titleLines_ = 0;
    std::string text_;
    std::string title_;
    std::vector<AuthorParts> authors_;
};

}  // namespace

LumResult<LumEbookText> Fb2Book::Read(std::string_view document)
{
    Fb2Walk walk;
    return walk.Run(document);
}

LumResult<LumEbookText> Fb2Book::ReadCompressed(const ZipMemberReader& archive)
{
    LumResult<std::vector<ZipMemberInfo>> members = archive.List();
    if (!members)
        return Fail(members.Kind(), "not a compressed FB2 book: " + members.Detail());
    // The first file member ending in ".fb2" is the book; later ones are never looked at, and a
    // failure reading it is final.
    for (const ZipMemberInfo& member : members.Value()) {
        if (!member.isFile || !EndsWithNoCase(FromUtf8(member.name), u".fb2"))
            continue;
        std::set<std::string> tooLarge;
        // Only this one member is read; when it exceeds the reader's size limit its name lands in
        // tooLarge instead of the result.
        LumResult<std::map<std::string, std::string>> read = archive.Read({member.name}, &tooLarge);
        if (!read)
            return read.Failure();
        if (!tooLarge.empty())
            return Fail(FailureKind::TooLarge, "the FB2 document is too large");
        const auto found = read.Value().find(member.name);
        if (found == read.Value().end())
            return Fail(FailureKind::Damaged, "the FB2 document cannot be read from the archive");
        return Read(found->second);
    }
    return Fail(FailureKind::Damaged, "the archive holds no FB2 document");
}

bool Fb2Book::IsCompressedName(const std::u16string& path)
{
    return EndsWithNoCase(path, u".fb2.zip");
}

bool Fb2Book::IsSingleBookArchive(const std::u16string& path)
{
    const LumResult<std::vector<ZipMemberInfo>> members = ZipMemberReader::FromFile(path).List();
    if (!members)
        return false;
    size_t files = 0;
    bool fb2 = false;
    for (const ZipMemberInfo& member : members.Value()) {
        // Folders are not counted, so one folder plus one FB2 file still counts as a single book.
        if (!member.isFile)
            continue;
        ++files;
        // Holds for the last file seen, which is the only file whenever files ends at 1.
        fb2 = EndsWithNoCase(FromUtf8(member.name), u".fb2");
    }
    return files == 1 && fb2;
}
