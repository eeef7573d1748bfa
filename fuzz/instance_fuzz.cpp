// Feeds arbitrary bytes to the parser of the message a later start sends
// to the running reader. Whatever it accepts must be within the limits and
// must come out the same after encoding it again.
#include "platform/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> files;
    const InstanceMessage::Parse parse = InstanceMessage::Decode(bytes, files);
    if (parse != InstanceMessage::Parse::Complete) {
        Check(files.empty());
        return 0;
    }
    Check(files.size() <= InstanceMessage::kMaxFiles);
    for (const std::string& file : files)
        Check(!file.empty() && file.front() == '/' && InstanceMessage::IsUtf8(file));
    Check(InstanceMessage::Encode(files) == bytes);
    // Every proper beginning of a whole message waits for the rest.
    std::vector<std::string> again;
    Check(InstanceMessage::Decode(bytes.substr(0, bytes.size() / 2), again) == InstanceMessage::Parse::Incomplete);
    return 0;
}
