#include "External/NetworkKit/NatPunchthroughClient.h"

#include <algorithm>

namespace NetworkKit
{
void NatPunchthroughClient::OnDetach(RakPeerInterface& peer)
{
    if (m_Peer != &peer)
        return;
    AttachedPlugin::OnDetach(peer);
    m_Pending.clear();
    m_Facilitators.clear();
}

bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream out;
    out.WriteUInt8(ID_NAT_PUNCHTHROUGH_REQUEST);
    target.Write(out);
    if (!m_Peer->Send(out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false))
        return false;
    AddFacilitator(facilitator);
    return true;
}

void NatPunchthroughClient::AddFacilitator(const SystemAddress& facilitator)
{
    if (std::find(m_Facilitators.begin(), m_Facilitators.end(), facilitator) == m_Facilitators.end())
        m_Facilitators.push_back(facilitator);
}

void NatPunchthroughClient::SendPunch(Punch& punch)
{
    const std::string host = punch.address.ToString(false);
    m_Peer->Ping(host.c_str(), punch.address.port);
    punch.lastPing = GetTimeMS();
    ++punch.attempts;
}

void NatPunchthroughClient::Update(RakPeerInterface& peer)
{
    if (m_Peer != &peer)
        return;
    const uint64_t now = GetTimeMS();
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
    {
        if (now - it->lastPing < kPunchIntervalMs)
        {
            ++it;
            continue;
        }
        if (it->attempts >= kPunchAttempts)
        {
            // The bit after the identifier: this side initiated.
            peer.PushBackPacket(it->address, it->guid, {ID_NAT_PUNCHTHROUGH_FAILED, 0x80});
            it = m_Pending.erase(it);
            continue;
        }
        SendPunch(*it);
        ++it;
    }
}

bool NatPunchthroughClient::OnReceive(RakPeerInterface& peer, Packet& packet)
{
    if (m_Peer != &peer || packet.length == 0)
        return false;
    const uint8_t id = packet.data[0];
    if (id == ID_NAT_CONNECT_TO_PEER)
    {
        // Only a known facilitator may start a punch.
        if (!peer.IsConnected(packet.systemAddress) ||
            std::find(m_Facilitators.begin(), m_Facilitators.end(), packet.systemAddress) == m_Facilitators.end())
            return true;
        BitStream in(packet.data, packet.length);
        in.IgnoreBits(8);
        Punch punch;
        bool initiator = false;
        if (!punch.guid.Read(in) || !punch.address.Read(in) || !in.Read(initiator) || punch.address.IsUnassigned())
            return true;
        if (!initiator)
        {
            SendPunch(punch);
            packet.systemAddress = punch.address;
            packet.guid = punch.guid;
            packet.Assign({ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0});
            return false;
        }
        m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(),
                                       [&](const Punch& p) { return p.address == punch.address; }),
                        m_Pending.end());
        SendPunch(punch);
        m_Pending.push_back(punch);
        return true;
    }
    if (id == ID_PONG)
    {
        auto found = std::find_if(m_Pending.begin(), m_Pending.end(),
                                  [&](const Punch& p) { return p.address == packet.systemAddress; });
        if (found == m_Pending.end())
            return false;
        packet.guid = found->guid;
        packet.Assign({ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1});
        m_Pending.erase(found);
        return false;
    }
    return false;
}

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    if (m_Peer == nullptr)
        return false;
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, tester, false);
}
} // namespace NetworkKit
