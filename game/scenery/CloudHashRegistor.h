#pragma once
#include <functional>
#include <map>
#include <vector>

namespace Quorvane::GameCore {

// Which template each cloud was copied from, so that a cloud past its deadline goes back into the
// pool under its own template's key.
class CloudHashRegistor {
public:
    const std::function<void(int, int)> AddHashInRegistorEvent;
    const std::function<int(int)> GetCloudPrototypeHashEvent;

    CloudHashRegistor();
    CloudHashRegistor(const CloudHashRegistor&) = delete;
    CloudHashRegistor& operator=(const CloudHashRegistor&) = delete;

    // Files the cloud under its template.
    void AddHashInRegistor(int prtHash, int cloudHash);
    // The template the cloud was filed under (the first in key order whose list holds it); 0 for none.
    int GetCloudPrototypeHash(int cloudHash) const;

    // Clouds filed under a template, for tests.
    int CountUnder(int prtHash) const;

private:
    std::map<int, std::vector<int>> _hashTable;
};

} // namespace Quorvane::GameCore
