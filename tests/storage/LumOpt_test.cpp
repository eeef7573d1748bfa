#include "storage/LumFile.h"
#include "storage/LumOpt.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/ParseFailure.h"
#include "storage/WidePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save(LumOpt& root)
{
    MemorySink sink;
    root.SaveTo(sink);
    return sink.Take();
}

void Load(LumOpt& root, const Bytes& image)
{
    MemorySource source(image);
    root.LoadFrom(source);
}

void LoadLegacy(LumOpt& root, const Bytes& image)
{
    MemorySource source(image);
    root.LoadLegacy(source);
}

// The tree as text: type, payload bytes in hex, children in braces.
std::string Describe(LumOpt& node)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out = std::to_string(node.Type()) + ":";
    for (uint32_t i = 0; i < node.PayloadSize(); ++i) {
        out += kHex[node.Payload()[i] >> 4];
        out += kHex[node.Payload()[i] & 15];
    }
    if (node.ChildCount() > 0) {
        out += "{";
        for (LumOpt* c = node.First(); c != nullptr; c = node.Next(c))
            out += Describe(*c) + ",";
        out += "}";
    }
    return out;
}

void Append(Bytes& out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(uint8_t(b));
}

TEST(LumOpt, TypeThreeHundredWithFiftyEightBytes)
{
    LumOpt root;
    Bytes payload(58);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i + 1);
    root.AddChild(300)->SetPayload(payload.data(), 58);
    Bytes expected = {0x00, 0x00, 0x7A, 0x2C, 0x01};
    expected.insert(expected.end(), payload.begin(), payload.end());
    Append(expected, {0xFF, 0xFF});
    EXPECT_EQ(Save(root), expected);
}

TEST(LumOpt, HeaderWidthsAndSizeCodes)
{
    struct Case {
        uint32_t type;
        uint32_t size;
        Bytes prefix;  // header, type and size bytes of the child
    };
    const Case cases[] = {
        {0, 0, {0x00, 0x00}},
        {255, 1, {0x01, 0xFF}},
        {256, 58, {0x7A, 0x00, 0x01}},
        {7, 59, {0x3B, 0x07, 59}},
        {7, 255, {0x3B, 0x07, 0xFF}},
        {7, 256, {0x3C, 0x07, 0x00, 0x01}},
        {65535, 65535, {0x7C, 0xFF, 0xFF, 0xFF, 0xFF}},
        {65536, 65536, {0xBD, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}},
        {0xFFFFFF, 3, {0x83, 0xFF, 0xFF, 0xFF}},
        {0x1000000, 2, {0xC2, 0x00, 0x00, 0x00, 0x01}},
        {0xFFFFFFFF, 0, {0xC0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        LumOpt root;
        Bytes payload(c.size, 0x5A);
        root.AddChild(c.type)->SetPayload(payload.data(), c.size);
        const Bytes image = Save(root);
        ASSERT_EQ(image.size(), 2 + c.prefix.size() + c.size + 2) << c.type << "/" << c.size;
        EXPECT_EQ(Bytes(image.begin() + 2, image.begin() + 2 + long(c.prefix.size())), c.prefix)
            << c.type << "/" << c.size;
        LumOpt back;
        Load(back, image);
        ASSERT_NE(back.FindChild(c.type), nullptr);
        EXPECT_EQ(back.FindChild(c.type)->PayloadSize(), c.size);
    }
    // Sizes from 2^24 on take four size bytes.
    LumOpt big;
    Bytes payload(0x1000000, 1);
    big.AddChild(1)->SetPayload(payload.data(), uint32_t(payload.size()));
    const Bytes image = Save(big);
    EXPECT_EQ(Bytes(image.begin() + 2, image.begin() + 8), Bytes({0x3E, 0x01, 0x00, 0x00, 0x00, 0x01}));
}

TEST(LumOpt, SaveAndLoadReproduceTheTree)
{
    LumOpt root;
    root.SetText("dropped on save");
    root.SetChildText(0x0200, "Georgia");
    root.SetChildWideText(0x0201, u"\u0416\u0443\u043a");
    root.SetChildNumber(5, 70000);
    LumOpt* list = root.AddChild(0x10000);
    for (int i = 0; i < 70; ++i)
        list->AddNumbered()->SetChildNumber(1, i * 1000);
    list->AddChild(0x01020304)->AddChild(9)->SetText(std::string(300, 'x'));
    const Bytes image = Save(root);
    EXPECT_EQ(root.Type(), 0u);
    EXPECT_EQ(root.PayloadSize(), 0u);

    LumOpt back;
    back.SetChildText(77, "replaced by the load");
    Load(back, image);
    EXPECT_EQ(back.Type(), 0u);
    EXPECT_EQ(back.PayloadSize(), 0u);
    EXPECT_EQ(back.FindChild(77), nullptr);
    EXPECT_EQ(Describe(back), Describe(root));
    EXPECT_EQ(back.GetChildWideText(0x0201, u""), u"\u0416\u0443\u043a");
    EXPECT_EQ(back.FindChild(0x10000)->FindChild(69)->GetChildNumber(1, -1), 69000);
    EXPECT_EQ(Save(back), image);
}

TEST(LumOpt, NumbersUseTheFewestBytes)
{
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 0}, {1, 1}, {255, 1}, {256, 2}, {65535, 2}, {65536, 3},
        {16777215, 3}, {16777216, 4}, {-1, 4}, {INT32_MIN, 4}, {INT32_MAX, 4},
    };
    LumOpt root;
    for (const auto& [value, size] : cases) {
        LumOpt* child = root.SetChildNumber(1, value);
        EXPECT_EQ(child->PayloadSize(), size) << value;
        EXPECT_EQ(child->GetNumber(), value) << value;
    }
    // A longer payload reads as its first four bytes; a missing child gives
    // the caller's default.
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    root.FindChild(1)->SetPayload(five, 5);
    EXPECT_EQ(root.GetChildNumber(1, 0), 0x04030201);
    EXPECT_EQ(root.GetChildNumber(2, -7), -7);
}

