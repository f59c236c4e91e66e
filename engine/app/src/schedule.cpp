/*
 * Orders the systems of a schedule and runs them one by one. Adding a system or a set chain only
 * marks the order dirty; the next run or order call rebuilds it, turning names and sets into
 * predecessor lists and walking them depth first. A run then checks each system's conditions and
 * resources, runs it inside a span and applies its commands before moving on. Set-up mistakes
 * panic in strict mode.
 */
#include <velmora/app/log.hpp>
#include <velmora/app/schedule.hpp>

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace velmora {

namespace {

std::string demangle(const char* symbol) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete. A symbol it cannot demangle is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                    &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(symbol);
}

} // namespace

std::string function_name(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_sname != nullptr) {
        std::string name = demangle(info.dli_sname);
        // Keep the qualified name, drop the parameter list.
        if (const auto paren = name.find('('); paren != std::string::npos) {
            name.resize(paren);
        }
        return name;
    }
    // Systems whose symbol cannot be found all share this name, so an ordering by name cannot tell
    // them apart.
    return "system";
}

std::string type_name(const std::type_info& type) {
    return demangle(type.name());
}

std::string type_name(std::type_index type) {
    return demangle(type.name());
}

void Schedule::add(SystemConfig config) {
    Entry e;
    e.name = std::move(config.name);
    e.system = std::move(config.system);
    for (auto& c : config.conditions) {
        // Each make call builds a separate condition instance, so its last-run tick belongs to
        // this system alone. Names in the orderings are not looked up until sorting, so a system
        // may refer to one added later.
        e.conditions.push_back(GuardedCondition{c.make(), 0});
    }
    e.ordering = std::move(config.ordering);
    e.sets = std::move(config.sets);
    entries_.push_back(std::move(e));
    dirty_ = true;
}

void Schedule::chain_sets(std::vector<SystemSet> chain) {
    // Every plugin that uses a set configures its order; one copy of each chain is enough.
    if (std::find(set_chains_.begin(), set_chains_.end(), chain) != set_chains_.end()) {
        return;
    }
    set_chains_.push_back(std::move(chain));
    dirty_ = true;
}

void Schedule::report(const std::string& message) {
    if (strict_) {
        // panic does not return, so whatever follows a report call runs only in non-strict mode.
        log::panic(message);
    }
    log::logger("engine::app")->warn("{}", message);
}

bool Schedule::knows_set(const SystemSet& set) const {
    return std::any_of(set_chains_.begin(), set_chains_.end(), [&](const std::vector<SystemSet>& chain) {
        return std::find(chain.begin(), chain.end(), set) != chain.end();
    });
}

std::vector<std::size_t> Schedule::members(const SystemSet& set) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (std::find(entries_[i].sets.begin(), entries_[i].sets.end(), set) != entries_[i].sets.end()) {
            found.push_back(i);
        }
    }
    return found;
}

