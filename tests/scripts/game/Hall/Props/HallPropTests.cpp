// The hall's texture animators on a bare runtime (HallPropCases.cs): a sign
// with a renderer and a material made here, stepped frame by frame. The
// flipbook shows texture floor(time x 15) modulo the count (frame 1 from
// 1/15 s to 2/15 s, back to the first after the last), and switches itself
// off, saying why, without textures or without the material's property; the
// scroller's offset keeps building while the sign is hidden and the sign
// shows the whole of it once shown again. A release over the tap logger
// logs the station event only at the media stop, only when its ray meets the
// logger's own collider within reach. The speed setter gives every state
// of the object's animation its speed, and does nothing without one. The
// tunnelling guard leaves a body that moves less than its smallest extent
// in a step alone, and puts one that would pass a wall on its mask back just
// in front of it. Two signs under a broadcaster, one relaying its touches
// to it, both flicker anew on a release over that one (or a broadcast of
// true), and neither on a press, a hold or a broadcast of false.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Material.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
const char kProperty[] = "_MainTex";
const char kStationEvent[] = "MiniGameStation";

std::string FaultLines()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
            lines += report.message + "\n";
    return lines;
}

std::string LastLine(const std::string& prefix)
{
    std::string found;
    for (const std::string& line : Log())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found = line.substr(prefix.size());
    return found;
}

class HallPropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
    }
    void TearDown() override { DestroyEverything(); }

    // The sign, with a material that has the animated property or not.
    Renderer* MakeSign(bool withProperty)
    {
        GameObject* go = nullptr;
        m_Cases = AddScript(go, "HallPropCases", "Cases");
        if (m_Cases == nullptr)
            return nullptr;
        ClearLog();
        CallScript(*m_Cases, "MakeSign");
        const int id = std::atoi(LastLine("sign ").c_str());
        Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id));
        if (renderer == nullptr)
            return nullptr;
        Duzad::Material* material = Duzad::Material::CreateMaterial(*Duzad::Material::GetDefault(), 0);
        if (withProperty)
        {
            material->GetWritableSavedProperties().m_TexEnvs[FastPropertyName(kProperty)] = DuzadTexEnv();
            material->ReleaseCachedProperties();
            material->SetTexture(FastPropertyName(kProperty), nullptr);
        }
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    MonoBehaviour* m_Cases = nullptr;
};

struct Flip
{
    double time;
    int index;
    bool enabled;
};

Flip ReadFlip(MonoBehaviour& cases)
{
    ClearLog();
    CallScript(cases, "WriteFlipbook");
    std::istringstream in(LastLine("flip "));
    Flip flip{-1.0, -2, false};
    std::string enabled;
    in >> flip.time >> flip.index >> enabled;
    flip.enabled = enabled == "True";
    return flip;
}

TEST_F(HallPropTest, TheFlipbookShowsTheFrameOfTheGameTime)
{
    struct Case
    {
        int textures;
        double frameTime;
    };
    // Four textures in steps that fall on both sides of every frame's
    // start; one texture never changes; three at a coarse step.
    const Case cases[] = {{4, 0.01}, {1, 0.01}, {3, 0.03}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.textures << " textures, frames of " << c.frameTime << " s");
        ASSERT_NE(MakeSign(true), nullptr);
        int count = c.textures;
        void* arguments[] = {&count};
        CallScript(*m_Cases, "AddFlipbook", arguments, 1);
        bool sawFrameOne = false, sawWrap = false;
        int previous = -1;
        for (int frame = 0; frame < static_cast<int>(0.6 / c.frameTime); ++frame)
        {
            RunFrame(c.frameTime);
            const Flip flip = ReadFlip(*m_Cases);
            ASSERT_TRUE(flip.enabled) << JoinedLog();
            const double position = flip.time * 15.0;
            // Times within rounding of a frame's start may show either.
            if (std::fabs(position - std::round(position)) < 1e-3)
                continue;
            const int wanted = static_cast<int>(std::floor(position)) % c.textures;
            EXPECT_EQ(flip.index, wanted) << "at " << flip.time << " s";
            if (flip.time > 1.0 / 15.0 && flip.time < 2.0 / 15.0 && c.textures > 1)
                sawFrameOne = sawFrameOne || flip.index == 1;
            if (previous == c.textures - 1 && flip.index == 0)
                sawWrap = true;
            previous = flip.index;
        }
        if (c.textures > 1)
        {
            EXPECT_TRUE(sawFrameOne);
            EXPECT_TRUE(sawWrap);
        }
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
        ClearReports();
    }
}