TEST(LumOpt, TextConventions)
{
    LumOpt root;
    EXPECT_EQ(root.GetChildText(3, "default"), "default");
    EXPECT_EQ(root.GetChildWideText(3, u"wide"), u"wide");
    LumOpt* child = root.SetChildWideText(3, u"ab");
    EXPECT_EQ(child->PayloadSize(), 4u);
    EXPECT_EQ(Bytes(child->Payload(), child->Payload() + 4), Bytes({'a', 0, 'b', 0}));
    const uint8_t odd[3] = {0x41, 0x04, 0x42};
    child->SetPayload(odd, 3);
    EXPECT_EQ(child->GetWideText(), u"\u0441B");
    EXPECT_EQ(root.SetChildText(3, "abc"), child);
    EXPECT_EQ(root.GetChildText(3, ""), "abc");
    EXPECT_EQ(root.ChildCount(), 1u);
}

TEST(LumOpt, AddNumberedFillsTheFirstGap)
{
    LumOpt root;
    EXPECT_EQ(root.AddNumbered()->Type(), 0u);
    root.AddChild(1);
    LumOpt* three = root.AddChild(3);
    EXPECT_EQ(root.AddNumbered()->Type(), 2u);
    EXPECT_EQ(root.AddNumbered()->Type(), 4u);
    delete root.FindChild(1);
    EXPECT_EQ(root.AddNumbered()->Type(), 1u);
    EXPECT_EQ(root.AddNumbered()->Type(), 5u);
    delete three;
    EXPECT_EQ(root.ChildCount(), 5u);
    EXPECT_EQ(root.FindChild(3), nullptr);
    EXPECT_EQ(root.AddNumbered()->Type(), 3u);
}

