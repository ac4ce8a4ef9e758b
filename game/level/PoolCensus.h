#pragma once

namespace Quorvane::GameCore {

// How many objects the pools of the process have made, all pools together. Pools never destroy what
// they made and every object made for a pool goes back to it, so this is the pools' whole population,
// parked or handed out; a long session shows it levelling off once each pool holds what play needs.
class PoolCensus {
public:
    static int Objects() { return _objects; }

private:
    template <class K, class T, class TPrototype>
    friend class BaseGameObjectPool;
    static inline int _objects = 0;
};

} // namespace Quorvane::GameCore
