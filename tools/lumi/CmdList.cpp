// lumi list [--json]: the library of the data folder as the library window
// sees it, after loading (catalogue or scan) and author detection: the
// author groups with their books, the books without an author and the
// files that do not look like text. With --json, one object per entry,
// ordered by file name.
#include "LumiCommand.h"
#include "LumiJsonWriter.h"
#include "LumiLibrary.h"
#include "LumiProgressBar.h"

#include "books/LumBrowseFileObject.h"
#include "books/LumLibraryTree.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints every entry of the library, flat and without groups. It collects raw pointers that stay
// valid only while the library lives, sorts them, and writes the fields as one JSON document.
void PrintJson(const LumBrowseFile& library)
{
    std::vector<const LumBrowseFileObject*> entries;
    for (const auto& entry : library.Entries())
        entries.push_back(entry.get());
    // The order compares the whole bookPath with its operator<, not the extracted file name
    // written below.
    std::sort(entries.begin(), entries.end(),
        [](const LumBrowseFileObject* a, const LumBrowseFileObject* b) { return a->bookPath < b->bookPath; });
    LumiJsonWriter json;
    json.BeginObject();
    json.BeginArray("books");
    for (const LumBrowseFileObject* entry : entries) {
        json.BeginObject();
        json.Text("file", WideExtractFileName(entry->bookPath));
        json.Text("sourceName", entry->sourceName);
        json.Number("sourceSize", entry->sourceSize);
        json.Text("author", entry->Author());
        json.Text("title", entry->Title());
        json.Bool("special", entry->special);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    // The document is printed once, after the last entry, followed by a newline.
    std::printf("%s\n", json.Result().c_str());
}

void PrintTree(const LumBrowseFile& library)
{
    // Groups, and the books in each group, are printed in the order LumLibraryTree::Build returns
    // them, with the default captions.
    for (const LumTreeGroup& group : LumLibraryTree::Build(library, LumTreeCaptions())) {
        std::printf("%s\n", ToUtf8(group.caption).c_str());
        for (const LumBrowseFileObject* book : group.books) {
            std::string line = "  " + ToUtf8(WideExtractFileName(book->bookPath)) + "  (" + ToUtf8(book->sourceName)
                + ", " + std::to_string(book->sourceSize) + " bytes)";
            if (!book->Title().empty())
                line += "  " + ToUtf8(book->Title());
            // Each book line is indented two spaces under its group caption, for example "  a.book
            // (a.txt, 1200 bytes)  Some Title". The title part is left off when Title() is empty.
            std::printf("%s\n", line.c_str());
        }
    }
}

} // namespace

static int RunList(const std::vector<std::string>& args)
{
    bool json = false;
    // A repeated --json is accepted. Any other argument ends the command with the usage text
    // before anything is loaded.
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else
            return LumiFail("usage: lumi list [--json]");
    }
    LumiProgressBar progress = LumiProgressBar::ForTerminal();
    LumiLibrary library(&progress);
    // A configuration problem is only reported, because LumiFail's return value is dropped here.
    // Listing continues without that configuration.
    if (!library.ConfigurationProblem().empty())
        LumiFail(library.ConfigurationProblem() + "; the library is read without it");
    // Author detection runs before either output, so the author groups of the tree and the
    // "author" field of the JSON both show its result.
    library.Detection().DetectAuthors(nullptr);
    if (json)
        PrintJson(library.Library());
    else
        PrintTree(library.Library());
    return 0;
}

static LumiCommand listCommand{"list", "[--json]",
    "list the library by author (detecting authors and titles as the library window does)", RunList,
    "  --json   one JSON object per book, ordered by file name, instead of the\n"
    "           tree of author groups\n"};
