// Bakes the game's sounds into Ogg Vorbis files (content/audio/<Name>.ogg), which both front ends
// play: the made-up sounds from platform/common/SoundSynth, and any WAV a designer dropped into the
// folder, encoded and put in its place. scripts/bake-sounds runs it. The encoding is oggenc's
// (Debian's vorbis-tools), fed a WAV image.
//
//   quorvane_bake_sounds [--force] [--quality Q] FOLDER [NAME...]
//
// Without names it bakes every made-up sound that has no file yet and converts every WAV there.
// A file already there is kept (it may be a designer's) unless --force is given; with names, only
// those are baked or converted.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/SoundSynth.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using platform::SoundSynth;

// Vorbis quality 3: the effects and the tune together stay a small share of the web page, and
// no one hears the difference from the WAV on a phone or a laptop.
constexpr int kDefaultQuality = 3;

bool Synthesized(std::string_view name) {
    for (std::string_view n : SoundSynth::Names())
        if (n == name) return true;
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: quorvane_bake_sounds [--force] [--quality 0-10] FOLDER [NAME...]\nmade-up sounds:");
    for (std::string_view n : SoundSynth::Names()) std::fprintf(stderr, " %.*s", static_cast<int>(n.size()), n.data());
    std::fprintf(stderr, "\n");
    return 2;
}

// oggenc numbers each stream at random unless told; a number made from the clip's name gives the
// same file for the same sound, so a bake that changed nothing changes nothing in git.
std::string SerialOf(const fs::path& ogg) {
    std::uint32_t hash = 2166136261u;
    for (char c : ogg.stem().string()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return std::to_string(hash & 0x7fffffffu);
}

// Runs oggenc on a WAV file, writing `ogg`. False with the reason.
bool Encode(const fs::path& wav, const fs::path& ogg, const std::string& serial, int quality, std::string& why) {
    std::vector<std::string> args = {"oggenc", "--quiet", "--quality", std::to_string(quality), "--serial", serial,
                                     "--output", ogg.string(), wav.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "oggenc", nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        why = spawned == ENOENT ? "oggenc is not installed (Debian's vorbis-tools; scripts/bake-sounds installs it)"
                                : std::string("oggenc cannot start: ") + std::strerror(spawned);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            why = std::string("waiting for oggenc: ") + std::strerror(errno);
            return false;
        }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "oggenc failed on " + wav.string();
        return false;
    }
    return true;
}

bool WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Encodes `wav` into `ogg` beside it and renames it into place, so an interrupted bake never
// leaves half a sound behind.
bool EncodeInPlace(const fs::path& wav, const fs::path& ogg, int quality) {
    const fs::path part = fs::path(ogg).concat(".part");
    std::string why;
    std::error_code ec;
    if (!Encode(wav, part, SerialOf(ogg), quality, why)) {
        std::fprintf(stderr, "quorvane_bake_sounds: %s\n", why.c_str());
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, ogg, ec);
    if (ec) {
        std::fprintf(stderr, "quorvane_bake_sounds: cannot write %s: %s\n", ogg.c_str(), ec.message().c_str());
        fs::remove(part, ec);
        return false;
    }
    return true;
}

// A made-up sound: synthesized, written as a WAV image for the encoder, encoded.
bool Bake(const fs::path& folder, const std::string& name, int quality) {
    const fs::path ogg = folder / (name + ".ogg");
    const fs::path wav = folder / (name + ".wav.part");
    std::error_code ec;
    if (!WriteFile(wav, SoundSynth::ToWav(SoundSynth::Synthesize(name)))) {
        std::fprintf(stderr, "quorvane_bake_sounds: cannot write %s\n", wav.c_str());
        fs::remove(wav, ec);
        return false;
    }
    const bool ok = EncodeInPlace(wav, ogg, quality);
    fs::remove(wav, ec);
    if (ok) std::printf("baked     %s (%ju bytes)\n", ogg.c_str(), static_cast<std::uintmax_t>(fs::file_size(ogg, ec)));
    return ok;
}

// A designer's WAV: encoded as it is, and the WAV goes, so the folder holds one file per clip.
bool Convert(const fs::path& wav, int quality) {
    const fs::path ogg = fs::path(wav).replace_extension(".ogg");
    if (!EncodeInPlace(wav, ogg, quality)) return false;
    std::error_code ec;
    fs::remove(wav, ec);
    std::printf("converted %s -> %s (%ju bytes)\n", wav.c_str(), ogg.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(ogg, ec)));
    return true;
}
} // namespace

int main(int argc, char** argv) {
    bool force = false;
    int quality = kDefaultQuality;
    fs::path folder;
    std::set<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--force") force = true;
        else if (arg == "--quality" && i + 1 < argc) {
            const std::string q = argv[++i];
            if (q.size() != 1 && q != "10") return Usage();
            if (q.find_first_not_of("0123456789") != std::string::npos) return Usage();
            quality = std::stoi(q);
        } else if (arg == "-h" || arg == "--help" || arg.starts_with("-")) return Usage();
        else if (folder.empty()) folder = arg;
        else names.insert(arg);
    }
    if (folder.empty()) return Usage();

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "quorvane_bake_sounds: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // The designers' WAVs, by clip name.
    std::set<std::string> wavs;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".wav") wavs.insert(entry.path().stem().string());

    std::vector<std::string> wanted(names.begin(), names.end());
    if (names.empty()) {
        for (std::string_view n : SoundSynth::Names()) wanted.emplace_back(n);
        for (const std::string& w : wavs)
            if (!Synthesized(w)) wanted.push_back(w);
    }
    int failed = 0;
    for (const std::string& name : wanted) {
        const fs::path ogg = folder / (name + ".ogg");
        if (wavs.count(name)) {
            // A WAV is the newest word on its clip: it replaces the Ogg there.
            failed += !Convert(folder / (name + ".wav"), quality);
        } else if (!Synthesized(name)) {
            std::fprintf(stderr, "quorvane_bake_sounds: no made-up sound and no %s.wav in %s\n", name.c_str(), folder.c_str());
            ++failed;
        } else if (!force && fs::exists(ogg, ec)) {
            std::printf("kept      %s (--force bakes over it)\n", ogg.c_str());
        } else {
            failed += !Bake(folder, name, quality);
        }
    }
    return failed ? 1 : 0;
}
