// Records read where they lie and written straight into bytes must agree
// with the record tree byte for byte: the configuration file mixes both.
#include "storage/LumOpt.h"
#include "storage/LumRecordImage.h"
#include "storage/MemorySink.h"
#include "storage/MemorySource.h"
#include "storage/ParseFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Serialised(LumOpt& root)
{
    MemorySink sink;
    root.SaveTo(sink);
    return sink.Bytes();
}

std::vector<uint8_t> Filled(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

// Types of every width and payload sizes on both sides of each size code.
const uint32_t kTypes[] = {0, 1, 0xFF, 0x100, 0xFFFF, 0x10000, 0xFFFFFF, 0x1000000, 0xFFFFFFFE};
const size_t kSizes[] = {0, 1, 58, 59, 255, 256, 65535, 65536};

// A tree with a leaf of every size under a record of every type width, and
// text and numbers in the record conventions.
void BuildBoth(LumOpt& root, LumRecordWriter& writer)
{
    writer.Open(0);
    for (const uint32_t type : kTypes) {
        LumOpt* record = root.AddChild(type);
        const std::vector<uint8_t> payload = Filled(type % 61);
        record->SetPayload(payload.data(), uint32_t(payload.size()));
        writer.Open(type, payload);
        uint32_t child = 0;
        for (const size_t size : kSizes) {
            const std::vector<uint8_t> bytes = Filled(size);
            record->AddChild(child)->SetPayload(bytes.data(), uint32_t(bytes.size()));
            writer.Leaf(child++, bytes);
        }
        const std::u16string text = u"Ivanov \u0416 " + std::u16string(size_t(type % 40), u'x');
        record->AddChild(child)->SetWideText(text);
        writer.WideTextLeaf(child++, text);
        for (const int32_t number : {0, 1, 255, 256, 65536, 0x1000000, -1}) {
            record->AddChild(child)->SetNumber(number);
            writer.NumberLeaf(child++, number);
        }
        writer.Close();
    }
    writer.Close();
}

TEST(LumRecordImage, WriterAndViewAgreeWithTheRecordTree)
{
    LumOpt root;
    std::vector<uint8_t> written;
    LumRecordWriter writer(written);
    BuildBoth(root, writer);
    const std::vector<uint8_t> expected = Serialised(root);
    ASSERT_EQ(written, expected);

    // Walking the bytes finds what the tree holds, record for record.
    size_t at = 0;
    const LumRecordView view = LumRecordView::ReadAt(expected, at);
    EXPECT_EQ(at, expected.size());
    auto records = view.EachChild();
    LumOpt* record = root.First();
    for (LumRecordView child; records.Next(child); record = root.Next(record)) {
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(child.Type(), record->Type());
        EXPECT_EQ(std::vector<uint8_t>(child.Payload().begin(), child.Payload().end()),
            std::vector<uint8_t>(record->Payload(), record->Payload() + record->PayloadSize()));
        auto leaves = child.EachChild();
        LumOpt* leaf = record->First();
        for (LumRecordView v; leaves.Next(v); leaf = record->Next(leaf)) {
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(v.Type(), leaf->Type());
            EXPECT_EQ(v.Payload().size(), leaf->PayloadSize());
            EXPECT_EQ(v.WideText(), leaf->GetWideText());
            EXPECT_EQ(v.Number(), leaf->GetNumber());
        }
        EXPECT_EQ(leaf, nullptr);
    }
    EXPECT_EQ(record, nullptr);

    // A whole record copied as bytes and a record tree written into the
    // writer read back as the same tree.
    std::vector<uint8_t> copied;
    LumRecordWriter again(copied);
    again.Open(0);
    auto each = view.EachChild();
    for (LumRecordView child; each.Next(child);) {
        if (child.Type() % 2 == 0)
            again.Raw(child.Bytes());
        else
            again.Record(*root.FindChild(child.Type()));
    }
    again.Close();
    EXPECT_EQ(copied, expected);
}

TEST(LumRecordImage, OddPayloadsReadAsTheTreeReadsThem)
{
    LumOpt root;
    const uint8_t odd[] = {0x41, 0x00, 0x42};
    root.AddChild(1)->SetPayload(odd, 3);
    const std::vector<uint8_t> image = Serialised(root);
    size_t at = 0;
    LumRecordView child;
    auto children = LumRecordView::ReadAt(image, at).EachChild();
    ASSERT_TRUE(children.Next(child));
    EXPECT_EQ(child.WideText(), root.FindChild(1)->GetWideText());
    std::u16string appended;
    child.AppendWideText(appended);
    EXPECT_EQ(appended, u"A");
}

// Whatever LoadFrom refuses, ReadAt refuses, and the other way round: every
// cut of a valid image, a header with the unused size code, nesting past
// the limit.
TEST(LumRecordImage, DamageIsRefusedAsTheTreeRefusesIt)
{
    LumOpt root;
    LumOpt* a = root.AddChild(3);
    a->SetWideText(u"a name long enough to need a size byte, past fifty-eight bytes");
    a->AddChild(0x12345)->SetNumber(77);
    root.AddChild(0x903)->AddChild(0)->AddChild(16);
    const std::vector<uint8_t> image = Serialised(root);

    const auto treeRefuses = [](const std::vector<uint8_t>& bytes) {
        LumOpt tree;
        MemorySource source(bytes);
        try {
            tree.LoadFrom(source);
        } catch (const ParseFailure&) {
            return true;
        }
        return false;
    };
    const auto viewRefuses = [](const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        try {
            LumRecordView::ReadAt(bytes, at);
        } catch (const ParseFailure&) {
            return true;
        }
        return false;
    };
    for (size_t n = 0; n <= image.size(); ++n) {
        const std::vector<uint8_t> cut(image.begin(), image.begin() + long(n));
        EXPECT_EQ(viewRefuses(cut), treeRefuses(cut)) << n;
        EXPECT_EQ(viewRefuses(cut), n < image.size()) << n;
    }
    std::vector<uint8_t> badCode = image;
    badCode[0] = 63;
    EXPECT_TRUE(treeRefuses(badCode));
    EXPECT_TRUE(viewRefuses(badCode));

    for (const size_t depth : {LumOpt::kMaxLoadDepth, LumOpt::kMaxLoadDepth + 1}) {
        std::vector<uint8_t> nested;
        LumRecordWriter writer(nested);
        for (size_t i = 0; i < depth; ++i)
            writer.Open(1);
        for (size_t i = 0; i < depth; ++i)
            writer.Close();
        EXPECT_EQ(viewRefuses(nested), treeRefuses(nested)) << depth;
        EXPECT_EQ(viewRefuses(nested), depth > LumOpt::kMaxLoadDepth) << depth;
    }
}

} // namespace
