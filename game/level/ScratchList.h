#pragma once
#include <cstddef>
#include <deque>
#include <vector>

namespace Quorvane::GameCore {

// A list of T* borrowed for the length of one search over a storey, so that walking a storey's objects
// in the frame loop does not allocate once the lists have grown. Borrowing nests: a search started
// while another is being walked (a handler that builds or tears down a storey) gets its own list.
template <class T>
class ScratchList {
public:
    ScratchList() : _depth(Depth()++) {
        auto& lists = Lists();
        if (lists.size() <= _depth) lists.emplace_back().reserve(64);
        _list = &lists[_depth];
        _list->clear();
    }
    ~ScratchList() {
        _list->clear();
        --Depth();
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T*>& items() { return *_list; }

private:
    // A deque, so that lists stay where they are while deeper ones are added.
    static std::deque<std::vector<T*>>& Lists() {
        static std::deque<std::vector<T*>> lists;
        return lists;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }

    std::size_t _depth;
    std::vector<T*>* _list;
};

} // namespace Quorvane::GameCore
