// The message of a later start: well-formed UTF-8 only, the limits on its
// size and its number of files, and the round trip of what it accepts.
#include "platform/InstanceMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using InstanceMessage::Parse;

TEST(InstanceMessage, AcceptsOnlyWellFormedUtf8)
{
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"ASCII", "/home/a.txt", true},
        {"two-byte letters", "/\xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0", true},
        {"the last code point", "/\xf4\x8f\xbf\xbf", true},
        {"a lone continuation byte", "/\x80", false},
        {"an overlong slash", "/\xc0\xaf", false},
        {"an overlong three-byte form", "/\xe0\x80\xaf", false},
        {"a surrogate", "/\xed\xa0\x80", false},
        {"above U+10FFFF", "/\xf4\x90\x80\x80", false},
        {"a sequence cut short", "/\xe2\x82", false},
        {"a byte that never leads", "/\xff", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceMessage::IsUtf8(c.bytes), c.valid) << c.what;
}

TEST(InstanceMessage, WholeMessagesComeBackAsTheyWereSent)
{
    const std::vector<std::string> files = {"/a.txt", "/\xd0\xb4\xd0\xb2\xd0\xb0 words/b.zip"};
    const std::string message = InstanceMessage::Encode(files);
    std::vector<std::string> decoded;
    ASSERT_EQ(InstanceMessage::Decode(message, decoded), Parse::Complete);
    EXPECT_EQ(decoded, files);
    // Nothing but a header and the end mark: no files, a whole message.
    EXPECT_EQ(InstanceMessage::Decode(InstanceMessage::Encode({}), decoded), Parse::Complete);
    EXPECT_TRUE(decoded.empty());
}

TEST(InstanceMessage, LimitsRefuseTheWholeMessage)
{
    std::vector<std::string> many(InstanceMessage::kMaxFiles, "/f");
    std::vector<std::string> decoded;
    EXPECT_EQ(InstanceMessage::Decode(InstanceMessage::Encode(many), decoded), Parse::Complete);
    many.push_back("/one-too-many");
    EXPECT_EQ(InstanceMessage::Decode(InstanceMessage::Encode(many), decoded), Parse::Malformed);
    EXPECT_TRUE(decoded.empty());
    const std::string huge = InstanceMessage::Encode({"/" + std::string(InstanceMessage::kMaxBytes, 'x')});
    EXPECT_EQ(InstanceMessage::Decode(huge, decoded), Parse::Malformed);
    // Short of the limit the same bytes only wait for the rest.
    EXPECT_EQ(InstanceMessage::Decode(huge.substr(0, InstanceMessage::kMaxBytes), decoded), Parse::Incomplete);
}