// Without textures or without the property the flipbook switches itself off
// and says so, naming the object (and the property).
TEST_F(HallPropTest, TheFlipbookStopsWithoutTexturesOrProperty)
{
    struct Case
    {
        int textures;
        bool property;
        const char* said;
    };
    const Case cases[] = {{0, true, "TextureFlipbook on Sign has no textures"},
                          {2, false, "TextureFlipbook on Sign: the material has no property _MainTex"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        ASSERT_NE(MakeSign(c.property), nullptr);
        int count = c.textures;
        void* arguments[] = {&count};
        CallScript(*m_Cases, "AddFlipbook", arguments, 1);
        for (int frame = 0; frame < 10; ++frame)
            RunFrame(0.02);
        const Flip flip = ReadFlip(*m_Cases);
        EXPECT_FALSE(flip.enabled);
        EXPECT_EQ(flip.index, -1);
        EXPECT_EQ(CountReports(c.said), 1);
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
        ClearReports();
    }
}

// Scrolling at (0.5, -0.25) per second: the offset grows with game time
// whether the sign is shown or not; a hidden sign keeps the offset it had
// when it was hidden, and shows the whole offset on its first frame back.
TEST_F(HallPropTest, TheScrollerKeepsScrollingWhileHidden)
{
    Renderer* renderer = MakeSign(true);
    ASSERT_NE(renderer, nullptr);
    float x = 0.5f, y = -0.25f;
    void* arguments[] = {&x, &y};
    CallScript(*m_Cases, "AddScroller", arguments, 2);
    auto shownOffset = [&]()
    {
        Duzad::Material* material =
            dynamic_cast<Duzad::Material*>(Object::IDToPointer(renderer->GetMaterialInstanceID(0)));
        EXPECT_NE(material, nullptr);
        if (material == nullptr)
            return Vector2f(0.0f, 0.0f);
        const auto& envs = material->GetSavedProperties().m_TexEnvs;
        auto found = envs.find(FastPropertyName(kProperty));
        EXPECT_NE(found, envs.end());
        return found != envs.end() ? found->second.m_Offset : Vector2f(0.0f, 0.0f);
    };
    auto offset = [&]()
    {
        ClearLog();
        CallScript(*m_Cases, "WriteScroller");
        std::istringstream in(LastLine("scroll "));
        Vector2f value(0.0f, 0.0f);
        std::string shown, enabled;
        in >> value.x >> value.y >> shown >> enabled;
        EXPECT_EQ(enabled, "True");
        return value;
    };
    // Two frames for the clock's first frame and the scroller's start.
    RunFrame(0.02);
    RunFrame(0.02);
    const Vector2f start = offset();
    for (int frame = 0; frame < 10; ++frame)
        RunFrame(0.02);
    Vector2f now = offset();
    EXPECT_NEAR(now.x - start.x, 0.5 * 0.2, 1e-4);
    EXPECT_NEAR(now.y - start.y, -0.25 * 0.2, 1e-4);
    EXPECT_NEAR(shownOffset().x, now.x, 1e-5);
    EXPECT_NEAR(shownOffset().y, now.y, 1e-5);

    CallScript(*m_Cases, "HideSign");
    const Vector2f atHiding = shownOffset();
    for (int frame = 0; frame < 25; ++frame)
        RunFrame(0.02);
    now = offset();
    EXPECT_NEAR(now.x - start.x, 0.5 * 0.7, 1e-4);
    EXPECT_NEAR(now.y - start.y, -0.25 * 0.7, 1e-4);
    EXPECT_NEAR(shownOffset().x, atHiding.x, 1e-6) << "a hidden sign's material moved";
    EXPECT_NEAR(shownOffset().y, atHiding.y, 1e-6) << "a hidden sign's material moved";

    CallScript(*m_Cases, "ShowSign");
    RunFrame(0.02);
    now = offset();
    EXPECT_NEAR(now.x - start.x, 0.5 * 0.72, 1e-4);
    EXPECT_NEAR(shownOffset().x, now.x, 1e-5);
    EXPECT_NEAR(shownOffset().y, now.y, 1e-5);
    EXPECT_EQ(FaultLines(), "");
}

int AnalyticsLines()
{
    int count = 0;
    for (const Report& report : Reports())
        if (report.message.find("AnalyticsLogger.LogEvent") != std::string::npos)
        {
            EXPECT_NE(report.message.find(kStationEvent), std::string::npos) << report.message;
            ++count;
        }
    return count;
}

TEST_F(HallPropTest, ATapLogsTheStationEventOnlyAtTheMediaStop)
{
    struct Case
    {
        const char* stop; // nullptr: the media stop; "": no hall
        float distance;
        float x;
        int events;
    };
    const Case cases[] = {
        {nullptr, 5.0f, 0.0f, 1},          // over the logger at the media stop
        {nullptr, 5.0f, 0.7f, 0},          // the ray passes beside its box
        {nullptr, 20.4f, 0.0f, 1},         // its face just within reach
        {nullptr, 20.6f, 0.0f, 0},         // its face just beyond reach
        {"StationPool", 5.0f, 0.0f, 0},    // another stop
        {"CabinetCruzell", 5.0f, 0.0f, 0}, // another stop
        {"", 5.0f, 0.0f, 0},               // no hall at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.stop == nullptr ? "media stop" : c.stop) << ", box at "
                                        << c.distance << ", ray at x " << c.x);
        GameObject* go = nullptr;
        m_Cases = AddScript(go, "HallPropCases", "Cases");
        ASSERT_NE(m_Cases, nullptr);
        std::string stop = c.stop != nullptr ? c.stop : ManagedToString(CallScript(*m_Cases, "MediaStop"));
        MonoString* stopName = mono_string_new(mono_domain_get(), stop.c_str());
        float distance = c.distance;
        void* make[] = {stopName, &distance};
        CallScript(*m_Cases, "MakeTapLogger", make, 2);
        RunFrame(0.02);
        ClearReports();
        float x = c.x;
        void* release[] = {&x};
        CallScript(*m_Cases, "Release", release, 1);
        EXPECT_EQ(AnalyticsLines(), c.events);
        EXPECT_EQ(FaultLines(), "");
        CallScript(*m_Cases, "ForgetHall");
        DestroyEverything();
        ClearReports();
    }
}

