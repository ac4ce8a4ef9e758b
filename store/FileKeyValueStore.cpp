/*
 * Keeps int and string values in a map in memory and mirrors that map in one binary file. Reads
 * are answered from the map alone. A change builds a new map and hands it to Commit, which writes
 * the whole file under a sibling name, renames it over the old one and only then adopts the new
 * map, so a refused write throws StoreError and leaves map and file as they were. Construction
 * loads the file through Decode: an absent file gives an empty map, a damaged one is renamed
 * aside, and one from a newer format makes construction fail.
 */
#include "engine/store/FileKeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/os/WritableFile.h"
#include "engine/store/StoreError.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'Q', 'K', 'V', 'S'};
// Magic, one version byte and the entry count: 9 bytes, so an empty store with its checksum takes
// 13.
constexpr std::size_t kHeaderSize = 4 + 1 + 4;
constexpr std::size_t kChecksumSize = 4;
// The smallest entry: kind, key length, an empty key and an empty string's length.
constexpr std::size_t kSmallestEntry = 1 + 4 + 4;
// The kinds are stored in the file; renumbering them would make existing profiles undecodable.
constexpr std::uint8_t kKindInt = 1;
constexpr std::uint8_t kKindString = 2;

// Works bit by bit without a table: 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch. The bytes are taken as unsigned
// because a negative char would sign-extend and disturb the upper 24 bits.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first on every machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Reverses PutU32. The caller must have checked that four bytes exist from `at`; the cast through
// unsigned char keeps a byte of 0x80 or more from spilling ones into the higher bytes.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