TEST(LumOpt, FindChildBetweenIdsFindsNothing)
{
    LumOpt root;
    for (uint32_t t : {10u, 20u, 30u})
        root.AddChild(t);
    EXPECT_EQ(root.FindChild(15), nullptr);
    EXPECT_EQ(root.FindChild(31), nullptr);
    ASSERT_NE(root.FindChild(20), nullptr);
    EXPECT_EQ(root.FindChild(20)->Type(), 20u);
    // Children walk in type order whatever the order of adding.
    LumOpt other;
    for (uint32_t t : {5u, 1u, 4u, 2u, 3u})
        other.AddChild(t);
    uint32_t expected = 1;
    for (LumOpt* c = other.First(); c != nullptr; c = other.Next(c))
        EXPECT_EQ(c->Type(), expected++);
}

int ByPayloadText(void*, const TBTreeItem* a, const TBTreeItem* b)
{
    return static_cast<const LumOpt*>(a)->GetText() < static_cast<const LumOpt*>(b)->GetText() ? -1 : 1;
}

std::string SortedTypes(LumOpt& root)
{
    std::string out;
    for (LumOpt* c = root.SortedFirst(); c != nullptr; c = root.SortedNext(c))
        out += std::to_string(c->Type()) + " ";
    return out;
}

TEST(LumOpt, SortedViewFollowsPayloadChangesAndRemovals)
{
    LumOpt root;
    root.SetChildText(1, "pear");
    root.SetChildText(2, "apple");
    root.SetChildText(3, "fig");
    root.SetChildText(4, "apple");
    root.SortChildren(ByPayloadText, nullptr);
    EXPECT_EQ(SortedTypes(root), "2 4 3 1 ");
    root.SetChildText(2, "zucchini");
    EXPECT_EQ(SortedTypes(root), "4 3 1 2 ");
    root.AddChild(5)->SetText("banana");
    EXPECT_EQ(SortedTypes(root), "4 5 3 1 2 ");
    delete root.FindChild(3);
    EXPECT_EQ(SortedTypes(root), "4 5 1 2 ");
    // A new order replaces the old view entirely.
    root.SortChildren([](void*, const TBTreeItem* a, const TBTreeItem* b) {
        return static_cast<const LumOpt*>(a)->Type() > static_cast<const LumOpt*>(b)->Type() ? -1 : 1;
    }, nullptr);
    EXPECT_EQ(SortedTypes(root), "5 4 2 1 ");
    root.Clear();
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(SortedTypes(root), "");
    // The emptied view keeps its order for the children that come after.
    root.AddNumbered()->SetText("a");
    root.AddNumbered()->SetText("b");
    EXPECT_EQ(SortedTypes(root), "1 0 ");
}

TEST(LumOpt, ClearingAWideAndDeepTreeLeavesAUsableRecord)
{
    LumOpt root;
    root.SetText("kept?");
    LumOpt* chain = root.AddChild(7);
    for (int i = 0; i < 100000; ++i)
        chain = chain->AddChild(1);
    for (uint32_t t = 100; t < 5100; ++t)
        root.AddChild(t)->AddChild(0)->SetText("line");
    root.Clear();
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(root.First(), nullptr);
    EXPECT_EQ(root.PayloadSize(), 0u);
    EXPECT_EQ(root.AddNumbered()->Type(), 0u);
    EXPECT_EQ(root.FindChild(0)->Parent(), &root);
}

TEST(LumOpt, RepeatedTypesLoadIntoOneChild)
{
    // root, child 4 "a" with child 1, child 4 "bc" with child 2, end.
    Bytes image;
    Append(image, {0x00, 0x00});
    Append(image, {0x01, 0x04, 'a', 0x00, 0x01, 0xFF, 0xFF});
    Append(image, {0x02, 0x04, 'b', 'c', 0x00, 0x02, 0xFF, 0xFF});
    Append(image, {0xFF});
    LumOpt root;
    Load(root, image);
    EXPECT_EQ(Describe(root), "0:{4:6263{1:,2:,},}");
}

