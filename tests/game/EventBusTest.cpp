/*
 * Pins down the delivery rules of the event bus: exact-type keys, subscription order, duplicate
 * checks, and what happens when handlers post, subscribe, unsubscribe or throw in the middle of a
 * delivery. Recorder objects write "name:value" lines to one shared journal, and the tests compare
 * it as a whole, so order counts as much as content. The onCoin hook injects the behaviour that
 * disturbs a running delivery. Where lifetime matters, a weak_ptr watches the listener that the
 * bus holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/EventListener.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/TapEventData.h"
#include "tests/support/TestServices.h"

using namespace Quorvane::EventBusSystem;

namespace {

using Journal = std::vector<std::string>;

// A subscriber that writes every delivery into a shared journal; `onCoin` adds behaviour to its first
// coin handler (posting, subscribing, throwing) for the re-entrancy cases.
class Recorder : public engine::Object {
public:
    Recorder(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    // Writes its line before it runs the hook, so lines from a nested post come after the line of
    // the handler that caused them, and a handler that throws has still left its line.
    void OnCoin(CoinEventData data) {
        _journal.push_back(_name + ":" + std::to_string(data.value));
        if (onCoin) onCoin(data);
    }
    // Takes the record by const reference where OnCoin takes it by value, so both handler forms
    // are used. As a separate member function it also counts as another handler in the duplicate
    // check.
    void OnCoinAgain(const CoinEventData& data) { _journal.push_back(_name + "/again:" + std::to_string(data.value)); }
    // Changes its own by-value copy, to show whether a later handler would see the change.
    void OnCoinAndSpoil(CoinEventData data) {
        data.value = -999;
        _journal.push_back(_name + ":" + std::to_string(data.value));
    }
    void OnTap(TapEventData) { _journal.push_back(_name + ":tap"); }

    std::function<void(const CoinEventData&)> onCoin;

private:
    std::string _name;
    Journal& _journal;
};

// Posted with the same fields as a coin record but of another type: exact-type keys must keep it apart.
struct BonusCoinEventData : CoinEventData {
    using CoinEventData::CoinEventData;
};

// Builds a listener without registering it, so that a test can choose the removable flag or watch
// the listener's lifetime, neither of which it does through Subscribe.
std::shared_ptr<IEventListener> CoinListener(Recorder& r, bool removable = true) {
    return std::make_shared<EventListener<CoinEventData>>(&r, &Recorder::OnCoin, removable);
}

class EventBusTest : public ::testing::Test {
protected:

    // Asks for the current bus on each call instead of storing it, because a nested TestServices
    // brings its own bus.
    static EventBus& Bus() { return EventBus::Instance(); }
    // Counts a type without a list and a type with an empty list both as 0; tests that need to
    // tell them apart call FindListeners themselves.
    static std::size_t CoinListeners() {
        const auto* list = Bus().FindListeners(typeid(CoinEventData));
        return list ? list->size() : 0;
    }

    Journal journal;
    testsupport::TestServices services;
};

TEST_F(EventBusTest, DeliversInSubscriptionOrderToTheExactTypeOnly) {
    Recorder a("a", journal), b("b", journal), c("c", journal);
    // b subscribes before a although a was constructed first, so the expected order can come from
    // nothing but the subscriptions.
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<TapEventData>(&c, &Recorder::OnTap);
    Subscribe<CoinEventData>(&c, &Recorder::OnCoin);

    Post(CoinEventData(3));
    EXPECT_EQ(journal, (Journal{"b:3", "a:3", "c:3"}));

    journal.clear();
    Post(TapEventData{});
    // BonusCoinEventData derives from CoinEventData, yet the three coin listeners stay silent: the
    // key is the exact type, with no search through base classes.
    Post(BonusCoinEventData(5));
    EXPECT_EQ(journal, (Journal{"c:tap"}));
}

TEST_F(EventBusTest, EveryHandlerGetsTheRecordAsPosted) {
    Recorder a("a", journal), b("b", journal);
    // The spoiling handler subscribes first. If the handlers shared one record, b would write -999
    // instead of 7.
    Subscribe<CoinEventData>(&a, &Recorder::OnCoinAndSpoil);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    CoinEventData posted(7);
    Post(posted);
    EXPECT_EQ(journal, (Journal{"a:-999", "b:7"}));
    EXPECT_EQ(posted.value, 7);
}

TEST_F(EventBusTest, PostOfAnUnsubscribedTypeDoesNothing) {
    Recorder a("a", journal);
    Subscribe<TapEventData>(&a, &Recorder::OnTap);
    EXPECT_NO_THROW(Post(CoinEventData(1)));
    EXPECT_TRUE(journal.empty());
    // The post must not create a list as a side effect, so the lookup still gives null.
    EXPECT_EQ(Bus().FindListeners(typeid(CoinEventData)), nullptr);
}

// The duplicate check compares record type, receiver, handler and flag.
TEST_F(EventBusTest, SubscribingTheSameListenerTwiceKeepsOne) {
    struct Case {
        const char* what;
        // Builds the second listener, which is registered after a plain removable one for a. If
        // the bus sees it as a duplicate, the journal shows one delivery, otherwise two.
        std::function<std::shared_ptr<IEventListener>(Recorder& first, Recorder& second)> again;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"same object, handler and flag",
         [](Recorder& a, Recorder&) { return CoinListener(a); }, {"a:1"}},
        {"same object and handler, other flag",
         [](Recorder& a, Recorder&) { return CoinListener(a, false); }, {"a:1", "a:1"}},
        {"same object, other handler",
         [](Recorder& a, Recorder&) {
             return std::make_shared<EventListener<CoinEventData>>(&a, &Recorder::OnCoinAgain, true);
         },
         {"a:1", "a/again:1"}},
        {"same handler, other object",
         [](Recorder&, Recorder& b) { return CoinListener(b); }, {"a:1", "b:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case an empty bus, so subscriptions from the case before cannot add lines. It
        // is declared before the recorders and therefore outlives them.
        testsupport::TestServices fresh(std::nullopt);
        journal.clear();
        Recorder a("a", journal), b("b", journal);
        Bus().RegisterListenerEvent(typeid(CoinEventData), CoinListener(a));
        Bus().RegisterListenerEvent(typeid(CoinEventData), c.again(a, b));
        Post(CoinEventData(1));
        EXPECT_EQ(journal, c.expected);
    }
}

// Both listeners answer to the receiver's id, because that check looks at the object alone.
// Equality also needs the record type to match, so the two are still different.
TEST_F(EventBusTest, ListenerEqualityNeedsTheSameRecordType) {
    Recorder a("a", journal);
    EventListener<CoinEventData> coin(&a, &Recorder::OnCoin, true);
    EventListener<TapEventData> tap(&a, &Recorder::OnTap, true);
    EXPECT_TRUE(coin.Equals(EventListener<CoinEventData>(&a, &Recorder::OnCoin, true)));
    EXPECT_FALSE(coin.Equals(tap));
    EXPECT_TRUE(coin.CheckListnerByHash(a.GetInstanceID()));
    EXPECT_TRUE(tap.CheckListnerByHash(a.GetInstanceID()));
}

TEST_F(EventBusTest, RefusesMalformedSubscriptions) {
    Recorder a("a", journal);
    Recorder* nobody = nullptr;
    // A typed null member pointer, so that the second constructor check sees a valid receiver and
    // fails on the handler alone.
    void (Recorder::*noHandler)(CoinEventData) = nullptr;
    EXPECT_THROW(EventListener<CoinEventData>(nobody, &Recorder::OnCoin, true), std::invalid_argument);
    EXPECT_THROW(EventListener<CoinEventData>(&a, noHandler, true), std::invalid_argument);
    // Filed under another record's key it would unwrap taps as coins.
    EXPECT_THROW(Bus().RegisterListenerEvent(typeid(TapEventData), CoinListener(a)), std::invalid_argument);
    EXPECT_THROW(Bus().RegisterListenerEvent(typeid(CoinEventData), nullptr), std::invalid_argument);
    // A refused registration must leave no trace: the tap key has no list, and the coin listeners
    // still count 0.
    EXPECT_EQ(Bus().FindListeners(typeid(TapEventData)), nullptr);
    EXPECT_EQ(CoinListeners(), 0u);
}

TEST_F(EventBusTest, PostFromAHandlerIsDeliveredDepthFirst) {
    Recorder a("a", journal), b("b", journal), c("c", journal);
    a.onCoin = [](const CoinEventData& data) {
        // Ends the recursion: the nested record has value 2 and returns here, whereas without the
        // check each coin would post another one.
        if (data.value != 1) return;
        Post(TapEventData{});
        Post(CoinEventData(2));  // the same type: walks the list from its start
    };
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Subscribe<TapEventData>(&c, &Recorder::OnTap);

    // Inside a's handler the tap goes to c, then coin 2 goes to a and b in full. Only after that
    // does the outer walk go on to b with value 1, which is why "b:1" comes last.
    Post(CoinEventData(1));
    EXPECT_EQ(journal, (Journal{"a:1", "c:tap", "a:2", "b:2", "b:1"}));
}

TEST_F(EventBusTest, ListenerAppendedDuringDeliveryReceivesTheCurrentRecord) {
    Recorder a("a", journal), b("b", journal), late("late", journal);
    // Appends to the list that is being walked. The walk has to notice the new end, since a length
    // taken at the start would stop after b and leave out "late:1".
    a.onCoin = [&late](const CoinEventData&) { Subscribe<CoinEventData>(&late, &Recorder::OnCoin); };
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);

    Post(CoinEventData(1));
    EXPECT_EQ(journal, (Journal{"a:1", "b:1", "late:1"}));

    // The second subscription attempt is a duplicate and changes nothing.
    journal.clear();
    Post(CoinEventData(2));
    EXPECT_EQ(journal, (Journal{"a:2", "b:2", "late:2"}));
}

TEST_F(EventBusTest, SubscribingToANewTypeDuringDeliveryKeepsTheWalkIntact) {
    // Many new record types force the map to grow while a delivery holds on to its list.
    Recorder a("a", journal), b("b", journal);
    std::vector<std::unique_ptr<Recorder>> others;
    // Adds the tap key while the coin list is being walked, then 64 listeners under it. Each has a
    // receiver of its own, so the duplicate check drops none of them.
    a.onCoin = [&](const CoinEventData&) {
        for (int i = 0; i < 64; ++i) {
            others.push_back(std::make_unique<Recorder>("o", journal));
            Subscribe<TapEventData>(others.back().get(), &Recorder::OnTap);
        }
    };
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Post(CoinEventData(1));
    EXPECT_EQ(journal, (Journal{"a:1", "b:1"}));
}

TEST_F(EventBusTest, UnregisterRemovesOnlyThatObjectsSubscriptionsOfThatType) {
    Recorder x("x", journal), y("y", journal);
    Subscribe<CoinEventData>(&x, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&y, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&x, &Recorder::OnCoinAgain);
    Subscribe<CoinEventData>(&y, &Recorder::OnCoinAgain);
    Subscribe<TapEventData>(&x, &Recorder::OnTap);

    // Removes both of x's coin handlers with one call. The handlers of y keep their order, and x
    // still hears taps because they are filed under another key.
    Bus().UnregisterListenerEvent(typeid(CoinEventData), x.GetInstanceID());
    Bus().UnregisterListenerEvent(typeid(EventBusTest), x.GetInstanceID());  // no list: nothing happens

    Post(CoinEventData(1));
    Post(TapEventData{});
    EXPECT_EQ(journal, (Journal{"y:1", "y/again:1", "x:tap"}));
    EXPECT_EQ(Bus().FindListeners(typeid(EventBusTest)), nullptr);
}

TEST_F(EventBusTest, ListenerUnregisteredDuringDeliveryOutlivesItsCall) {
    Recorder a("a", journal);
    auto listener = CoinListener(a);
    std::weak_ptr<IEventListener> watch = listener;
    bool aliveWhileRunning = false;
    a.onCoin = [&](const CoinEventData&) {
        Bus().UnregisterListenerEvent(typeid(CoinEventData), a.GetInstanceID());
        // Sampled after the listener has left the list but while its handler is still running, so
        // something besides the list must hold it until the call returns.
        aliveWhileRunning = !watch.expired();
    };
    // Moved and not copied: a strong reference left in the test would keep the listener alive, and
    // the weak_ptr could not expire after the post.
    Bus().RegisterListenerEvent(typeid(CoinEventData), std::move(listener));

    Post(CoinEventData(1));
    EXPECT_TRUE(aliveWhileRunning);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CoinListeners(), 0u);
}

// Removing listeners during a delivery must not make a neighbour miss the record being delivered:
// the walk goes on with whatever follows the current listener, whether it or one before it left.
TEST_F(EventBusTest, ListenersLeavingDuringDeliveryDoNotMakeOthersMissIt) {
    // The fields leaver and removed are indexes into the array of recorders: the hook of leaver
    // unregisters removed. In the first case a removes itself at index 0 and b slides into that
    // place, so a walk that simply stepped on to index 1 would skip b. In the last case b is gone
    // before its turn and writes nothing.
    struct Case { const char* name; int leaver; int removed; Journal expected; };
    for (const Case& c : {Case{"current leaves", 0, 0, {"a:1", "b:1", "c:1"}},
                          Case{"an earlier one leaves", 1, 0, {"a:1", "b:1", "c:1"}},
                          Case{"a later one leaves", 0, 1, {"a:1", "c:1"}}}) {
        journal.clear();
        Recorder a("a", journal), b("b", journal), r("c", journal);
        Recorder* all[] = {&a, &b, &r};
        all[c.leaver]->onCoin = [&, victim = all[c.removed]](const CoinEventData&) {
            Bus().UnregisterListenerEvent(typeid(CoinEventData), victim->GetInstanceID());
        };
        for (Recorder* x : all) Subscribe<CoinEventData>(x, &Recorder::OnCoin);
        Post(CoinEventData(1));
        EXPECT_EQ(journal, c.expected) << c.name;
        // The recorders live for one pass, while the bus is shared by all three, so their
        // subscriptions must go before the next case begins.
        for (Recorder* x : all) Bus().UnregisterListenerEvent(typeid(CoinEventData), x->GetInstanceID());
    }
}

TEST_F(EventBusTest, CleanRemovableListenerEmptiesTheListsButKeepsFixedOnes) {
    Recorder a("a", journal), b("b", journal), fixed("fixed", journal);
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    // The false flag marks this listener as fixed. It stands between two removable ones, so the
    // clean-up has to take out its neighbours on both sides and leave it.
    Bus().RegisterListenerEvent(typeid(CoinEventData), CoinListener(fixed, false));
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Subscribe<TapEventData>(&a, &Recorder::OnTap);

    Bus().CleanRemovableListenerEvent();

    ASSERT_NE(Bus().FindListeners(typeid(TapEventData)), nullptr);
    // The clean-up leaves an empty list behind and does not drop the key, so the lookup gives a
    // list here where a type without subscriptions gives null.
    EXPECT_TRUE(Bus().FindListeners(typeid(TapEventData))->empty());
    Post(CoinEventData(4));
    Post(TapEventData{});
    EXPECT_EQ(journal, (Journal{"fixed:4"}));
}

TEST_F(EventBusTest, DeliveryUnwindsCleanlyWhenAHandlerThrows) {
    Recorder a("a", journal), b("b", journal), c("c", journal);
    bool fail = true;
    // While fail is set, the hook removes c and then throws; once it is cleared, the same
    // subscription lets the second post run to its end.
    b.onCoin = [&](const CoinEventData&) {
        if (!fail) return;
        // Dropped during the delivery, then the throw: it must still be freed once the post unwinds.
        Bus().UnregisterListenerEvent(typeid(CoinEventData), c.GetInstanceID());
        throw std::runtime_error("handler failed");
    };
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    auto cListener = CoinListener(c);
    std::weak_ptr<IEventListener> watchC = cListener;
    // Moved into the bus so that the test holds no strong reference, and watchC expiring shows
    // that the bus has let go of the listener.
    Bus().RegisterListenerEvent(typeid(CoinEventData), std::move(cListener));

    EXPECT_THROW(Post(CoinEventData(1)), std::runtime_error);
    // The exception leaves the walk at b, so a's line stays and c is not reached.
    EXPECT_EQ(journal, (Journal{"a:1", "b:1"}));
    EXPECT_TRUE(watchC.expired());

    // The delivery depth was unwound too: a listener dropped outside any post goes at once.
    fail = false;
    journal.clear();
    auto dListener = CoinListener(c);
    std::weak_ptr<IEventListener> watchD = dListener;
    Bus().RegisterListenerEvent(typeid(CoinEventData), std::move(dListener));
    Post(CoinEventData(2));
    Bus().UnregisterListenerEvent(typeid(CoinEventData), c.GetInstanceID());
    // Checked directly after the unregister call, with no post in between. If the earlier throw
    // had left the bus believing a delivery was running, the listener would still be held here.
    EXPECT_TRUE(watchD.expired());
    EXPECT_EQ(journal, (Journal{"a:2", "b:2", "c:2"}));
}

TEST_F(EventBusTest, FailureWithoutChangesLeavesEveryListInPlace) {
    Recorder a("a", journal), b("b", journal), c("c", journal);
    b.onCoin = [](const CoinEventData&) { throw std::runtime_error("handler failed"); };
    Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Subscribe<CoinEventData>(&c, &Recorder::OnCoin);
    // A copy, not a reference, because a reference would compare the list with itself and could
    // not show a change.
    const EventBus::ListenerList before = *Bus().FindListeners(typeid(CoinEventData));

    EXPECT_THROW(Post(CoinEventData(1)), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"a:1", "b:1"}));  // c is not called for that record
    EXPECT_EQ(*Bus().FindListeners(typeid(CoinEventData)), before);
}

// Goes through the bus's member functions instead of the free helpers, and delivers in the same
// way.
TEST_F(EventBusTest, InstanceIsCreatedOnceAndOperationsAreBoundToIt) {
    EventBus& first = EventBus::Instance();
    EXPECT_EQ(&first, &EventBus::Instance());
    Recorder a("a", journal);
    first.RegisterListenerEvent(typeid(CoinEventData), CoinListener(a));
    first.PostEvent(CoinEventData(9));
    EXPECT_EQ(journal, (Journal{"a:9"}));
}

TEST_F(EventBusTest, ListsFoundEarlierNeverOutliveTheirBus) {
    Recorder a("a", journal), b("b", journal);
    {
        // Puts a second bus in place for this block; a subscribes to that one alone.
        testsupport::TestServices first(std::nullopt);
        Post(CoinEventData(0));  // nothing subscribed yet: must not be remembered as "nobody"
        Subscribe<CoinEventData>(&a, &Recorder::OnCoin);
        Post(CoinEventData(1));
    }  // its bus goes with it
    // The bus on which a subscribed is gone, so this record reaches nobody. A list remembered from
    // the inner bus would add "a:2" or point to freed memory.
    Post(CoinEventData(2));
    Subscribe<CoinEventData>(&b, &Recorder::OnCoin);
    Post(CoinEventData(3));
    EXPECT_EQ(journal, (Journal{"a:1", "b:3"}));
}

} // namespace
