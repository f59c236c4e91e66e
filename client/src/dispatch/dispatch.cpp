#include "dispatch/dispatch.hpp"

#include "dispatch/chat_lines.hpp"
#include "dispatch/snapshot_merge.hpp"
#include "dispatch/status_text.hpp"
#include "proto/protocol_version.hpp"

#include <chrono>
#include <optional>
#include <utility>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;

struct Context {
    ResMut<NetClient> net;
    ResMut<Session> session;
    ResMut<WorldState> world;
    ResMut<PlayerData> player;
    ResMut<ChatLog> chat_log;
    ResMut<ChatExtras> chat_extras;
    MessageWriter<FxEvent> fx;
    ResMut<GatherProgress> gather;
    ResMut<DepletedNodes> depleted;
    ResMut<NextState<AppState>> next;
    AppState current;
    ResMut<TextFocus> focus;
    ResMut<HudFlags> hud;
    ResMut<AdminAccounts> admin;
    ContainerPushes panes;
    // The last refusal applied in this run, shown instead of a bare "Connection lost" when the server
    // refused and then closed.
    std::optional<std::string> refusal;
    // The newest world snapshot of this run, stored when the run ends: a snapshot that a later one of the
    // same run replaces is never stored, so a client that fell behind catches up in one frame.
    proto::WorldSnapshot* newest_snapshot = nullptr;
};

// HoldSnapshot: the message is the run's newest snapshot and stays in the inbox until the run ends.
enum class Flow { Continue, HoldSnapshot, EndRun };

// Every status text of this module passes here, so server text in it never shows more than a few
// lines.
void set_status(Context& ctx, std::string text) {
    ctx.session->status = shorten_for_status_line(std::move(text));
}

void refuse(Context& ctx, const std::string& reason) {
    set_status(ctx, reason);
    ctx.refusal = reason;
}

void notice(Context& ctx, std::string text) {
    push_server_line(*ctx.chat_log, *ctx.chat_extras, std::move(text));
}

void request(Context& ctx, AppState when_in, AppState target) {
    if (ctx.current == when_in) {
        ctx.next->set(target);
    }
}

// A selection that no longer points into the list would index past its end.
void replace_characters(Session& session, std::vector<proto::CharacterSummary>&& characters) {
    session.characters = std::move(characters);
    if (session.selected && *session.selected >= session.characters.size()) {
        session.selected.reset();
    }
    ++session.characters_rev;
}

void accept_login(Context& ctx, std::vector<proto::CharacterSummary>&& characters, bool is_admin,
                  std::uint32_t max_characters) {
    Session& session = *ctx.session;
    replace_characters(session, std::move(characters));
    session.is_admin = is_admin;
    session.max_characters = max_characters;
    session.status.clear();
    // A new login starts a new account's session: no chat line of an earlier account may show.
    ctx.chat_log->lines.clear();
    ctx.chat_extras->lines.clear();
    request(ctx, AppState::Login, AppState::Characters);
}

// What a snapshot changes at its place among the other messages, even when a later snapshot of the same
// run replaces it: the chat history of a full snapshot, and the houses and chest that a later partial
// snapshot may keep.
void take_in_order_parts(Context& ctx, proto::WorldSnapshot& snapshot) {
    if (snapshot.full) {
        ctx.chat_log->lines =
            merge_full_snapshot_chat(std::exchange(snapshot.chat, {}), ctx.chat_extras.get().lines);
    } else {
        keep_unchanged_parts(snapshot, ctx.newest_snapshot ? *ctx.newest_snapshot : ctx.world->snapshot);
    }
}

// Stores `snapshot` as the world's, leaving the one it replaces in `snapshot`.
void store_snapshot(Context& ctx, proto::WorldSnapshot& snapshot) {
    DepletedNodes& depleted = *ctx.depleted;
    depleted.tiles.clear();
    for (const proto::DepletedNode& node : snapshot.depleted) {
        depleted.tiles.emplace(node.tx, node.ty);
    }
    WorldState& world = *ctx.world;
    // The replaced snapshot goes back in the message, and the next snapshot decodes over its storage.
    std::swap(world.snapshot, snapshot);
    world.received = true;
    ++world.snapshot_count;
}

struct Apply {
    Context& ctx;