// Logs every request so that a test can see what was asked for before the
// source refused.
class RecordingSource : public LumOptSource {
public:
    explicit RecordingSource(const Bytes& bytes) : inner_(bytes) {}
    void Read(void* buffer, uint32_t length) override
    {
        calls.emplace_back(buffer == nullptr, length);
        inner_.Read(buffer, length);
    }
    std::vector<std::pair<bool, uint32_t>> calls;

private:
    MemorySource inner_;
};

TEST(LumOpt, OverlongDeclaredSizeFailsBeforeAllocating)
{
    // A child of type 1 declaring 0xFFFFFF00 payload bytes in a short image.
    Bytes image;
    Append(image, {0x00, 0x00, 0x3E, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 'x', 'y'});
    LumOpt root;
    RecordingSource source(image);
    EXPECT_THROW(root.LoadFrom(source), ParseFailure);
    ASSERT_FALSE(source.calls.empty());
    EXPECT_EQ(source.calls.back(), std::make_pair(true, 0xFFFFFF00u));

    // The same through a file.
    TempDir dir;
    WriteAllBytes(dir.Path() / "r.bin", image);
    LumFile file;
    file.Attach(WideOpenFile(dir.File("r.bin"), false), 12, 2);
    FileSource fileSource(file, 0);
    LumOpt fromFile;
    EXPECT_THROW(fromFile.LoadFrom(fileSource), ParseFailure);
    EXPECT_EQ(fileSource.Position(), 8);
}

TEST(LumOpt, EveryTruncationOfAnImageFails)
{
    LumOpt root;
    root.SetChildText(1, "one");
    root.AddChild(300)->SetChildNumber(70000, 123456);
    root.SetChildText(2, std::string(100, 'z'));
    const Bytes image = Save(root);
    for (size_t n = 0; n < image.size(); ++n) {
        LumOpt partial;
        EXPECT_THROW(Load(partial, Bytes(image.begin(), image.begin() + long(n))), ParseFailure) << n;
    }
}

TEST(LumOpt, DamagedHeadersAndDeepNestingRaiseParseFailure)
{
    for (int badHeader : {0x3F, 0x7F, 0xBF}) {
        LumOpt root;
        Bytes image;
        Append(image, {0x00, 0x00, badHeader, 1, 1, 1, 1, 1, 1, 1, 0xFF, 0xFF});
        EXPECT_THROW(Load(root, image), ParseFailure) << badHeader;
    }
    auto nested = [](size_t depth) {
        Bytes image = {0x00, 0x00};
        for (size_t i = 0; i < depth; ++i)
            Append(image, {0x00, 0x01});
        image.insert(image.end(), depth + 1, 0xFF);
        return image;
    };
    LumOpt deepest;
    Load(deepest, nested(LumOpt::kMaxLoadDepth - 1));
    size_t depth = 0;
    for (LumOpt* r = &deepest; r->ChildCount() > 0; r = r->First())
        ++depth;
    EXPECT_EQ(depth, LumOpt::kMaxLoadDepth - 1);
    LumOpt tooDeep;
    EXPECT_THROW(Load(tooDeep, nested(LumOpt::kMaxLoadDepth)), ParseFailure);
    // Far deeper input fails just the same, without running the stack out.
    LumOpt hostile;
    EXPECT_THROW(Load(hostile, nested(1000000)), ParseFailure);
}