TEST_F(HallPropTest, TheSpeedSetterGivesEveryStateItsSpeed)
{
    struct Case
    {
        int clips; // -1: no Animation component
        float speed;
        const char* wanted;
    };
    const Case cases[] = {
        {3, 0.25f, "speeds 0.25 0.25 0.25"},
        {1, 2.5f, "speeds 2.5"},
        {2, 1.0f, "speeds 1 1"},
        {0, 3.0f, "speeds"},
        {-1, 3.0f, "speeds"},
    };
    AnimationState::InitializeClass();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clips << " clips at " << c.speed);
        GameObject* go = nullptr;
        m_Cases = AddScript(go, "HallPropCases", "Cases");
        ASSERT_NE(m_Cases, nullptr);
        std::vector<AnimationClip*> clips;
        for (int i = 0; i < c.clips; ++i)
        {
            AnimationClip* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
            clip->SetName(("clip" + std::to_string(i)).c_str());
            clip->AfterLoad(0);
            clips.push_back(clip);
        }
        if (c.clips >= 0)
        {
            Animation* animation = static_cast<Animation*>(AddComponent(*go, Animation::kClassID));
            ASSERT_NE(animation, nullptr);
            animation->SetPlayAutomatically(false);
            animation->SetClips(clips);
        }
        float speed = c.speed;
        void* arguments[] = {&speed};
        CallScript(*m_Cases, "AddSpeedSetter", arguments, 1);
        RunFrame(0.02);
        RunFrame(0.02);
        ClearLog();
        CallScript(*m_Cases, "WriteSpeeds");
        EXPECT_EQ(JoinedLog(), c.wanted);
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
        ClearReports();
    }
    AnimationState::CleanupClass();
}

