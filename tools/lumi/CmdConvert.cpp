// lumi convert: turns a Palm DOC book into its text file, and unpacks a LIT
// book into a folder (package document and HTML items), through the same
// readers the import uses.
#include "LumiCommand.h"

#include "formats/ConvertLitBook.h"
#include "formats/ConvertPalmDoc.h"
#include "platform/Utf.h"
#include "storage/WidePath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string LowerExtension(const std::string& path)
{
    // Lowercased so that .PDB or .Lit pick the same converter.
    std::string ext = ToUtf8(WideExtractFileExt(FromUtf8(path)));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

int ConvertPalm(const std::u16string& source, const std::u16string& target)
{
    // One call reads the book and writes the text file, and the target is printed only when it
    // succeeds.
    if (const LumStatus converted = ConvertPalmDoc(source, target); !converted)
        return LumiFail("not a Palm DOC book, damaged, or the output cannot be written: " + ToUtf8(source) + " ("
            + converted.Detail() + ")");
    std::printf("%s\n", ToUtf8(target).c_str());
    return 0;
}

int ConvertLit(const std::u16string& source, const std::u16string& folder)
{
    // The folder is created before conversion, so a failed conversion can leave it behind.
    if (!WideDirExists(folder) && !WideForceDirectories(folder))
        return LumiFail("cannot create the folder " + ToUtf8(folder));
    LitBookConversion result;
    // The status is kept rather than returned at once, because result may already hold what was
    // written before a failure.
    const LumStatus converted = ConvertLitBook(source, folder, result);
    // The title, author and package lines appear only once a package path is set; the item paths
    // are printed either way.
    if (!result.packagePath.empty()) {
        std::printf("title: %s\n", ToUtf8(result.title).c_str());
        std::printf("author: %s\n", ToUtf8(result.author).c_str());
        std::printf("%s\n", ToUtf8(result.packagePath).c_str());
    }
    for (const std::u16string& path : result.itemPaths)
        std::printf("%s\n", ToUtf8(path).c_str());
    // A partial conversion still prints its paths above and then fails.
    return converted ? 0 : LumiFail(converted.Detail());
}

int RunConvert(const std::vector<std::string>& args)
{
    // The order is fixed as FILE, -o, OUT, with nothing else.
    if (args.size() != 3 || args[1] != "-o")
        return LumiFail("usage: lumi convert FILE -o OUT");
    const std::u16string source = FromUtf8(args[0]);
    const std::u16string target = FromUtf8(args[2]);
    if (!WideFileExists(source))
        return LumiFail("no such file: " + args[0]);
    const std::string ext = LowerExtension(args[0]);
    // .pdb and .prc both go to the Palm DOC reader, where OUT is a file; for .lit, OUT is a
    // folder.
    if (ext == ".pdb" || ext == ".prc")
        return ConvertPalm(source, target);
    if (ext == ".lit")
        return ConvertLit(source, target);
    return LumiFail("not a Palm DOC (.pdb, .prc) or LIT (.lit) book: " + args[0]);
}

}  // namespace

static LumiCommand convertCommand{"convert", "FILE -o OUT",
    "Palm DOC book to its text file; LIT book to its package and HTML items in folder OUT", RunConvert,
    "  FILE     a Palm DOC book (.pdb, .prc) or a LIT e-book (.lit)\n"
    "  -o OUT   for Palm DOC, the text file to write; for LIT, the folder that\n"
    "           receives the package document and the HTML items (created\n"
    "           when missing); the paths written are printed, and for LIT the\n"
    "           title and author of the package first\n"};