// For each system, the systems that must run before it: from its own orderings, from orderings
// of others against it, and from the configured order of the sets.
std::vector<std::vector<std::size_t>> Schedule::predecessors() {
    const std::size_t n = entries_.size();
    std::vector<std::vector<std::size_t>> before_me(n);
    const auto order_pair = [&](std::size_t first, std::size_t second) {
        // A system may be ordered against a set it belongs to, or join two sets of one chain;
        // without this test it would wait for itself and count as a cycle. Repeated pairs are
        // harmless, since the walk skips finished systems.
        if (first != second) {
            before_me[second].push_back(first);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (const SystemSet& set : entries_[i].sets) {
            if (!knows_set(set)) {
                report("system " + entries_[i].name + " joins set " + set.name + ", which schedule " +
                       label_ + " does not order");
            }
        }
        for (const Ordering& o : entries_[i].ordering) {
            std::vector<std::size_t> others;
            if (o.set) {
                if (!knows_set(*o.set)) {
                    report("system " + entries_[i].name + " is ordered against set " + o.set->name +
                           ", which schedule " + label_ + " does not order");
                }
                others = members(*o.set);
            } else {
                for (std::size_t j = 0; j < n; ++j) {
                    // Names need not be unique: the ordering applies to every other system with
                    // this name.
                    if (j != i && entries_[j].name == o.other) {
                        others.push_back(j);
                    }
                }
                if (others.empty()) {
                    report("system " + entries_[i].name + " is ordered against unknown system " + o.other +
                           " in schedule " + label_);
                }
            }
            for (const std::size_t j : others) {
                o.kind == Ordering::Kind::After ? order_pair(j, i) : order_pair(i, j);
            }
        }
    }
    for (const auto& chain : set_chains_) {
        for (std::size_t early = 0; early < chain.size(); ++early) {
            const auto firsts = members(chain[early]);
            // Every earlier set is paired with every later one, not just its neighbour, so an
            // empty set does not break the chain: in {A, B, C} with B empty, A still runs before
            // C.
            for (std::size_t late = early + 1; late < chain.size(); ++late) {
                for (const std::size_t second : members(chain[late])) {
                    for (const std::size_t first : firsts) {
                        order_pair(first, second);
                    }
                }
            }
        }
    }
    return before_me;
}

// Registration order, with each system's required predecessors pulled in just before it. A
// cycle is reported and the whole schedule falls back to plain registration order.
void Schedule::sort() {
    // Cleared first, so a mistake that is only logged is not logged again on every run, but only
    // after the schedule changes.
    dirty_ = false;
    const std::size_t n = entries_.size();
    const std::vector<std::vector<std::size_t>> before_me = predecessors();
    enum class Mark { None, Visiting, Done };
    std::vector<Mark> mark(n, Mark::None);
    sorted_.clear();
    bool cycle = false;
    // Iterative depth-first walk: (node, next predecessor to look at).
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    // With systems 0, 1, 2 where 0 must follow 2, the walk starts at 0, finishes 2 first, and
    // yields 2, 0, 1.
    for (std::size_t root = 0; root < n && !cycle; ++root) {
        if (mark[root] != Mark::None) {
            continue;
        }
        stack.push_back({root, 0});
        mark[root] = Mark::Visiting;
        while (!stack.empty() && !cycle) {
            auto& [node, next] = stack.back();
            if (next < before_me[node].size()) {
                // Step to the next predecessor before the push below, which may reallocate the
                // stack and leave node and next dangling.
                const std::size_t pred = before_me[node][next++];
                // Visiting means the system is still on the stack, waiting for its own
                // predecessors, so meeting it again closes a loop.
                if (mark[pred] == Mark::Visiting) {
                    if (strict_) {
                        log::panic("system ordering cycle through " + entries_[pred].name + " in schedule " +
                                   label_);
                    }
                    log::logger("engine::app")
                        ->error("system ordering cycle through {}", entries_[pred].name);
                    cycle = true;
                } else if (mark[pred] == Mark::None) {
                    mark[pred] = Mark::Visiting;
                    stack.push_back({pred, 0});
                }
            } else {
                mark[node] = Mark::Done;
                sorted_.push_back(node);
                stack.pop_back();
            }
        }
    }
    if (cycle) {
        // The walk stopped midway, so the partial order lacks some systems and is thrown away.
        sorted_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            sorted_.push_back(i);
        }
    }
}

std::vector<std::string> Schedule::order() {
    if (dirty_) {
        sort();
    }
    std::vector<std::string> names;
    for (const std::size_t i : sorted_) {
        names.push_back(entries_[i].name);
    }
    return names;
}

void Schedule::report_missing(Entry& e, const std::type_info& missing) {
    if (strict_) {
        log::panic("system " + e.name + " in schedule " + label_ + " needs resource " + type_name(missing) +
                   ", which does not exist");
    }
    if (!e.warned_missing) {
        e.warned_missing = true;
        log::logger("engine::app")
            ->warn("system {} skipped: resource {} does not exist", e.name, type_name(missing));
    }
}

bool Schedule::conditions_hold(Entry& e, World& world) {
    // Conditions run in the order they were added and stop at the first false one. Later ones are
    // not evaluated and keep their old last_run, so they still see the changes made since they
    // last ran.
    for (auto& c : e.conditions) {
        if (const std::type_info* missing = c.system->missing(world)) {
            if (strict_) {
                report_missing(e, *missing);
            }
            return false;
        }
        CommandQueue queue;
        const Tick this_run = world.increment_change_tick();
        SystemContext ctx{world, c.last_run, this_run, queue};
        const bool ok = c.system->run(ctx);
        c.last_run = this_run;
        // Applied whatever the result, so later conditions and the guarded system see the effects.
        queue.apply(world);
        if (!ok) {
            return false;
        }
    }
    return true;
}

void Schedule::run(World& world, Spans& spans) {
    if (dirty_) {
        sort();
    }
    for (const std::size_t i : sorted_) {
        Entry& e = entries_[i];
        if (!conditions_hold(e, world)) {
            continue;
        }
        // Checked after the conditions, so a false condition can hold back a system whose resource
        // does not exist yet without a panic or a warning.
        if (const std::type_info* missing = e.system->missing(world)) {
            report_missing(e, *missing);
            continue;
        }
        const SpanField field{"name", e.name};
        {
            // This scope ends before the commands are applied, so the two spans follow each other
            // and do not nest.
            const SpanGuard span = spans.open("system", {&field, 1});
            const Tick this_run = world.increment_change_tick();
            SystemContext ctx{world, e.last_run, this_run, e.commands};
            e.system->run(ctx);
            // Updated only when the system really runs; after skipped frames it still compares
            // against its last actual run.
            e.last_run = this_run;
        }
        if (!e.commands.empty()) {
            const SpanGuard span = spans.open("system_commands", {&field, 1});
            // Moves the world past the tick stored in last_run, so that the commands do not share
            // a tick with the system's own run.
            world.increment_change_tick();
            e.commands.apply(world);
        }
    }
}

} // namespace velmora
