// The kit system's channel groups, DSPs and reverbs.
#include "External/AudioKit/SystemAccess.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace AudioKit {

namespace {

// Default parameters of the SFX reverb (dry, room, room HF, decay time, decay
// HF ratio, reflections, reflections delay, reverb, reverb delay, diffusion,
// density, HF reference, room LF, LF reference).
const float kSfxReverbDefaults[14] = {0, -10000, 0, 1, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250};

} // namespace

// ---- groups -------------------------------------------------------------

int SystemImpl::allocGroup(const char* name)
{
    // The first dead slot is reused before the vector grows, and living groups keep their indices.
    // Growing can move the Group objects, so a caller must not hold a Group reference across this
    // call.
    int index = -1;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].alive) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        groups.emplace_back();
        index = static_cast<int>(groups.size() - 1);
    }
    Group& g = groups[index];
    // The generation outlives the reset, since Group() would put it back to 1 and old handles
    // could match again. A group released at generation 4 leaves 5 in its slot; the next group
    // here is handed out with 5, and handles carrying 4 stay stale.
    const uint32_t gen = g.gen;
    g = Group();
    g.gen = gen;
    g.alive = true;
    g.name = name ? name : "";
    g.parent = master;
    // While master is still negative the new group becomes a root without a parent. Once a master
    // exists, every new group starts directly below it.
    if (master >= 0)
        groups[master].children.push_back(index);
    // One block of interleaved output: with the default 1024 frames and 2 channels that is 2048
    // floats. Before initialisation only a group made without a master gets its buffer here.
    if (initialised || master < 0)
        g.buffer.assign(static_cast<size_t>(blockLength) * static_cast<size_t>(outChannels), 0.0f);
    return index;
}

// Unlinks both directions, the parent's child list and the group's own parent index. The group is
// left without a parent, so a caller that keeps it alive has to link it again, as addGroup and
// release do.
void SystemImpl::detachGroup(int index)
{
    Group& g = groups[index];
    if (g.parent >= 0) {
        std::vector<int>& siblings = groups[g.parent].children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == index) {
                // Erasing keeps the order of the remaining siblings but shifts their positions:
                // with children 3, 5, 8, removing 5 moves 8 from getGroup index 2 to 1.
                siblings.erase(siblings.begin() + static_cast<long>(i));
                break;
            }
    }
    g.parent = -1;
}

// Walks up the parent links starting at the group itself, so a group counts as its own ancestor.
// With 5 below 3 below 0, (3, 5) is true and (5, 3) is false. The walk ends only because addGroup
// refuses cycles.
bool SystemImpl::isAncestor(int ancestor, int group) const
{
    for (int g = group; g >= 0; g = groups[g].parent)
        if (g == ancestor)
            return true;
    return false;
}

Result System::getMasterChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_FAULT("getMasterChannelGroup");
    if (!group)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    *group = m_Impl->groupHandle(m_Impl->master);
    return kOk;
}

Result System::createChannelGroup(const char* name, ChannelGroup* group)
{
    AUDIOKIT_FAULT("createChannelGroup");
    if (!group)
        return kErrInvalidParam;
    *group = ChannelGroup();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    *group = m_Impl->groupHandle(m_Impl->allocGroup(name));
    return kOk;
}

Result ChannelGroup::release()
{
    return WithGroup(m_Id, [](SystemImpl& s, Group& g, int index) {
        if (index == s.master)
            return kErrBadCommand;   // the master group lives until close
        // Its voices and child groups move to the master group.
        for (Voice& v : s.voices)
            if (v.active && v.group == index)
                v.group = s.master;
        // A copy is needed because detachGroup erases each child from g.children while the loop
        // runs. The children go to the master even when the released group had another parent.
        const std::vector<int> children = g.children;
        for (int child : children) {
            s.detachGroup(child);
            s.groups[child].parent = s.master;
            s.groups[s.master].children.push_back(child);
        }
        g.children.clear();
        // The DSPs are only unlinked, not released: their handles stay valid and they can join
        // another group's chain.
        for (int d : g.dsps)
            s.dsps[d].group = -1;
        g.dsps.clear();
        s.detachGroup(index);
        // The slot stays in the vector for allocGroup to reuse. Advancing the generation is what
        // turns the remaining handles to this group stale.
        g.alive = false;
        g.gen = NextGen(g.gen);
        return kOk;
    });
}

