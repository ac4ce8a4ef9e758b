// Bakes the game's made-up sounds into WAV files (content/audio/<Name>.wav), where designers can
// replace them one by one; the game itself only reads the files. scripts/bake-sounds runs it.
//
//   quorvane_bake_sounds [--force] FOLDER [NAME...]
//
// Without names it bakes every sound. A file already there is kept (it may be a designer's)
// unless --force is given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/SoundSynth.h"

namespace {
namespace fs = std::filesystem;
using platform::SoundSynth;

bool Known(std::string_view name) {
    for (std::string_view n : SoundSynth::Names())
        if (n == name) return true;
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: quorvane_bake_sounds [--force] FOLDER [NAME...]\nsounds:");
    for (std::string_view n : SoundSynth::Names()) std::fprintf(stderr, " %.*s", static_cast<int>(n.size()), n.data());
    std::fprintf(stderr, "\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    bool force = false;
    fs::path folder;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--force") force = true;
        else if (arg == "-h" || arg == "--help") return Usage();
        else if (folder.empty()) folder = arg;
        else if (Known(arg)) names.push_back(arg);
        else {
            std::fprintf(stderr, "quorvane_bake_sounds: no sound named '%s'\n", arg.c_str());
            return Usage();
        }
    }
    if (folder.empty()) return Usage();
    if (names.empty())
        for (std::string_view n : SoundSynth::Names()) names.emplace_back(n);

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "quorvane_bake_sounds: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& name : names) {
        const fs::path file = folder / (name + ".wav");
        if (!force && fs::exists(file, ec)) {
            std::printf("kept   %s (--force bakes over it)\n", file.c_str());
            continue;
        }
        const std::vector<std::uint8_t> wav = SoundSynth::ToWav(SoundSynth::Synthesize(name));
        // Written beside and renamed, so an interrupted bake never leaves half a sound behind.
        const fs::path part = fs::path(file).concat(".part");
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            if (!out) {
                std::fprintf(stderr, "quorvane_bake_sounds: cannot write %s\n", part.c_str());
                ++failed;
                continue;
            }
        }
        fs::rename(part, file, ec);
        if (ec) {
            std::fprintf(stderr, "quorvane_bake_sounds: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
            fs::remove(part, ec);
            ++failed;
            continue;
        }
        std::printf("baked  %s (%zu bytes)\n", file.c_str(), wav.size());
    }
    return failed ? 1 : 0;
}
