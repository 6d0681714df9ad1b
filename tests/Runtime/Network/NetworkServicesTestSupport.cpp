/*
 * Adds a settable clock, loopback endpoints and a single pump loop to the base network fixture.
 * Each round serves the fakes first, then the managers, then the master-server interfaces, so a
 * request sent in one round is answered in a later one. Only objects given to Watch take part. The
 * clock and endpoint settings are process-wide, so TearDown resets them.
 */
#include "tests/Runtime/Network/NetworkServicesTestSupport.h"

#include "Runtime/Network/NetworkUtility.h"

#include <chrono>
#include <thread>

void NetworkServicesTest::SetUp()
{
    NetworkTest::SetUp();
    // The clock is static and keeps what an earlier test added to it, so it is set back here.
    s_Now = 1000.0;
    SetNetworkClock(&NetworkServicesTest::Clock);
    // No test resolves a real host name: every service is 127.0.0.1.
    NetworkEndpointSettings settings;
    settings.masterServer = settings.facilitator = settings.connectionTester = settings.proxy = "127.0.0.1";
    SetNetworkEndpointSettings(&settings);
}

void NetworkServicesTest::TearDown()
{
    // The watch lists hold plain pointers and own nothing. They are emptied before the base
    // TearDown deletes the managers and interfaces they point to.
    m_Managers.clear();
    m_Masters.clear();
    m_Services.clear();
    NetworkTest::TearDown();
    SetNetworkClock(nullptr);
    SetNetworkEndpointSettings(nullptr);
}

MasterServerInterface& NetworkServicesTest::NewMaster(NetworkManager& manager)
{
    Object* object = Object::Produce(MasterServerInterface::kClassID, 0, kMemNetwork, kCreateObjectDefault);
    MasterServerInterface& master = *static_cast<MasterServerInterface*>(object);
    master.SetNetworkManager(&manager);
    master.SetQueryBindAddress("127.0.0.1");
    // Links the two in both directions. The interface is not watched yet; the caller has to do
    // that for Pump to update it.
    manager.SetMasterServerInterface(&master);
    return master;
}

bool NetworkServicesTest::Pump(const std::function<bool()>& done)
{
    // The limit runs on the real steady clock, so Advance does not use it up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (FakeService* service : m_Services)
            service->Pump();
        for (const auto& [manager, side] : m_Managers)
        {
            SetNetworkMessageSide(side);
            manager->PumpNetwork();
        }
        for (const auto& [master, side] : m_Masters)
        {
            SetNetworkMessageSide(side);
            master->MasterUpdate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void NetworkServicesTest::PumpRounds(int rounds)
{
    int done = 0;
    // Compares before incrementing: with rounds = 3 the checks see 0, 1 and 2, pump each time, and
    // stop at 3.
    Pump([&] { return done++ >= rounds; });
}
