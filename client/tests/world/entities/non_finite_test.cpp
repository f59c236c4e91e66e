// Server values that are not finite never reach a transform: the object keeps its last place and
// heading (or waits to be spawned), and each object is reported once.
#include "world/entities/corpse_components.hpp"
#include "world/entities/mirror_harness.hpp"

#include <velmora/app/log.hpp>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace velmora::client {
namespace {

using namespace testing;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Collects what the world's logger writes while it lives.
class LogCapture {
  public:
    LogCapture()
        : logger_(log::logger("client::world")),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        // The logger is reached by name and shared with the code under test, so the sink is added
        // to its list and the sinks already there keep working.
        logger_->sinks().push_back(sink_);
    }
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        // Takes out this capture's sink and leaves the others. Without this the logger would go on
        // holding the sink and writing into it after the test.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    // A copy would share the sink, and the first of the two to be destroyed would end the capture
    // for both.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counts lines that contain the text, not single occurrences, among the last 64 messages. The
    // match is on part of a line, so "mob 4" also fits a line about mob 42; tests should use
    // numbers that cannot be confused.
    [[nodiscard]] std::size_t count(const std::string& text) const {
        const auto lines = sink_->last_formatted();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

  private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Looks at place and rotation; the scale is not part of the check.
bool finite(const Transform& t) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(t.translation[i])) {
            return false;
        }
    }
    return std::isfinite(t.rotation.x) && std::isfinite(t.rotation.y) && std::isfinite(t.rotation.z) &&
           std::isfinite(t.rotation.w);
}

TEST(NonFinite, AnExistingObjectKeepsItsLastPlaceAndHeading) {
    struct Case {
        const char* name;
        proto::GroundPos pos;
        float yaw;
        bool keeps_place;
        bool keeps_heading;
    };
    // Place and heading are judged apart: a broken position still lets the new heading 0.9
    // through, and a broken heading still lets the move to x = 101 through. The position counts as
    // a whole, so with an infinite z the good x of 101 is dropped as well.
    const Case cases[] = {
        {"x not a number", {NaN, 100.0f}, 0.9f, true, false},
        {"z infinite", {101.0f, -INF}, 0.9f, true, false},
        {"heading not a number", {101.0f, 100.5f}, NaN, false, true},
        {"heading infinite", {101.0f, 100.5f}, INF, false, true},
        {"all broken", {INF, NaN}, -INF, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own capture and app, so the count of reports starts from zero. The
        // capture is built first and destroyed last, which covers the whole life of the app.
        LogCapture log;
        MirrorApp m(0.05);
        auto& mobs = m.snapshot().mobs;
        mobs.insert_or_assign(21u, mob(21, proto::MobKind::Orc, 100.0f, 100.0f, 0.3f));
        m.update(2);
        const Entity orc = m.find(EntityId::mob(21));
        // Taken after good frames, this is the place the orc must keep when the position breaks.
        const glm::vec3 before = m.get<RenderTarget>(orc)->position;

        entry(mobs, 21u).pos = c.pos;
        entry(mobs, 21u).yaw = c.yaw;
        m.update(4);
        EXPECT_EQ(m.find(EntityId::mob(21)), orc);
        if (c.keeps_place) {
            EXPECT_EQ(m.get<RenderTarget>(orc)->position, before);
        } else {
            EXPECT_EQ(m.get<RenderTarget>(orc)->position.x, 101.0f);
        }
        // 0.3 is the heading the orc was spawned with, 0.9 the one sent together with a broken
        // position.
        EXPECT_FLOAT_EQ(m.get<YawTarget>(orc)->yaw, c.keeps_heading ? 0.3f : 0.9f);
        EXPECT_TRUE(finite(*m.get<Transform>(orc)));
        EXPECT_TRUE(std::isfinite(m.get<Moving>(orc)->still_time));
        // Reported once although four frames carried the broken value.
        EXPECT_EQ(log.count("mob 21"), 1u);
    }
}

TEST(NonFinite, ANewObjectWaitsForAUsablePosition) {
    LogCapture log;
    MirrorApp m;
    auto& s = m.snapshot();
    // The three objects break in different ways: x is not a number, z is infinite, x is minus
    // infinity. Each is otherwise complete, so the position alone holds the spawn back.
    s.characters.insert_or_assign("cid:eve", character(NaN, 100.0f, 0.4f));
    s.npcs.insert_or_assign("vendor_plate", npc(90.0f, INF));
    s.corpses.insert_or_assign(77u, corpse(77, proto::MobKind::Orc, -INF, 70.0f));
    m.update(3);
    EXPECT_EQ(m.count(EntityIdKind::Character), 0u);
    EXPECT_EQ(m.count(EntityIdKind::Npc), 0u);
    EXPECT_EQ(m.count(EntityIdKind::Corpse), 0u);
    EXPECT_EQ(log.count("character 'cid:eve'"), 1u);
    EXPECT_EQ(log.count("npc 'vendor_plate'"), 1u);
    EXPECT_EQ(log.count("corpse 77"), 1u);

    // Once the positions are mended, a single update must be enough to spawn all three; having
    // been reported does not shut an object out.
    entry(s.characters, std::string("cid:eve")).pos = {100.0f, 100.0f};
    entry(s.npcs, std::string("vendor_plate")).pos = {90.0f, 91.0f};
    entry(s.corpses, 77u).pos = {70.0f, 70.0f};
    m.update();
    for (const EntityId& id :
         {EntityId::character("cid:eve"), EntityId::npc("vendor_plate"), EntityId::corpse(77)}) {
        const Entity e = m.find(id);
        ASSERT_FALSE(e.is_null());
        EXPECT_TRUE(finite(*m.get<Transform>(e)));
    }
    // The heading 0.4 was good from the start and must still be used at the late spawn.
    EXPECT_FLOAT_EQ(m.get<YawTarget>(m.find(EntityId::character("cid:eve")))->yaw, 0.4f);
}

TEST(NonFinite, ANewObjectWithABrokenHeadingFacesTheDefaultWay) {
    LogCapture log;
    MirrorApp m;
    // The position is good, so the goblin spawns at once. It has no earlier heading to keep, which
    // is why 0 is expected below.
    m.snapshot().mobs.insert_or_assign(3u, mob(3, proto::MobKind::Goblin, 130.0f, 130.0f, NaN));
    m.update(2);
    const Entity goblin = m.find(EntityId::mob(3));
    ASSERT_FALSE(goblin.is_null());
    EXPECT_EQ(m.get<YawTarget>(goblin)->yaw, 0.0f);
    EXPECT_TRUE(finite(*m.get<Transform>(goblin)));
    EXPECT_EQ(log.count("mob 3"), 1u);
}

TEST(NonFinite, AnObjectThatLeavesAndComesBackBrokenIsReportedAgain) {
    LogCapture log;
    MirrorApp m;
    auto& mobs = m.snapshot().mobs;
    mobs.insert_or_assign(4u, mob(4, proto::MobKind::Goblin, NaN, 130.0f));
    m.update(2);
    mobs.clear();
    // One update without the mob is needed for its departure to be noticed. If it were cleared and
    // put back between two updates, the mirroring would see no gap.
    m.update();
    mobs.insert_or_assign(4u, mob(4, proto::MobKind::Goblin, NaN, 130.0f));
    m.update(2);
    // One report for each stay, although each stay lasted two frames.
    EXPECT_EQ(log.count("mob 4"), 2u);
}

} // namespace
} // namespace velmora::client
