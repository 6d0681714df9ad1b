// The SDL window back end in a real window (run under xvfb-run): its OpenGL
// ES context is made through EGL, as the headless one is, and typed text
// reaches the on-screen keyboard and the input manager.
#include "Classes/RegisterAllClasses.h"
#include "Classes/ShellGL.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"

#include <EGL/egl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
class SdlWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InputManager::RegisterClass();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeManagerContext();
        s_Input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kInputManager, s_Input);
    }

    void SetUp() override
    {
        ASSERT_NE(s_Input, nullptr);
        // One window for the whole program, kept until the process ends:
        // closing SDL's video terminates its EGL display, which unloads Mesa's
        // driver while the driver's own allocations are still counted.
        if (s_Backend == nullptr)
        {
            s_Backend = CreateSdlWindowBackend().release();
            ASSERT_NE(s_Backend, nullptr) << "no SDL video: run under xvfb-run";
            ASSERT_TRUE(s_Backend->OpenWindow(64, 48));
        }
        backend = s_Backend;
    }

    void TearDown() override { DestroyKeyboardDelegateForTests(); }

    static void Push(const SDL_Event& event)
    {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }

    static InputManager* s_Input;
    static WindowBackend* s_Backend;
    WindowBackend* backend = nullptr;
};

InputManager* SdlWindowTest::s_Input = nullptr;
WindowBackend* SdlWindowTest::s_Backend = nullptr;

TEST_F(SdlWindowTest, TheWindowsContextIsAnEGLContext)
{
    void* context = backend->CreateContext(2);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(backend->MakeCurrent(context));
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT) << "SDL made the context through GLX";
    EXPECT_EQ(backend->CurrentContext(), context);

    // The functions loaded for it draw into the window's framebuffer.
    ShellGLFunctions gl{};
    ASSERT_TRUE(backend->LoadGL(2, gl));
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    gl.ReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}

TEST_F(SdlWindowTest, TypedTextReachesTheKeyboardAndTheInputString)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ab\xC3\xA9");
    ShellEvent out{ShellEventType::FocusLost};

    // Without a keyboard the text is the frame's typed text only.
    s_Input->EndFrame();
    Push(text);
    EXPECT_FALSE(backend->PollEvent(out));
    EXPECT_EQ(s_Input->GetInputString(), "ab\xC3\xA9");

    KeyboardRecord record;
    TouchScreenKeyboardCreate(record, "x", 0, false, false, false, false, "");
    ASSERT_TRUE(IsKeyboardVisible());
    s_Input->EndFrame();
    Push(text);
    SDL_Event ret{};
    ret.type = SDL_KEYDOWN;
    ret.key.keysym.sym = SDLK_RETURN;
    Push(ret);
    EXPECT_FALSE(backend->PollEvent(out));
    EXPECT_EQ(s_Input->GetInputString(), "ab\xC3\xA9");
    EXPECT_TRUE(TouchScreenKeyboardIsDone()) << "Return finishes a one-line keyboard";
    EXPECT_EQ(TouchScreenKeyboardGetText(record), "xab\xC3\xA9");
    EXPECT_FALSE(s_Input->GetKey(13)) << "the keyboard took the Return key";
    TouchScreenKeyboardDestroy(record);
}
} // namespace