// Reads the entries between the header and the checksum, never past `end`.
class Reader {
public:
    // Needs at <= end <= bytes.size(). Each read keeps _at <= _end, so the unsigned difference
    // _end - _at cannot wrap; a read that fails does not move the position.
    Reader(std::string_view bytes, std::size_t at, std::size_t end) : _bytes(bytes), _at(at), _end(end) {}
    bool U8(std::uint8_t& v) {
        if (_end - _at < 1) return false;
        v = static_cast<std::uint8_t>(_bytes[_at++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (_end - _at < 4) return false;
        v = GetU32(_bytes, _at);
        _at += 4;
        return true;
    }
    bool Bytes(std::uint32_t length, std::string& out) {
        // Compared with what is left instead of added to _at, so a damaged length such as
        // 0xFFFFFFFF is refused before anything is allocated. Length 0 gives an empty string.
        if (_end - _at < length) return false;
        out.assign(_bytes.data() + _at, length);
        _at += length;
        return true;
    }
    std::size_t left() const { return _end - _at; }

private:
    std::string_view _bytes;
    std::size_t _at;
    std::size_t _end;
};

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes the whole image to `path`, flushed to the device. Answers an error text, empty on success.
std::string WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::string problem;
    // A link left at the fresh copy's name is not written through.
    const int fd = WritableFile::Open(path, O_WRONLY | O_TRUNC, WritableFile::Policy::OwnFile, problem);
    if (fd < 0) return problem;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked; the loop goes on from `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as EIO. The code is saved
            // before close, which may change errno.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return ErrnoText(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // EINVAL and ENOSYS mean the file cannot be synced at all, which is accepted; other errors
    // mean the data may not have reached the device.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS) {
        const int error = errno;
        ::close(fd);
        return ErrnoText(error);
    }
    // Some file systems report a failed write only at close, so its answer counts too.
    if (::close(fd) != 0) return ErrnoText(errno);
    return {};
}

// After the rename, the folder's entry must reach the disk too; where folders cannot be synced
// (or opened) there is nothing more to do.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::unique_ptr<FileKeyValueStore> FileKeyValueStore::OpenInDirectory(const std::filesystem::path& dataDir, AfterWrite afterWrite) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // The second test covers a path that exists but is something other than a folder.
    if (ec || !std::filesystem::is_directory(dataDir))
        throw StoreError("cannot create the data folder " + dataDir.string() + ": " + (ec ? ec.message() : "not a folder"));
    return std::make_unique<FileKeyValueStore>(dataDir / FileName, std::move(afterWrite));
}

FileKeyValueStore::FileKeyValueStore(std::filesystem::path path, AfterWrite afterWrite)
    : _path(std::move(path)), _afterWrite(std::move(afterWrite)) {
    Load();
}

// An entry is its kind, key length and key, then four bytes for an int or a length and the text
// for a string. A store holding only "a" = 5 takes 9 + (1 + 4 + 1 + 4) + 4 = 23 bytes. The map's
// key order is the order Decode insists on.
std::string FileKeyValueStore::Encode(const Values& values) {
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(FormatVersion));
    PutU32(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        const bool isInt = std::holds_alternative<int>(value);
        out.push_back(static_cast<char>(isInt ? kKindInt : kKindString));
        PutU32(out, static_cast<std::uint32_t>(key.size()));
        out += key;
        if (isInt) {
            // Negative values keep their bit pattern: -1 is stored as FF FF FF FF and cast back in
            // Decode.
            PutU32(out, static_cast<std::uint32_t>(std::get<int>(value)));
        } else {
            const std::string& s = std::get<std::string>(value);
            PutU32(out, static_cast<std::uint32_t>(s.size()));
            out += s;
        }
    }
    // The checksum is computed before PutU32 appends it, so it covers all that precedes it and not
    // itself.
    PutU32(out, Crc32(out));
    return out;
}

// Gives either the complete map or nothing. `newerVersion`, which may be null, tells Load whether
// a refused file is intact but of a later format, and so must not be moved aside.
std::optional<FileKeyValueStore::Values> FileKeyValueStore::Decode(std::string_view bytes, bool* newerVersion) {
    if (newerVersion) *newerVersion = false;
    // The size test comes first: memcmp, the subtraction below and bytes[4] all rely on it.
    if (bytes.size() < kHeaderSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    // The header and the checksum at the end are the same in every format version, so damage is
    // told apart from a later version before the version is believed.
    const std::size_t end = bytes.size() - kChecksumSize;
    if (GetU32(bytes, end) != Crc32(bytes.substr(0, end))) return std::nullopt;
    const auto version = static_cast<std::uint8_t>(bytes[4]);
    if (version > FormatVersion) {
        if (newerVersion) *newerVersion = true;
        return std::nullopt;
    }
    if (version != FormatVersion) return std::nullopt;

    Reader in(bytes, 5, end);
    std::uint32_t count = 0;
    // Bounds the loop by what the file could hold: with 100 bytes left, at most 100 / 9 = 11
    // entries.
    if (!in.U32(count) || count > in.left() / kSmallestEntry) return std::nullopt;
    Values values;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::uint32_t keyLength = 0;
        std::string key;
        if (!in.U8(kind) || !in.U32(keyLength) || !in.Bytes(keyLength, key)) return std::nullopt;
        // Written in key order, each key once.
        if (!values.empty() && !(values.rbegin()->first < key)) return std::nullopt;
        if (kind == kKindInt) {
            std::uint32_t raw = 0;
            if (!in.U32(raw)) return std::nullopt;
            // The key is known to be greater than the last one, so the end is the right hint and
            // no search is needed.
            values.emplace_hint(values.end(), std::move(key), static_cast<int>(raw));
        } else if (kind == kKindString) {
            std::uint32_t length = 0;
            std::string s;
            if (!in.U32(length) || !in.Bytes(length, s)) return std::nullopt;
            values.emplace_hint(values.end(), std::move(key), std::move(s));
        } else {
            return std::nullopt;
        }
    }
    // Bytes left after the last counted entry mean that count and contents disagree.
    if (in.left() != 0) return std::nullopt;
    return values;
}

void FileKeyValueStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) {
        // A failed lookup is not taken for an absent file; otherwise the game would start empty
        // and later overwrite the real profile.
        if (ec) throw StoreError("cannot read the profile " + _path.string() + ": " + ec.message());
        return;
    }
    std::ifstream in(_path, std::ios::binary);
    // Throws instead of treating the file as damaged, so a profile that merely cannot be opened
    // stays where it is.
    if (!in) throw StoreError("cannot read the profile " + _path.string() + ": " + ErrnoText(errno));
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw StoreError("cannot read the profile " + _path.string());
    in.close();

    bool newer = false;
    if (auto values = Decode(bytes, &newer)) {
        _values = std::move(*values);
        return;
    }
    if (newer) throw StoreError("the profile " + _path.string() + " was written by a newer version of the game");

    // Two damaged files within one second keep a copy each.
    std::string base = _path.string() + ".corrupt-" + UtcStamp();
    std::string target = base;
    // rename would replace an existing copy, so taken names are passed over: the base name, then
    // "-2", "-3" and so on.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(_path, target, ec);
    // Going on would let the next Commit overwrite the only copy of the damaged data.
    if (ec) throw StoreError("the profile " + _path.string() + " is damaged and cannot be set aside: " + ec.message());
    _movedTo = target;
    Log::Warning("the profile " + _path.string() + " was damaged; it was moved to " + target + " and a fresh one started");
}

// All changes to the file's contents pass through here. The order matters: write and sync the new
// file, rename it, sync the folder, then change the map.
void FileKeyValueStore::Commit(Values values) {
    const std::string bytes = Encode(values);
    std::filesystem::path fresh = _path;
    // In the same folder, so the rename stays within one file system and replaces the profile in a
    // single step.
    fresh += ".new";
    std::string error = WriteWhole(fresh, bytes);
    if (error.empty()) {
        std::error_code ec;
        std::filesystem::rename(fresh, _path, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) {
        // A separate code, so that a failed cleanup does not hide the error being reported.
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        throw StoreError("cannot write the profile " + _path.string() + ": " + error);
    }
    SyncFolder(_path.parent_path());
    _values = std::move(values);
    // Called last, when the map and the file already hold the new values.
    if (_afterWrite) _afterWrite();
}

bool FileKeyValueStore::HasKey(std::string_view key) { return _values.find(key) != _values.end(); }

// A key that holds a string answers as if absent; nothing is converted.
std::optional<int> FileKeyValueStore::FindInt(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> FileKeyValueStore::FindString(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::nullopt;
}

// Edits a copy, so that a throwing Commit leaves _values untouched. Each call rewrites the whole
// file, even for an unchanged value; several changes are cheaper through WriteBatch.
void FileKeyValueStore::Set(std::string_view key, Value value) {
    Values next = _values;
    auto it = next.find(key);
    if (it == next.end()) next.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    Commit(std::move(next));
}

void FileKeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }

void FileKeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void FileKeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // An absent key costs no rewrite and does not call _afterWrite.
    if (it == _values.end()) return;
    Values next = _values;
    next.erase(std::string(key));
    Commit(std::move(next));
}

void FileKeyValueStore::DeleteAll() {
    // An empty map with a file present is still committed, which leaves a file with no entries.
    if (_values.empty() && !std::filesystem::exists(_path)) return;
    Commit({});
}

} // namespace engine

namespace engine {

// Writes apply in order to one copy, so the last one for a key wins: a = 1, DeleteAll, b = 2
// leaves only b. _afterWrite runs once for the batch.
void FileKeyValueStore::WriteBatch(std::span<const StoreWrite> writes) {
    if (writes.empty()) return;
    // One rewrite of the file for the whole batch: it holds all of the writes or none of them.
    Values next = _values;
    for (const StoreWrite& write : writes) {
        switch (write.kind) {
            case StoreWrite::Kind::Int: next.insert_or_assign(write.key, Value(write.intValue)); break;
            case StoreWrite::Kind::String: next.insert_or_assign(write.key, Value(write.stringValue)); break;
            case StoreWrite::Kind::Delete: next.erase(write.key); break;
            case StoreWrite::Kind::DeleteAll: next.clear(); break;
        }
    }
    Commit(std::move(next));
}

} // namespace engine