Result ChannelGroup::setVolume(float volume)
{
    // Checked before the handle, so NaN or infinity reports kErrInvalidFloat even on a stale
    // handle. Negative volumes become 0 and there is no upper limit: -0.5 is stored as 0, 2.0 as
    // 2.0.
    if (!Finite(volume))
        return kErrInvalidFloat;
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.volume = volume < 0.0f ? 0.0f : volume; return kOk; });
}

Result ChannelGroup::getVolume(float* volume)
{
    // The handle is resolved before the pointer is tested, so a stale handle with a null pointer
    // gives kErrInvalidHandle. The other getters that test the pointer inside the call behave
    // alike.
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!volume) return kErrInvalidParam; *volume = g.volume; return kOk; });
}

Result ChannelGroup::setMute(bool mute)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.mute = mute; return kOk; });
}

Result ChannelGroup::getMute(bool* mute)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!mute) return kErrInvalidParam; *mute = g.mute; return kOk; });
}

Result ChannelGroup::setPaused(bool paused)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { g.paused = paused; return kOk; });
}

Result ChannelGroup::getPaused(bool* paused)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) { if (!paused) return kErrInvalidParam; *paused = g.paused; return kOk; });
}

Result ChannelGroup::addGroup(ChannelGroup child)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int index) {
        int childIndex = -1;
        // An index means something only within its own system, so the child's handle must resolve
        // to this same system before its index is used.
        if (SystemImpl::FromId(child.id()) != &s || !s.groupFromId(child.id(), &childIndex))
            return kErrInvalidHandle;
        // Because isAncestor counts the group itself, this also refuses adding a group to itself.
        if (childIndex == s.master || s.isAncestor(childIndex, index))
            return kErrInvalidParam;   // would make a cycle
        // The old link has to go first, or the child would sit in two lists. Adding a group that
        // is already a child here moves it to the end.
        s.detachGroup(childIndex);
        s.groups[childIndex].parent = index;
        g.children.push_back(childIndex);
        return kOk;
    });
}

Result ChannelGroup::getParentGroup(ChannelGroup* parent)
{
    // The master has parent -1, for which groupHandle returns an empty handle; the call still
    // succeeds.
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int) {
        if (!parent)
            return kErrInvalidParam;
        *parent = s.groupHandle(g.parent);
        return kOk;
    });
}

Result ChannelGroup::getNumGroups(int* count)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) {
        if (!count)
            return kErrInvalidParam;
        *count = static_cast<int>(g.children.size());
        return kOk;
    });
}

Result ChannelGroup::getGroup(int index, ChannelGroup* child)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int) {
        if (!child || index < 0 || static_cast<size_t>(index) >= g.children.size())
            return kErrInvalidParam;
        *child = s.groupHandle(g.children[static_cast<size_t>(index)]);
        return kOk;
    });
}

Result ChannelGroup::getNumChannels(int* count)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group&, int index) {
        if (!count)
            return kErrInvalidParam;
        // Counts the voices assigned directly to this group, paused ones included. Voices in child
        // groups are not added in.
        int n = 0;
        for (const Voice& v : s.voices)
            n += v.active && v.group == index ? 1 : 0;
        *count = n;
        return kOk;
    });
}

Result ChannelGroup::addDSP(DSP dsp)
{
    return WithGroup(m_Id, [&](SystemImpl& s, Group& g, int index) {
        int dspIndex = -1;
        if (SystemImpl::FromId(dsp.id()) != &s || !s.dspFromId(dsp.id(), &dspIndex))
            return kErrInvalidHandle;
        // A DSP is either a link in one group's chain or the sound of a voice, not both. playDSP
        // keeps the other half of this rule by detaching the DSP from its chain first.
        for (const Voice& v : s.voices)
            if (v.active && v.dsp == dspIndex)
                return kErrDspConnection;   // it is a voice's sound
        // Leaves the previous chain, if there was one, so a DSP is in at most one. Adding it again
        // to the same group moves it to the end.
        s.detachDsp(dspIndex);
        g.dsps.push_back(dspIndex);
        s.dsps[dspIndex].group = index;
        return kOk;
    });
}

Result ChannelGroup::getName(char* name, int length)
{
    return WithGroup(m_Id, [&](SystemImpl&, Group& g, int) {
        if (!name || length <= 0)
            return kErrInvalidParam;
        // strncpy writes no terminator when the name fills the space, hence the explicit one
        // below. With length 4, "music" comes back as "mus"; with length 1 the result is an empty
        // string.
        std::strncpy(name, g.name.c_str(), static_cast<size_t>(length) - 1);
        name[length - 1] = '\0';
        return kOk;
    });
}

