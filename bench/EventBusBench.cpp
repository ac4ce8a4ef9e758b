/*
 * Times one post of a coin record to six subscribers, while four other record types each have a
 * subscriber of their own. All subscribing is done before the timed loop, so the loop measures
 * posting alone.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/EventCatalogue.h"
#include "tests/support/TestServices.h"

using namespace Quorvane::EventBusSystem;

namespace {

class CoinSink : public engine::Object {
public:
    void CoinEventCallback(CoinEventData data) { total += data.value; }
    long long total = 0;
};

class TapSink : public engine::Object {
public:
    void OnTap(TapEventData) { ++taps; }
    void OnHit(HitEventData) { ++taps; }
    void OnStair(StairEventData) { ++taps; }
    void OnMove(MoveLevelEventData) { ++taps; }
    long long taps = 0;
};

// One coin record delivered to six subscribers, on a bus that also holds the other record types a
// running game subscribes to.
void BM_EventBusPost(benchmark::State& state) {
    testsupport::TestServices fresh;
    // Subscribe is given each sink's address, so the sinks are held by pointer: the vector may
    // move its elements as it grows, but the sinks stay put.
    std::vector<std::unique_ptr<CoinSink>> sinks;
    for (int i = 0; i < 6; ++i) {
        sinks.push_back(std::make_unique<CoinSink>());
        Subscribe<CoinEventData>(sinks.back().get(), &CoinSink::CoinEventCallback);
    }
    TapSink other;
    Subscribe<TapEventData>(&other, &TapSink::OnTap);
    Subscribe<HitEventData>(&other, &TapSink::OnHit);
    Subscribe<StairEventData>(&other, &TapSink::OnStair);
    Subscribe<MoveLevelEventData>(&other, &TapSink::OnMove);

    for (auto _ : state) Post(CoinEventData(1));

    benchmark::DoNotOptimize(sinks.front()->total);
    // An item is one post, not one delivery: 1,000 iterations count as 1,000 items.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventBusPost);

} // namespace
