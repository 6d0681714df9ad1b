/*
 * Gives a filter component one kit DSP, made on first need and bypassed rather than freed while
 * the component is out of the manager. CreateDSP fills m_DSP, and Cleanup releases it and nulls
 * the handle, so GetOrCreateDSP can make a fresh one after a sound-system restart.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioFilter";

void LogKit(const char* what, AudioKit::Result result, int instanceID)
{
    LogMessageString(std::string(what) + (AudioKit::ErrorString)(result), 0, kSourceFile, 0, kLogModeError,
                     instanceID, 0);
}
} // namespace

AudioFilter::AudioFilter(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_DSPType(kNoDSPType)
{
}

AudioFilter::~AudioFilter()
{
    Cleanup();
}

void AudioFilter::AfterLoad(int mode)
{
    Behaviour::AfterLoad(mode);
    Update();
}

void AudioFilter::AddToManager()
{
    if (m_DSP.isNull())
        CreateDSP();
    Update();
    // A filter of no type has no DSP to un-bypass.
    if (!m_DSP.isNull())
        m_DSP.setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (!m_DSP.isNull())
        m_DSP.setBypass(true);
}

void AudioFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    // An existing DSP is kept. With no type, manager or kit system the handle stays null, and a
    // later call can try again.
    if (!m_DSP.isNull() || m_DSPType == kNoDSPType || manager == nullptr || manager->GetSystem() == nullptr)
        return;
    const AudioKit::Result result = manager->GetSystem()->createDSPByType(m_DSPType, &m_DSP);
    if (result != AudioKit::kOk)
    {
        LogKit("The audio filter's DSP could not be made: ", result, GetInstanceID());
        m_DSP = AudioKit::DSP();
        return;
    }
    m_DSP.setBypass(!GetEnabled());
}

AudioKit::DSP AudioFilter::GetOrCreateDSP()
{
    if (m_DSP.isNull())
        CreateDSP();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP.isNull())
        return;
    const AudioKit::Result result = m_DSP.release();
    // An invalid handle means the kit no longer knows this DSP, so there is nothing left to
    // release and no error is logged.
    if (result != AudioKit::kOk && result != AudioKit::kErrInvalidHandle)
        LogKit("The audio filter's DSP could not be released: ", result, GetInstanceID());
    m_DSP = AudioKit::DSP();
}