TEST_F(HallPropTest, TheGuardPutsAFastBodyBackInFrontOfAWallOnItsMask)
{
    // Ray casts need a physics scene, which the bare runtime has not.
    PhysicsManager* physics = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kPhysicsManager, physics);
    physics->Reset();
    physics->AfterLoad(kDefaultAwakeFromLoad);
    const int kWallLayer = 1 << 9;
    struct Case
    {
        const char* what;
        int layerMask;
        float skinWidth;
        std::vector<float> moves;  // where each step puts the body
        std::vector<float> wanted; // where it is after the step's guard
    };
    // The ball's radius is 0.5; the wall's near face is at 1.95.
    const Case cases[] = {
        {"slow steps through the wall",
         kWallLayer,
         0.1f,
         {0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f},
         {0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f}},
        {"one fast step through the wall", kWallLayer, 0.1f, {3.0f}, {1.5f}},
        {"a wider skin", kWallLayer, 0.2f, {3.0f}, {1.55f}},
        {"the wall off the mask", 1 << 8, 0.1f, {3.0f}, {3.0f}},
        {"a fast step short of the wall", kWallLayer, 0.1f, {1.2f}, {1.2f}},
        {"put back, then a slow step on", kWallLayer, 0.1f, {3.0f, 1.9f}, {1.5f, 1.9f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = nullptr;
        m_Cases = AddScript(go, "HallPropCases", "Cases");
        ASSERT_NE(m_Cases, nullptr);
        float wallZ = 2.0f, skin = c.skinWidth;
        int mask = c.layerMask;
        void* make[] = {&wallZ, &mask, &skin};
        CallScript(*m_Cases, "MakeGuardedBall", make, 3);
        RunFrame(0.02);
        for (size_t i = 0; i < c.moves.size(); ++i)
        {
            float z = c.moves[i];
            void* move[] = {&z};
            CallScript(*m_Cases, "MoveBallTo", move, 1);
            RunFrame(0.02);
            ClearLog();
            CallScript(*m_Cases, "WriteBall");
            std::istringstream in(LastLine("ball "));
            double at = -100.0, minimum = 0.0, partial = 0.0;
            in >> at >> minimum >> partial;
            EXPECT_NEAR(minimum, 0.5, 1e-5);
            EXPECT_NEAR(partial, 0.5 * (1.0 - c.skinWidth), 1e-5);
            EXPECT_NEAR(at, c.wanted[i], 1e-4) << "step " << i;
        }
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
        ClearReports();
    }
    SetManagerByIndex(kPhysicsManager, nullptr);
    DestroyObjectImmediate(physics);
}

TEST_F(HallPropTest, ATapOnARelayingSignFlickersEverySignOfItsBroadcaster)
{
    struct Case
    {
        int what;
        const char* wanted;
    };
    // The hall's press, hold and release on the relaying sign, then the
    // broadcaster's broadcast of false and of true.
    const Case cases[] = {{0, "settled settled"}, {1, "settled settled"}, {2, "anew anew"},
                          {3, "settled settled"}, {4, "anew anew"}};
    GameObject* go = nullptr;
    m_Cases = AddScript(go, "HallPropCases", "Cases");
    ASSERT_NE(m_Cases, nullptr);
    CallScript(*m_Cases, "MakeSignGroup");
    RunFrame(0.02);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << c.what);
        int what = c.what;
        void* arguments[] = {&what};
        ClearLog();
        CallScript(*m_Cases, "TouchSigns", arguments, 1);
        EXPECT_EQ(LastLine("signs "), c.wanted);
        RunFrame(0.02);
    }
    EXPECT_EQ(FaultLines(), "");
}
} // namespace
