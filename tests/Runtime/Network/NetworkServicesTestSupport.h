// The fixture of the tests against the in-process services: a network test
// whose waits pump the managers, master-server interfaces and fakes it is
// given, and whose networking wall clock is the test's own.
#pragma once

#include "tests/Runtime/Network/NetworkServices.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Runtime/Network/MasterServerInterface.h"

#include <functional>
#include <string>
#include <vector>

class NetworkServicesTest : public NetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The injected wall clock, in seconds.
    static void Advance(double seconds) { s_Now += seconds; }
    static double Now() { return s_Now; }

    // A master-server interface that registers through manager's game peer
    // and queries from 127.0.0.1 (deleted with the other objects).
    MasterServerInterface& NewMaster(NetworkManager& manager);

    // Pumps every manager (and its master-server interface), every fake and
    // every extra step until done() holds or 10 s have passed.
    bool Pump(const std::function<bool()>& done);
    // Pumps everything for a number of rounds (to show that nothing comes).
    void PumpRounds(int rounds);
    // Forgets every watched manager, interface and fake.
    void TearDownWatches()
    {
        m_Managers.clear();
        m_Masters.clear();
        m_Services.clear();
    }
    void Watch(NetworkManager& manager, const std::string& side) { m_Managers.push_back({&manager, side}); }
    void Watch(MasterServerInterface& master, const std::string& side) { m_Masters.push_back({&master, side}); }
    void Watch(FakeService& service) { m_Services.push_back(&service); }

private:
    static double Clock() { return s_Now; }
    static inline double s_Now = 1000.0;
    std::vector<std::pair<NetworkManager*, std::string>> m_Managers;
    std::vector<std::pair<MasterServerInterface*, std::string>> m_Masters;
    std::vector<FakeService*> m_Services;
};