TEST(LumOpt, LegacyFormatLoadsAndSavesInTheCurrentForm)
{
    // root (type 9 ignored, payload "r"), child 0x0200 "Arial" with child 1
    // "x", child 0x0300 empty, child 0x0200 again "Times", end.
    Bytes image;
    Append(image, {0x09, 0x00, 0x01, 0x00, 'r'});
    Append(image, {0x00, 0x02, 0x05, 0x00, 'A', 'r', 'i', 'a', 'l'});
    Append(image, {0x01, 0x00, 0x01, 0x00, 'x', 0xFF, 0xFF});
    Append(image, {0xFF, 0xFF});
    Append(image, {0x00, 0x03, 0x00, 0x00, 0xFF, 0xFF});
    Append(image, {0x00, 0x02, 0x05, 0x00, 'T', 'i', 'm', 'e', 's', 0xFF, 0xFF});
    Append(image, {0xFF, 0xFF});
    LumOpt root;
    LoadLegacy(root, image);
    EXPECT_EQ(root.Type(), 0u);
    EXPECT_EQ(root.GetText(), "r");
    EXPECT_EQ(root.GetChildText(0x0200, ""), "Times");
    EXPECT_EQ(root.FindChild(0x0200)->GetChildText(1, ""), "x");
    ASSERT_NE(root.FindChild(0x0300), nullptr);
    EXPECT_EQ(root.ChildCount(), 2u);

    const Bytes saved = Save(root);
    LumOpt again;
    Load(again, saved);
    EXPECT_EQ(Describe(again), "0:{512:54696d6573{1:78,},768:,}");

    for (size_t n = 0; n < image.size(); ++n) {
        LumOpt partial;
        EXPECT_THROW(LoadLegacy(partial, Bytes(image.begin(), image.begin() + long(n))), ParseFailure) << n;
    }
    Bytes deep = {0, 0, 0, 0};
    for (size_t i = 0; i <= LumOpt::kMaxLoadDepth; ++i)
        Append(deep, {0x01, 0x00, 0x00, 0x00});
    LumOpt tooDeep;
    EXPECT_THROW(LoadLegacy(tooDeep, deep), ParseFailure);
}

TEST(LumOpt, FileSinkAndSourceWorkAtARunningPosition)
{
    TempDir dir;
    LumFile file;
    file.Attach(WideCreateFile(dir.File("t.cfg")), 12, 2);
    file.Write("HEAD", 4, 0);
    LumOpt root;
    root.SetChildText(1, std::string(5000, 'q'));
    root.SetChildNumber(2, 42);
    FileSink sink(file, 4);
    root.SaveTo(sink);
    const int64_t end = sink.Position();
    EXPECT_EQ(end, file.Size());
    file.Close();

    file.Attach(WideOpenFile(dir.File("t.cfg"), false), 12, 2);
    FileSource source(file, 4);
    source.Read(nullptr, uint32_t(end - 4));  // only checks
    EXPECT_EQ(source.Position(), 4);
    EXPECT_THROW(source.Read(nullptr, uint32_t(end - 3)), ParseFailure);
    LumOpt back;
    back.LoadFrom(source);
    EXPECT_EQ(source.Position(), end);
    EXPECT_EQ(Describe(back), Describe(root));
}

// Damaged bytes and a file the system cannot read are both failures to
// load, but of different kinds: only the first is ParseFailure.
TEST(LumOpt, AFailingReadIsNoParseFailure)
{
    LumOpt root;
    root.SetChildText(1, std::string(10000, 'q'));
    const Bytes image = Save(root);
    TempDir dir;
    WriteAllBytes(dir.Path() / "r.bin", image);
    LumFile file;
    file.Attach(WideOpenFile(dir.File("r.bin"), false), 12, 2);
    // The file shrinks under the open handle, as a file on a failing
    // medium may: its records are whole, but the read comes back short.
    std::filesystem::resize_file(dir.Path() / "r.bin", 16);
    FileSource source(file, 0);
    LumOpt back;
    bool parseFailure = false;
    bool ioFailure = false;
    try {
        back.LoadFrom(source);
    } catch (const ParseFailure&) {
        parseFailure = true;
    } catch (const IoFailure&) {
        ioFailure = true;
    }
    EXPECT_TRUE(ioFailure);
    EXPECT_FALSE(parseFailure);
}

} // namespace
