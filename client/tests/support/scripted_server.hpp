#pragma once
// The scripted loopback server as the network tests start it, and the frames they share.
#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::client::testing {

// ConnectOk { protocol_version: "0.19.0", account_creation_open: true }.
inline const script::Bytes kConnectOk = script::bytes({0, 0, 0, 9, 0, 6, '0', '.', '1', '9', '.', '0', 1});
// ClientMessage::Logout.
inline const script::Bytes kLogout = script::bytes({0, 0, 0, 1, 38});

// Starts a server that plays `steps`; a server that cannot start fails the test.
inline std::unique_ptr<script::ScriptServer> serve(script::Script steps, script::ServerOptions options = {}) {
    auto server = script::ScriptServer::start(std::move(steps), options);
    EXPECT_TRUE(server) << server.error();
    return std::move(server.value());
}

} // namespace velmora::client::testing
