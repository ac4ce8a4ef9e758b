#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/os/IUrlOpener.h"

namespace engine {

// Opens links with a desktop opener program (xdg-open), started straight from an argument vector:
// the program, then the link as its one argument. No shell ever sees the link, so nothing in it
// (spaces, quotes, ';', '$(...)') is interpreted. The program is looked up on PATH.
//
// The opener runs on its own; finished ones are reaped without waiting whenever another link is
// opened and when this object goes, so no child is left a zombie for long.
class SystemUrlOpener final : public IUrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    ~SystemUrlOpener() override;
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    bool Open(std::string_view url) override;

    const std::string& program() const { return _program; }
    // Waits until every opener started so far has ended (tests); answers the exit code of the last.
    int WaitForAll();
    int RunningCount() const { return static_cast<int>(_children.size()); }
    // Forgets the openers that have ended, without waiting for the others.
    void ReapFinished();

private:
    std::string _program;
    std::vector<pid_t> _children;
};

} // namespace engine
