#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Session {

// The lines of a replay file, each cut into words; a word that starts with a quote is a JSON
// string. The file is read a chunk at a time into one buffer, so a replay of any length is played in
// the same memory. Everything that stops a line from being read is a ReplayError naming the file
// and the line: a read the system fails, a line longer than MaxLineBytes, and a last line without
// its line end (a recording cut short by a kill or a full disk), which is never taken for a record.
class ReplayLineReader {
public:
    // No record comes near this: the longest are a profile's text value and the list of servers.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    static constexpr std::size_t ChunkBytes = 64 * 1024;

    explicit ReplayLineReader(const std::string& path, std::size_t chunkBytes = ChunkBytes);
    ~ReplayLineReader();
    ReplayLineReader(const ReplayLineReader&) = delete;
    ReplayLineReader& operator=(const ReplayLineReader&) = delete;

    // The next line that is not blank or a comment; false at the end of the file.
    bool Next();
    [[noreturn]] void Fail(std::string_view why) const;

    std::string_view Word();
    std::string Quoted();
    int Int(std::string_view what);
    long Long(std::string_view what);
    long long LongLong(std::string_view what);
    unsigned Unsigned(std::string_view what);
    double Double(std::string_view what);
    float Float(std::string_view what);
    // The next word, left to be read; empty at the end of the line.
    std::string_view Peek();
    bool AtEnd();
    // Nothing may be left on the line.
    void End();
    // The line being read (from 1).
    long long number() const { return _number; }

private:
    template <class T> T Whole(std::string_view what);
    // The next line, blank or not, without its line end; false at the end of the file.
    bool NextRaw(std::string_view& line);
    // Reads more after what is kept of the buffer; false at the end of the file.
    bool Fill();
    void SkipSpace();

    std::string _path;
    int _fd = -1;
    std::vector<char> _buffer;
    std::size_t _chunk = ChunkBytes;
    std::size_t _begin = 0, _end = 0;
    bool _eof = false;
    std::string_view _rest;
    long long _number = 0;
};

} // namespace Quorvane::Session
