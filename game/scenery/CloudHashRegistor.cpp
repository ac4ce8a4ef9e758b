#include "scenery/CloudHashRegistor.h"

#include <algorithm>

namespace Quorvane::GameCore {

CloudHashRegistor::CloudHashRegistor()
    : AddHashInRegistorEvent([this](int prtHash, int cloudHash) { AddHashInRegistor(prtHash, cloudHash); }),
      GetCloudPrototypeHashEvent([this](int cloudHash) { return GetCloudPrototypeHash(cloudHash); }) {}

void CloudHashRegistor::AddHashInRegistor(int prtHash, int cloudHash) {
    std::vector<int>& clouds = _hashTable[prtHash];
    // A recycled cloud is filed again at every pass; a second entry would change no answer and only
    // grow the list for as long as the game runs.
    if (std::find(clouds.begin(), clouds.end(), cloudHash) != clouds.end()) return;
    clouds.push_back(cloudHash);
}

int CloudHashRegistor::GetCloudPrototypeHash(int cloudHash) const {
    for (const auto& [prtHash, clouds] : _hashTable)
        if (std::find(clouds.begin(), clouds.end(), cloudHash) != clouds.end()) return prtHash;
    return 0;
}

int CloudHashRegistor::CountUnder(int prtHash) const {
    auto it = _hashTable.find(prtHash);
    return it == _hashTable.end() ? 0 : static_cast<int>(it->second.size());
}

} // namespace Quorvane::GameCore