// ---- DSPs ---------------------------------------------------------------

void SystemImpl::detachDsp(int index)
{
    DspUnit& d = dsps[index];
    if (d.group >= 0 && static_cast<size_t>(d.group) < groups.size()) {
        std::vector<int>& chain = groups[d.group].dsps;
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == index) {
                chain.erase(chain.begin() + static_cast<long>(i));
                break;
            }
    }
    d.group = -1;
}

// Frees the voices whose sound is this DSP. DSP release needs this before the slot is given up, or
// a voice would go on pointing at an index that a later DSP may take.
void SystemImpl::stopVoicesOfDsp(int index)
{
    for (Voice& v : voices)
        if (v.active && v.dsp == index)
            freeVoice(v);
}

namespace {

// Returns a slot without claiming it: the caller must set alive under the same lock, or the next
// call would return the same index. It can grow the vector, so references to units are taken
// afterwards.
int AllocDsp(SystemImpl& s)
{
    for (size_t i = 0; i < s.dsps.size(); ++i)
        if (!s.dsps[i].alive)
            return static_cast<int>(i);
    s.dsps.emplace_back();
    return static_cast<int>(s.dsps.size() - 1);
}

} // namespace

Result System::createDSP(const DSPDescription* description, DSP* dsp)
{
    if (!description || !dsp)
        return kErrInvalidParam;
    *dsp = DSP();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    const int index = AllocDsp(*m_Impl);
    DspUnit& d = m_Impl->dsps[index];
    // As for groups, the slot's generation is carried over the reset so that handles to its former
    // DSP stay stale.
    const uint32_t gen = d.gen;
    d = DspUnit();
    d.gen = gen;
    d.alive = true;
    d.type = 0;
    d.description = *description;
    // The name is a fixed array copied from the caller, so its last byte is forced to zero in case
    // the text filled it.
    d.description.name[sizeof(d.description.name) - 1] = '\0';
    d.userData = description->userData;
    *dsp = m_Impl->dspHandle(index);
    return kOk;
}

Result System::createDSPByType(int type, DSP* dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = DSP();
    if (type != kDspTypeSfxReverb)
        return kErrUnsupported;
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    const int index = AllocDsp(*m_Impl);
    DspUnit& d = m_Impl->dsps[index];
    const uint32_t gen = d.gen;
    d = DspUnit();
    d.gen = gen;
    d.alive = true;
    d.type = type;
    d.numParameters = 14;
    // Copies all 14 floats; the defaults table and DspUnit::parameters must keep the same length.
    // Custom DSPs keep numParameters at 0, so the parameter calls refuse every index for them.
    std::memcpy(d.parameters, kSfxReverbDefaults, sizeof(d.parameters));
    // Its network is sized here, on the calling thread, so that the mixer
    // never allocates; the defaults have the room off.
    d.reverb = std::make_unique<ReverbProcessor>();
    d.reverb->prepare(m_Impl->outRate);
    d.reverb->configure(SfxReverbSettings(d.parameters));
    *dsp = m_Impl->dspHandle(index);
    return kOk;
}

Result DSP::release()
{
    // Under the mixer lock: never while a read callback of this system runs.
    return WithDsp(m_Id, [](SystemImpl& s, DspUnit& d, int index) {
        s.detachDsp(index);
        s.stopVoicesOfDsp(index);
        d.alive = false;
        d.gen = NextGen(d.gen);
        d.userData = nullptr;
        d.reverb.reset();
        return kOk;
    });
}

Result DSP::remove()
{
    // Takes the DSP out of use but keeps it alive: its handle, parameters and user data remain,
    // and it can be added or played again.
    return WithDsp(m_Id, [](SystemImpl& s, DspUnit&, int index) {
        s.detachDsp(index);
        s.stopVoicesOfDsp(index);
        return kOk;
    });
}

Result DSP::setBypass(bool bypass)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { d.bypass = bypass; return kOk; });
}

Result DSP::getBypass(bool* bypass)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!bypass) return kErrInvalidParam; *bypass = d.bypass; return kOk; });
}

Result DSP::setParameter(int index, float value)
{
    if (!Finite(value))
        return kErrInvalidFloat;
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) {
        if (index < 0 || index >= d.numParameters)
            return kErrInvalidParam;
        d.parameters[index] = value;
        // The whole parameter array is turned into settings again after each single change.
        if (d.reverb)
            d.reverb->configure(SfxReverbSettings(d.parameters));
        return kOk;
    });
}