    Flow operator()(SM::ConnectOk& m) const {
        if (m.protocol_version != proto::kProtocolVersion) {
            disconnect(*ctx.net);
            set_disconnect_reason(*ctx.net, version_mismatch_reason(m.protocol_version));
            return Flow::EndRun;
        }
        ctx.session->account_creation_open = m.account_creation_open;
        set_status(ctx, std::string(dispatch_text::kConnected));
        return Flow::Continue;
    }
    Flow operator()(SM::ConnectFail& m) const { return refused(m.reason); }
    Flow operator()(SM::LoginOk& m) const {
        accept_login(ctx, std::move(m.characters), m.is_admin, m.max_characters);
        return Flow::Continue;
    }
    Flow operator()(SM::LoginFail& m) const { return refused(m.reason); }
    Flow operator()(SM::CreateAccountOk& m) const {
        accept_login(ctx, std::move(m.characters), m.is_admin, m.max_characters);
        return Flow::Continue;
    }
    Flow operator()(SM::CreateAccountFail& m) const { return refused(m.reason); }
    Flow operator()(SM::AdminStatus& m) const {
        ctx.session->is_admin = m.is_admin;
        if (!m.is_admin) {
            ctx.hud->admin_open = false;
        }
        return Flow::Continue;
    }
    Flow operator()(SM::PasswordChanged&) const {
        ctx.hud->pw_change_open = false;
        set_status(ctx, std::string(dispatch_text::kPasswordChanged));
        notice(ctx, std::string(dispatch_text::kPasswordChanged));
        return Flow::Continue;
    }
    Flow operator()(SM::PasswordChangeFail& m) const { return refused_with_notice(m.reason); }
    Flow operator()(SM::AdminAccounts& m) const {
        ctx.admin->accounts = std::move(m.accounts);
        ++ctx.admin->revision;
        return Flow::Continue;
    }
    Flow operator()(SM::AdminActionFail& m) const { return refused_with_notice(m.reason); }
    Flow operator()(SM::CharacterList& m) const {
        Session& session = *ctx.session;
        replace_characters(session, std::move(m.characters));
        session.max_characters = m.max_characters;
        session.unlocked_classes = std::move(m.unlocked_classes);
        return Flow::Continue;
    }
    Flow operator()(SM::CharacterCreated&) const {
        ctx.session->status.clear();
        request(ctx, AppState::CreateCharacter, AppState::Characters);
        return Flow::Continue;
    }
    Flow operator()(SM::CreateCharacterFail& m) const { return refused(m.reason); }
    Flow operator()(SM::CharacterSelected&) const {
        request(ctx, AppState::Characters, AppState::Game);
        return Flow::Continue;
    }
    Flow operator()(SM::SelectCharacterFail& m) const { return refused(m.reason); }
    Flow operator()(SM::CharacterDeleted&) const {
        set_status(ctx, std::string(dispatch_text::kCharacterDeleted));
        return Flow::Continue;
    }
    Flow operator()(SM::DeleteCharacterFail& m) const { return refused(m.reason); }
    Flow operator()(SM::WorldState& m) const {
        take_in_order_parts(ctx, m.data);
        ctx.newest_snapshot = &m.data;
        return Flow::HoldSnapshot;
    }
    Flow operator()(SM::Chat& m) const {
        proto::ChatEntry entry{std::move(m.sender), std::move(m.text), m.time};
        if (m.is_private) {
            ctx.chat_extras->lines.push_back(entry);
            trim_chat(ctx.chat_extras->lines);
        }
        ctx.chat_log->lines.push_back(std::move(entry));
        trim_chat(ctx.chat_log->lines);
        return Flow::Continue;
    }
    Flow operator()(SM::Attack& m) const {
        ctx.fx.write(FxEvent{FxEvent::Swing{std::move(m.attacker_id), m.attacker_pos, m.target_pos, m.damage,
                                            m.attacker_type}});
        return Flow::Continue;
    }
    Flow operator()(SM::Heal& m) const {
        ctx.fx.write(FxEvent{FxEvent::Heal{m.target_pos, m.amount}});
        return Flow::Continue;
    }
    Flow operator()(SM::Xp& m) const {
        ctx.fx.write(FxEvent{FxEvent::Xp{m.target_pos, m.amount}});
        return Flow::Continue;
    }
    Flow operator()(SM::PlayerData& m) const {
        PlayerData& player = *ctx.player;
        player.stats = std::move(m.stats);
        player.inventory = std::move(m.inventory);
        player.equipment = std::move(m.equipment);
        player.coins = m.coins;
        player.loaded = true;
        player.changed = true;
        return Flow::Continue;
    }
    Flow operator()(SM::BuyItemFail& m) const { return chat_only(m.reason); }
    Flow operator()(SM::GatherStart& m) const {
        ctx.gather->active = Gathering{std::chrono::steady_clock::now(), m.tx, m.ty, m.duration_secs};
        return Flow::Continue;
    }
    Flow operator()(SM::PlaceHouseFail& m) const { return chat_only(m.reason); }
    Flow operator()(SM::DemolishHouseFail& m) const { return chat_only(m.reason); }
    Flow operator()(SM::GatherEnd&) const {
        if (ctx.gather.get().active) {
            ctx.gather->active.reset();
        }
        return Flow::Continue;
    }
    Flow operator()(SM::VendorStock& m) const {
        VendorShop& shop = *ctx.panes.shop;
        shop.npc_id = std::move(m.npc_id);
        shop.stock = std::move(m.stock);
        shop.buyback = std::move(m.buyback);
        ++shop.revision;
        return Flow::Continue;
    }
    Flow operator()(SM::CorpseLoot& m) const {
        CorpseLootState& loot = *ctx.panes.corpse_loot;
        loot.corpse_id = m.corpse_id;
        loot.items = std::move(m.items);
        loot.coins = m.coins;
        ++loot.revision;
        ctx.hud->corpse = m.corpse_id;
        return Flow::Continue;
    }
    Flow operator()(SM::CorpseLootFail& m) const { return chat_only(m.reason); }
    Flow operator()(SM::HouseChest& m) const {
        HouseChestState& chest = *ctx.panes.house_chest;
        chest.tile = std::pair{m.tx, m.ty};
        chest.items = std::move(m.items);
        chest.coins = m.coins;
        ++chest.revision;
        ctx.hud->house_chest = std::pair{m.tx, m.ty};
        return Flow::Continue;
    }
    Flow operator()(SM::HouseChestFail& m) const { return chat_only(m.reason); }

