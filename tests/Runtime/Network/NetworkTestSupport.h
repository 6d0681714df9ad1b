// Test support of the networking tests: registered classes, a component
// that records the network messages its game object receives, managers
// started as a server or connected as a client over loopback, and the
// pump loop every wait goes through.
#pragma once

#include "Runtime/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class GameObject;

// "<side> <message> <argument>", in the order the messages arrived; side is
// the label of the manager being pumped when the message went out.
std::vector<std::string>& NetworkMessageLog();
// Labels the messages sent from now on.
void SetNetworkMessageSide(const std::string& side);
int CountNetworkMessages(const std::string& entry);

class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A manager owned by the test (destroyed in TearDown).
    NetworkManager& NewManager();
    // Starts the manager's peer on 127.0.0.1 with a port the system
    // chooses and makes it a server for maxConnections clients; returns the
    // port.
    uint16_t StartServer(NetworkManager& manager, int maxConnections, const std::string& password = "");
    // Starts the manager's peer as a client and connects it to the port.
    void ConnectClient(NetworkManager& manager, uint16_t port, const std::string& password = "");
    // Pumps every (manager, side) pair in turn until done() holds or 10 s
    // have passed; returns done().
    bool PumpUntil(const std::vector<std::pair<NetworkManager*, std::string>>& managers,
                   const std::function<bool()>& done);

private:
    std::vector<NetworkManager*> m_Managers;
    GameObject* m_Receiver = nullptr;
};