Result DSP::getParameter(int index, float* value)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) {
        if (!value || index < 0 || index >= d.numParameters)
            return kErrInvalidParam;
        *value = d.parameters[index];
        return kOk;
    });
}

Result DSP::getNumParameters(int* count)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!count) return kErrInvalidParam; *count = d.numParameters; return kOk; });
}

Result DSP::setUserData(void* userData)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { d.userData = userData; return kOk; });
}

Result DSP::getUserData(void** userData)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!userData) return kErrInvalidParam; *userData = d.userData; return kOk; });
}

Result DSP::getType(int* type)
{
    return WithDsp(m_Id, [&](SystemImpl&, DspUnit& d, int) { if (!type) return kErrInvalidParam; *type = d.type; return kOk; });
}

// ---- reverbs ------------------------------------------------------------

void SystemImpl::updateZoneReverb()
{
    // Each active reverb weighs 1 within its minimum distance of the
    // listener, 0 beyond its maximum, falling linearly between.
    zoneSettings.clear();
    // The two lists run in parallel, entry for entry, so they are cleared and filled together.
    zoneWeights.clear();
    for (const ReverbSlot& r : reverbs) {
        if (!r.alive || !r.active)
            continue;
        const float dx = listenerPos.x - r.position.x, dy = listenerPos.y - r.position.y,
                    dz = listenerPos.z - r.position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        float weight = 0.0f;
        // With minimum 10 and maximum 30, a distance of 15 gives (30 - 15) / (30 - 10) = 0.75. The
        // division is reached only when the distance lies strictly between the two, so the divisor
        // is above zero.
        if (distance <= r.minDistance)
            weight = 1.0f;
        else if (distance < r.maxDistance)
            weight = (r.maxDistance - distance) / (r.maxDistance - r.minDistance);
        // Written as a negated test so that a NaN weight is skipped as well.
        if (!(weight > 0.0f))
            continue;
        zoneSettings.push_back(ReverbSettingsFromProperties(r.properties));
        zoneWeights.push_back(weight);
    }
    // Runs even when no reverb contributes, with a count of 0, so that leaving the last zone also
    // updates the network.
    zoneReverb.configure(BlendReverbSettings(zoneSettings.data(), zoneWeights.data(),
                                             static_cast<int>(zoneSettings.size())));
}

Result System::createReverb(Reverb* reverb)
{
    if (!reverb)
        return kErrInvalidParam;
    *reverb = Reverb();
    StateLock lock(*m_Impl);
    if (!m_Impl->initialised)
        return kErrUninitialized;
    int index = -1;
    for (size_t i = 0; i < m_Impl->reverbs.size(); ++i)
        if (!m_Impl->reverbs[i].alive) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        m_Impl->reverbs.emplace_back();
        index = static_cast<int>(m_Impl->reverbs.size() - 1);
    }
    ReverbSlot& r = m_Impl->reverbs[index];
    const uint32_t gen = r.gen;
    r = ReverbSlot();
    r.gen = gen;
    // A new reverb is active but has both distances at 0, so it counts only when the listener is
    // exactly at its position, until set3DAttributes widens it.
    r.alive = true;
    // The shared network is prepared only when its rate differs from the output's; further reverbs
    // at the same rate leave it as it is.
    if (m_Impl->zoneReverb.rate() != m_Impl->outRate)
        m_Impl->zoneReverb.prepare(m_Impl->outRate);
    *reverb = m_Impl->reverbHandle(index);
    return kOk;
}

Result Reverb::release()
{
    // The blend in zoneReverb is not touched here; the reverb drops out at the next
    // updateZoneReverb. The same holds for setActive and the other setters.
    return WithReverb(m_Id, [](SystemImpl&, ReverbSlot& r) { r.alive = false; r.gen = NextGen(r.gen); return kOk; });
}

Result Reverb::setActive(bool active)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { r.active = active; return kOk; });
}

Result Reverb::getActive(bool* active)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { if (!active) return kErrInvalidParam; *active = r.active; return kOk; });
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) {
        if (position)
            r.position = *position;
        r.minDistance = minDistance;
        r.maxDistance = maxDistance;
        return kOk;
    });
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) {
        if (position)
            *position = r.position;
        if (minDistance)
            *minDistance = r.minDistance;
        if (maxDistance)
            *maxDistance = r.maxDistance;
        return kOk;
    });
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { r.properties = *properties; return kOk; });
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    return WithReverb(m_Id, [&](SystemImpl&, ReverbSlot& r) { *properties = r.properties; return kOk; });
}

} // namespace AudioKit