  private:
    Flow refused(const std::string& reason) const {
        refuse(ctx, reason);
        return Flow::Continue;
    }
    Flow refused_with_notice(const std::string& reason) const {
        refuse(ctx, reason);
        notice(ctx, reason);
        return Flow::Continue;
    }
    Flow chat_only(std::string& reason) const {
        notice(ctx, std::move(reason));
        return Flow::Continue;
    }
};

void report_disconnect(Context& ctx, std::string reason) {
    if (ctx.current >= AppState::Login) {
        ctx.next->set(AppState::JoinServer);
    }
    const bool server_hung_up = reason == net_reason::kConnectionLost;
    const std::string& shown = server_hung_up && ctx.refusal ? *ctx.refusal : reason;
    set_status(ctx, std::string(dispatch_text::kDisconnectedPrefix) + shown);
    Session& session = *ctx.session;
    session.is_admin = false;
    session.account_creation_open = false;
    ctx.hud->admin_open = false;
    ctx.focus->field.reset();
}

// Applies `inbox` in arrival order, then stores the newest snapshot it held. EndRun when a message
// ended the run early (the messages after it are dropped; the new reason shows next frame).
Flow apply_inbox(Context& ctx, std::vector<proto::ServerMessage>& inbox) {
    proto::MessageRecycler& recycler = ctx.net->recycler;
    proto::ServerMessage* held = nullptr; // the message holding ctx.newest_snapshot
    Flow end = Flow::Continue;
    for (proto::ServerMessage& message : inbox) {
        const Flow flow = std::visit(Apply{ctx}, message.value);
        if (flow == Flow::EndRun) {
            end = Flow::EndRun;
            break;
        }
        if (flow == Flow::HoldSnapshot) {
            if (held != nullptr) {
                recycler.recycle(std::move(*held)); // replaced within the run: never stored
            }
            held = &message;
            continue;
        }
        recycler.recycle(std::move(message));
    }
    if (held != nullptr) {
        store_snapshot(ctx, *ctx.newest_snapshot);
        recycler.recycle(std::move(*held));
    }
    return end;
}

} // namespace

std::string version_mismatch_reason(std::string_view server_version) {
    return "Version mismatch (server " + std::string(server_version) + ", client " +
           std::string(proto::kProtocolVersion) + ") \u2014 update the client";
}

void dispatch_net(ResMut<NetClient> net, ResMut<Session> session, ResMut<WorldState> world,
                  ResMut<PlayerData> player, ResMut<ChatLog> chat_log, ResMut<ChatExtras> chat_extras,
                  MessageWriter<FxEvent> fx, ResMut<GatherProgress> gather, ResMut<DepletedNodes> depleted,
                  ResMut<NextState<AppState>> next, Res<State<AppState>> current, ResMut<TextFocus> focus,
                  ResMut<HudFlags> hud, ResMut<AdminAccounts> admin, ContainerPushes panes) {
    if (net.get().inbox.empty() && !net.get().reason) {
        return; // nothing arrived: leave every resource unmarked
    }
    Context ctx{net,  session,        world, player, chat_log, chat_extras, fx,           gather, depleted,
                next, current->get(), focus, hud,    admin,    panes,       std::nullopt, nullptr};

    std::vector<proto::ServerMessage> inbox = std::exchange(net->inbox, {});
    const bool ended = apply_inbox(ctx, inbox) == Flow::EndRun;
    if (!ended && net.get().reason) {
        report_disconnect(ctx, *std::exchange(net->reason, std::nullopt));
    }
}

} // namespace velmora::client
