#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

struct Score {
    int value = 0;
    friend bool operator==(const Score&, const Score&) = default;
};
struct Hp {
    int value = 0;
    friend bool operator==(const Hp&, const Hp&) = default;
};
// Which frames each reader saw a change in.
struct Seen {
    std::vector<int> res_a, res_b, comp_a, comp_b, added, added_by_spawner;
};

int frame_of(const Time& t) {
    return static_cast<int>(t.frame_count);
}

// A writer that changes the resource and one component only in frames 0 and 3, with readers
// registered before and after it: every reader sees each change exactly once.
TEST(ChangeDetection, EachSystemSeesEachChangeOnce) {
    App app;
    app.init_resource<Seen>().insert_resource(Score{});
    const Entity target = app.world().spawn(Hp{10});
    app.world().spawn(Hp{20});
    auto reader = [](std::vector<int> Seen::*res, std::vector<int> Seen::*comp) {
        return [res, comp](Res<Score> score, Query<const Hp&, Changed<Hp>> changed, Res<Time> t,
                           ResMut<Seen> seen) {
            if (score.is_changed()) {
                ((*seen).*res).push_back(frame_of(*t));
            }
            for (const Hp& hp : changed) {
                ((*seen).*comp).push_back(frame_of(*t) * 100 + hp.value);
            }
        };
    };
    app.add_systems(Update, system("reader_a", reader(&Seen::res_a, &Seen::comp_a)),
                    system("writer",
                           [target](ResMut<Score> score, Query<Entity, Mut<Hp>> hps, Res<Time> t) {
                               const int f = frame_of(*t);
                               if (f == 0 || f == 3) {
                                   score->value += 1;
                                   for (auto [e, hp] : hps) {
                                       if (e == target) {
                                           hp->value += 1;
                                       }
                                   }
                               } else {
                                   score.set_if_neq(Score{score.get().value}); // no change
                               }
                           }),
                    system("reader_b", reader(&Seen::res_b, &Seen::comp_b)));
    for (int i = 0; i < 6; ++i) {
        app.update();
    }
    const Seen& s = *app.world().resource<Seen>();
    // reader_a runs before the writer, so it sees the writes one frame later; frame 0 is every
    // reader's first run, in which everything counts as new.
    EXPECT_EQ(s.res_a, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(s.res_b, (std::vector<int>{0, 3}));
    EXPECT_EQ(s.comp_a, (std::vector<int>{10, 20, 111, 412}));
    EXPECT_EQ(s.comp_b, (std::vector<int>{11, 20, 312}));
}

// Commands are applied after their system has run, so the spawner itself sees what it spawned on
// its next run, once.
TEST(ChangeDetection, AddedComponentsFromCommandsAreSeenOnceByLaterSystems) {
    App app;
    app.init_resource<Seen>();
    app.add_systems(Update,
                    system("spawner",
                           [](Commands c, Query<const Hp&, Added<Hp>> q, Res<Time> t, ResMut<Seen> s) {
                               for (const Hp& hp : q) {
                                   s->added_by_spawner.push_back(frame_of(*t) * 100 + hp.value);
                               }
                               if (t->frame_count == 1) {
                                   c.spawn(Hp{5});
                               }
                           }),
                    system("watcher", [](Query<const Hp&, Added<Hp>> q, Res<Time> t, ResMut<Seen> s) {
                        for (const Hp& hp : q) {
                            s->added.push_back(frame_of(*t) * 100 + hp.value);
                        }
                    }));
    for (int i = 0; i < 4; ++i) {
        app.update();
    }
    EXPECT_EQ(app.world().resource<Seen>()->added, (std::vector<int>{105}));
    EXPECT_EQ(app.world().resource<Seen>()->added_by_spawner, (std::vector<int>{205}));
}

// Inserting a component the entity already has replaces it: readers see a change, not an addition.
TEST(ChangeDetection, ReplacingAComponentThroughCommandsCountsAsAChange) {
    App app;
    app.init_resource<Seen>();
    const Entity target = app.world().spawn(Hp{10});
    app.world().spawn(Hp{20});
    app.add_systems(Update,
                    system("replacer",
                           [target](Commands c, Res<Time> t) {
                               if (t->frame_count == 2) {
                                   c.entity(target).insert(Hp{13});
                               }
                           }),
                    system("reader", [](Query<const Hp&, Changed<Hp>> changed,
                                        Query<const Hp&, Added<Hp>> added, Res<Time> t, ResMut<Seen> s) {
                        for (const Hp& hp : changed) {
                            s->comp_a.push_back(frame_of(*t) * 100 + hp.value);
                        }
                        for (const Hp& hp : added) {
                            s->added.push_back(frame_of(*t) * 100 + hp.value);
                        }
                    }));
    for (int i = 0; i < 4; ++i) {
        app.update();
    }
    // Frame 0 is the reader's first run, in which everything counts as new.
    EXPECT_EQ(app.world().resource<Seen>()->comp_a, (std::vector<int>{10, 20, 213}));
    EXPECT_EQ(app.world().resource<Seen>()->added, (std::vector<int>{10, 20}));
}

TEST(ChangeDetection, ResMutAccessMarksAndGetDoesNot) {
    App app;
    app.insert_resource(Score{});
    struct Flags {
        std::vector<bool> changed;
    };
    app.init_resource<Flags>();
    app.add_systems(
        Update,
        system("toucher",
               [](ResMut<Score> s, Res<Time> t) {
                   if (t->frame_count == 1) {
                       (void)s->value; // mutable access counts as a change
                   } else {
                       (void)s.get().value;
                   }
               }),
        system("observer", [](Res<Score> s, ResMut<Flags> f) { f->changed.push_back(s.is_changed()); }));
    for (int i = 0; i < 3; ++i) {
        app.update();
    }
    EXPECT_EQ(app.world().resource<Flags>()->changed, (std::vector<bool>{true, true, false}));
}

} // namespace
} // namespace velmora
