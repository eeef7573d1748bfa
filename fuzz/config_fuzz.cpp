// Fuzz target: loads Global.cfg from a file image made of the input, then
// uses everything it read the way a run of the program does: the defaults
// applied, every profile listed and applied, the window placed, and the
// configuration saved again, which must load back cleanly.
//
// The first byte chooses how the rest becomes a file image, so that the
// fuzzer reaches the parser and not only the digest check (its value mod 3),
// and whether the save round trip runs (its value div 3 mod 8 = 0):
//   0: the rest is the whole file, digest included;
//   1: the rest is a tree, followed by its digest under the record seed;
//   2: the rest is an earlier-format tree, followed by its digest under the
//      text seed (the conversion path).
// Seeds in fuzz/corpus/config: made by fuzz/config_seeds.py.
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "settings/SurfaceKeyDispatch.h"
#include "settings/WindowPlacement.h"
#include "storage/LumCrypt.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> WithDigest(const uint8_t* data, size_t size, long double seed)
{
    std::vector<uint8_t> image(data, data + size);
    LumCrypt engine;
    engine.BuildTable(seed);
    engine.Begin(kDigestLength, kDigestPasses);
    engine.Update(image.data(), image.size());
    const std::vector<uint8_t> digest = engine.Finish();
    image.insert(image.end(), digest.begin(), digest.end());
    return image;
}

void UseWhatWasRead(LumOptions& options, LumConfiguration& config)
{
    config.ApplyDefaults();
    LumProfiles& profiles = config.Profiles();
    const ProfileList list = profiles.FillProfileList(u"Reset All Settings by Default", "x", 1252);
    for (size_t i = 1; i < list.items.size(); ++i)
        if (LumOpt* profile = profiles.FindByName(list.items[i].name))
            profiles.Apply(*profile, options);
    RestoreWindowPlacement(config.placement, 1920, 1080);
    for (uint16_t key = 0; key < 0x100; key += 7)
        DispatchSurfaceKey(config.Shortcuts(), key, ShiftState{false, true, false});
    ShortcutKeysValid(config.Shortcuts().Keys());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> image;
    switch (data[0] % 3) {
    case 0:
        image.assign(data + 1, data + size);
        break;
    case 1:
        image = WithDigest(data + 1, size - 1, RecordSeed);
        break;
    default:
        image = WithDigest(data + 1, size - 1, TextSeed);
        break;
    }

    LumOptions options;
    LumInterfaceLanguage language;
    LumConfiguration config(options, language);
    // A rejected image leaves nothing of the input in the configuration, so
    // using it would only repeat the same work on the built-in values.
    const ConfigurationLoad loaded = config.LoadImage(image);
    if (loaded == ConfigurationLoad::Rejected)
        return 0;
    UseWhatWasRead(options, config);

    // One input in eight also saves what was read; what the program writes
    // it must read back, and a run that changes nothing must write the same
    // bytes again. The choice depends on the input only, so a finding
    // replays.
    if ((data[0] / 3) % 8 != 0)
        return 0;
    std::vector<uint8_t> saved = config.BuildImage();
    LumOptions options2;
    LumInterfaceLanguage language2;
    LumConfiguration again(options2, language2);
    if (again.LoadImage(saved) != ConfigurationLoad::Loaded)
        std::abort();
    again.ApplyDefaults();
    if (again.BuildImage() != saved)
        std::abort();
    return 0;
}
