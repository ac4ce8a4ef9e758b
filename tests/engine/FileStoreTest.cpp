/*
 * Tests a key-value store that keeps ints and strings in one file, first as bytes in memory and
 * then on disk. The format tests encode a few values, alter the image at known offsets and seal it
 * again with a checksum computed here, so the decoder has to refuse the content itself. The disk
 * tests work in a temporary folder and read results back through a second store or as raw bytes,
 * because the first store's answers alone would not prove what reached the file. Captured log
 * lines and file names in the folder show how an unreadable file was handled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/FileKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The standard CRC-32 (as zlib and PNG use it), computed here independently of the store, so a
// test can forge images whose checksum is right and whose content is not.
std::uint32_t StandardCrc32(std::string_view bytes) {
    // Each entry is the CRC remainder of one byte value, worked out bit by bit with the polynomial
    // in reflected form. The loop further down can then take a whole byte per step.
    std::uint32_t table[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    // The register starts as all ones and is inverted at the end. Both belong to the standard, and
    // without them the check value in the first test would not come out.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Replaces the checksum at the end with the right one for the (altered) body.
std::string Reseal(std::string image) {
    // The size is unsigned, so the image must hold at least the four checksum bytes. They have to
    // go before the CRC is taken, because the checksum covers everything in front of it and not
    // itself.
    image.resize(image.size() - 4);
    const std::uint32_t crc = StandardCrc32(image);
    // Lowest byte first: 0xCBF43926 is appended as 26 39 F4 CB.
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return image;
}

// Overwrites four bytes in place, lowest byte first, and leaves the length alone, so later offsets
// stay valid. The caller must make sure that at + 4 does not pass the end of the image.
void PutU32At(std::string& image, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct LogCapture {
    struct Line {
        LogLevel level;
        std::string text;
    };
    // The sink holds a pointer to this object, so the capture must stay where it is until the
    // destructor replaces the sink with an empty one.
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
    }
    ~LogCapture() { Log::SetSink({}); }
    std::vector<Line> lines;
};

// Values at the edges of what the store must carry: both int limits, a string with zero bytes
// inside, an empty string, and a key that is not valid UTF-8 and contains a zero. The s suffix
// matters, since a plain literal turned into a string would end at its first zero byte.
const FileKeyValueStore::Values kSample = {
    {"Coins", 250},
    {"Score_best", INT_MAX},
    {"Debt", INT_MIN},
    {"PlayerCharacter", "1\0\0\0\0\0\0\0"s},
    {"NextTimeReward", ""s},
    {"\xff\x00key"s, "binary key"s},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The file format.

TEST(FileStoreFormat, ChecksumIsTheStandardCrc32) {
    EXPECT_EQ(StandardCrc32("123456789"), 0xCBF43926u);  // the published check value
    const std::string image = FileKeyValueStore::Encode(kSample);
    // Resealing an untouched image must change nothing. This shows that Encode ends with the same
    // CRC in the same byte order, which the forged images below depend on.
    EXPECT_EQ(Reseal(image), image);
}

TEST(FileStoreFormat, RoundTripsEveryValueExactly) {
    const std::string image = FileKeyValueStore::Encode(kSample);
    // Four letters, then the version byte at offset 4, which later tests overwrite to imitate
    // other versions.
    EXPECT_EQ(image.substr(0, 5), "QKVS\x01"s);
    auto decoded = FileKeyValueStore::Decode(image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, kSample);

    // A store without entries is still a proper image with header and checksum. It differs from a
    // file of zero bytes, which counts as damaged.
    auto empty = FileKeyValueStore::Decode(FileKeyValueStore::Encode({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(FileStoreFormat, EveryTruncationAndEveryFlippedBitIsRejected) {
    const std::string image = FileKeyValueStore::Encode(kSample);
    // The length stops one short of the full size, as the whole image is valid and would be
    // accepted.
    for (std::size_t length = 0; length < image.size(); ++length)
        EXPECT_FALSE(FileKeyValueStore::Decode(image.substr(0, length))) << "prefix of " << length << " bytes";
    for (std::size_t i = 0; i < image.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = image;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            // Starts as true so that Decode has to clear it. Flipping bit 1 of the version byte
            // turns 1 into 3, which looks like a later version, yet the checksum no longer fits
            // and the image must count as damage.
            bool newer = true;
            EXPECT_FALSE(FileKeyValueStore::Decode(damaged, &newer)) << "byte " << i << " bit " << bit;
            EXPECT_FALSE(newer) << "damage is never mistaken for a newer version (byte " << i << ")";
        }
    }
}

// Images with a right checksum whose content still lies: a writer with a bug, or a forgery.
TEST(FileStoreFormat, WellSealedNonsenseIsRejected) {
    // One int and one string with one-letter keys keep the image at 34 bytes including the
    // checksum, small enough to work out the offsets by hand.
    const FileKeyValueStore::Values two = {{"a", 1}, {"b", "x"s}};
    const std::string good = FileKeyValueStore::Encode(two);
    // The unaltered image must be accepted first; otherwise the rejections below could have a
    // cause other than the one changed field.
    ASSERT_TRUE(FileKeyValueStore::Decode(good));
    // Layout of `good`: header (9), then "a": kind@9 len@10 key@14 int@15, then "b": kind@19 len@20 key@24 strlen@25 str@29.
    struct Case {
        const char* name;
        std::string image;
    };
    std::vector<Case> cases;
    {
        std::string s = good;
        PutU32At(s, 5, 0xFFFFFFFFu);  // four billion entries in a few bytes
        cases.push_back({"HugeCount", Reseal(s)});
    }
    {
        std::string s = good;
        // The third entry would have to be read from the checksum bytes, as the body ends after
        // two.
        PutU32At(s, 5, 3);
        cases.push_back({"CountBeyondTheEntries", Reseal(s)});
    }
    {
        std::string s = good;
        // With a count of one, the 11 bytes of "b" (19 to 29) lie unread between the last entry
        // and the checksum.
        PutU32At(s, 5, 1);
        cases.push_back({"BytesLeftOver", Reseal(s)});
    }
    {
        std::string s = good;
        // The largest positive 32-bit int, so a length check that adds an offset to it in signed
        // 32-bit arithmetic would overflow.
        PutU32At(s, 10, 0x7FFFFFFFu);
        cases.push_back({"KeyLongerThanTheFile", Reseal(s)});
    }
    {
        std::string s = good;
        // Chosen to wrap: the string starts at 29, and 29 + 0xFFFFFFF0 is 13 in 32 bits, which
        // would seem to lie inside the file.
        PutU32At(s, 25, 0xFFFFFFF0u);
        cases.push_back({"StringLongerThanTheFile", Reseal(s)});
    }
    {
        std::string s = good;
        s[9] = 7;
        cases.push_back({"UnknownKind", Reseal(s)});
    }
    {
        std::string s = good;
        // Turns the second key from "b" into "a", so the same key appears twice.
        s[24] = 'a';
        cases.push_back({"DuplicateKey", Reseal(s)});
    }
    {
        std::string s = good;
        // The keys now read "c", "b". Decode insists on ascending order, even where no key is
        // repeated.
        s[14] = 'c';
        cases.push_back({"KeysOutOfOrder", Reseal(s)});
    }
    {
        std::string s = good;
        // Version 0 lies below the current one, so it must be refused without being reported as
        // newer.
        s[4] = 0;
        cases.push_back({"VersionZero", Reseal(s)});
    }
    for (const auto& c : cases) {
        bool newer = true;
        EXPECT_FALSE(FileKeyValueStore::Decode(c.image, &newer)) << c.name;
        EXPECT_FALSE(newer) << c.name;
    }

    std::string later = good;
    // Correctly sealed and one version ahead: this is the case that must set the flag, so it
    // starts as false here.
    later[4] = static_cast<char>(FileKeyValueStore::FormatVersion + 1);
    bool newer = false;
    EXPECT_FALSE(FileKeyValueStore::Decode(Reseal(later), &newer));
    EXPECT_TRUE(newer);
}

// ---------------------------------------------------------------------------------------------
// The store on disk.

class FileStore : public ::testing::Test {
protected:
    fs::path File() const { return dir.path() / FileKeyValueStore::FileName; }
    // Collects files whose name contains ".corrupt-". Directory order is unspecified, so an index
    // into the result means something only once its size is known to be one.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }
    TempDir dir;
    LogCapture log;
};

TEST_F(FileStore, ValuesAndTypesSurviveReopening) {
    {
        // The inner scope destroys this store before the next one opens, so the values checked
        // below must have come from the file.
        auto store = FileKeyValueStore::OpenInDirectory(dir.path());
        EXPECT_FALSE(fs::exists(File())) << "nothing is written before the first write";
        for (const auto& [key, value] : kSample) {
            if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
            else store->SetString(key, std::get<std::string>(value));
        }
        // Switches the key from int to string and back to int. The last write decides both value
        // and type, so 7 must remain and the string must be gone.
        store->SetString("Coins", "was an int");
        store->SetInt("Coins", 7);
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
        store->DeleteKey("NeverThere");
    }
    auto store = FileKeyValueStore::OpenInDirectory(dir.path());
    EXPECT_EQ(store->FindInt("Coins"), 7);
    EXPECT_EQ(store->FindString("Coins"), std::nullopt) << "a key holds one type; the other reads as absent";
    EXPECT_EQ(store->FindInt("Score_best"), INT_MAX);
    EXPECT_EQ(store->FindInt("Debt"), INT_MIN);
    EXPECT_EQ(store->FindString("PlayerCharacter"), "1\0\0\0\0\0\0\0"s);
    EXPECT_EQ(store->FindString("NextTimeReward"), "");
    EXPECT_TRUE(store->HasKey("NextTimeReward"));
    EXPECT_EQ(store->FindString("\xff\x00key"s), "binary key");
    EXPECT_FALSE(store->HasKey("Gone"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(MovedAside().empty());

    // The second store is opened while the first is still alive, which shows that DeleteAll
    // reached the file and not just memory.
    store->DeleteAll();
    EXPECT_FALSE(FileKeyValueStore::OpenInDirectory(dir.path())->HasKey("Coins"));
}

TEST_F(FileStore, MissingDataFolderIsCreatedAndAFileInItsPlaceIsAClearError) {
    // None of the three folders exists yet, so opening has to create the whole chain.
    const fs::path nested = dir.path() / "a" / "b" / "quorvane";
    FileKeyValueStore::OpenInDirectory(nested)->SetInt("Coins", 1);
    EXPECT_TRUE(fs::is_regular_file(nested / FileKeyValueStore::FileName));

    const fs::path blocker = dir.path() / "blocker";
    WriteFile(blocker, "a file where the folder should be");
    try {
        FileKeyValueStore::OpenInDirectory(blocker / "quorvane");
        FAIL() << "opened a store under a file";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(blocker.string()), std::string::npos) << e.what();
    }
}

// The browser front end syncs IndexedDB from this hook: it must run once per write, only after the
// file holds the whole new store, and never for a write that did not happen.
TEST_F(FileStore, AfterWriteHookRunsOncePerWriteWithTheFileComplete) {
    std::vector<std::optional<int>> seenOnDisk;
    auto store = FileKeyValueStore::OpenInDirectory(dir.path(), [&] {
        // A second store on the same path reads what the file holds at the moment the hook runs. A
        // hook called before the new image was in place would record the previous value.
        seenOnDisk.push_back(FileKeyValueStore(File()).FindInt("Coins"));
    });
    store->SetInt("Coins", 5);
    store->SetInt("Coins", 6);
    store->SetString("Name", "x");
    store->DeleteKey("Absent");
    store->DeleteKey("Name");
    store->DeleteAll();
    // Six calls give five entries. Deleting "Absent" changes nothing and runs no hook, the two
    // writes to "Name" still see Coins as 6, and DeleteAll leaves no Coins at all.
    EXPECT_EQ(seenOnDisk, (std::vector<std::optional<int>>{5, 6, 6, 6, std::nullopt}));
}

TEST_F(FileStore, FailedWriteChangesNothingAndNamesTheFile) {
    int hookCalls = 0;
    auto store = FileKeyValueStore::OpenInDirectory(dir.path(), [&] { ++hookCalls; });
    store->SetInt("Coins", 10);
    const std::string before = ReadFile(File());
    // A folder where the next image goes makes every write fail, for root as well.
    fs::path fresh = File();
    fresh += ".new";
    fs::create_directory(fresh);
    // The entry inside keeps the folder from being cleared by a plain remove, which works on empty
    // folders only.
    fs::create_directory(fresh / "keep");

    // Every kind of write takes its turn against the same blocked path, and each must throw
    // instead of returning quietly.
    for (auto write : std::vector<std::function<void()>>{[&] { store->SetInt("Coins", 11); },
                                                         [&] { store->SetString("Coins", "eleven"); },
                                                         [&] { store->DeleteKey("Coins"); },
                                                         [&] { store->DeleteAll(); }}) {
        try {
            write();
            ADD_FAILURE() << "a write that could not reach the disk returned";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(store->FindInt("Coins"), 10) << "the store still answers what the file holds";
    EXPECT_EQ(ReadFile(File()), before);
    // The one call comes from the first SetInt, before the folder was put in the way.
    EXPECT_EQ(hookCalls, 1);

    fs::remove_all(fresh);
    // The same store object must work again once the obstacle is gone, so a failed write may not
    // leave it unusable.
    store->SetInt("Coins", 12);
    EXPECT_EQ(FileKeyValueStore(File()).FindInt("Coins"), 12);
}

TEST_F(FileStore, ALinkAtTheFreshCopysNameIsNotWrittenThrough) {
    auto store = FileKeyValueStore::OpenInDirectory(dir.path());
    store->SetInt("Coins", 10);
    const fs::path victim = dir.path() / "victim";
    { std::ofstream(victim) << "the player's own file"; }
    fs::path fresh = File();
    fresh += ".new";
    // Opening this name for writing in the ordinary way would follow the link and overwrite the
    // victim.
    fs::create_symlink(victim, fresh);
    try {
        store->SetInt("Coins", 11);
        ADD_FAILURE() << "the write went through the link";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("is a symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(victim), "the player's own file");
    EXPECT_EQ(FileKeyValueStore(File()).FindInt("Coins"), 10);
}

TEST_F(FileStore, LeftoverOfAnInterruptedWriteIsIgnored) {
    FileKeyValueStore::OpenInDirectory(dir.path())->SetInt("Coins", 3);
    fs::path fresh = File();
    fresh += ".new";
    // Cut short on purpose. Opening must read the real file and ignore this one, and the next
    // write must replace it and leave nothing under the ".new" name.
    WriteFile(fresh, "half an ima");
    auto store = FileKeyValueStore::OpenInDirectory(dir.path());
    EXPECT_EQ(store->FindInt("Coins"), 3);
    store->SetInt("Coins", 4);
    EXPECT_EQ(FileKeyValueStore(File()).FindInt("Coins"), 4);
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(FileStore, DamagedFileIsSetAsideWithAMessageAndAFreshStoreWorks) {
    const std::string good = FileKeyValueStore::Encode(kSample);
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"Empty", ""},
        {"Text", "Coins=250\n"},
        {"Truncated", good.substr(0, good.size() / 2)},
        {"BitRot", [&] {
             std::string s = good;
             // Flips one bit in the middle and keeps the length, so the size gives no hint of the
             // damage.
             s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x10);
             return s;
         }()},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        // Removes what the previous round set aside, so that the count of exactly one holds in
        // each round.
        for (const auto& p : MovedAside()) fs::remove(p);
        log.lines.clear();
        WriteFile(File(), bytes);

        auto store = FileKeyValueStore::OpenInDirectory(dir.path());
        const auto moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        // The whole name must match, as in profile.qkv.corrupt-20240131T235800Z: eight digits of
        // date, T, six digits of time, Z.
        EXPECT_TRUE(std::regex_match(moved[0].filename().string(), std::regex(R"(profile\.qkv\.corrupt-\d{8}T\d{6}Z)")))
            << moved[0];
        EXPECT_EQ(fs::path(store->CorruptFileMovedTo()), moved[0]);
        EXPECT_EQ(ReadFile(moved[0]), bytes) << "the damaged file is kept as it was found";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines[0].text.find(moved[0].string()), std::string::npos) << log.lines[0].text;

        EXPECT_FALSE(store->HasKey("Coins"));
        store->SetInt("Coins", 25);
        auto reopened = FileKeyValueStore::OpenInDirectory(dir.path());
        EXPECT_EQ(reopened->FindInt("Coins"), 25);
        EXPECT_EQ(MovedAside().size(), 1u) << "the fresh store is not set aside again";
    }
}

TEST_F(FileStore, EachDamagedFileKeepsItsOwnName) {
    WriteFile(File(), "garbage one");
    const std::string first = FileKeyValueStore(File()).CorruptFileMovedTo();
    WriteFile(File(), "garbage two");
    // Both files are usually set aside within the same second, so a time stamp in seconds would
    // not be enough to keep the names apart.
    const std::string second = FileKeyValueStore(File()).CorruptFileMovedTo();
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "garbage one");
    EXPECT_EQ(ReadFile(second), "garbage two");
}

TEST_F(FileStore, NewerFormatIsLeftAloneAndReported) {
    std::string later = FileKeyValueStore::Encode({{"Coins", 900}});
    later[4] = static_cast<char>(FileKeyValueStore::FormatVersion + 1);
    // Sealed again so that the checksum fits. Otherwise the file would count as damaged and be
    // moved aside instead of being reported.
    later = Reseal(later);
    WriteFile(File(), later);
    try {
        FileKeyValueStore store(File());
        FAIL() << "opened a profile of a newer format";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(MovedAside().empty()) << "a later game version's profile is not ours to discard";
    EXPECT_EQ(ReadFile(File()), later);
}
