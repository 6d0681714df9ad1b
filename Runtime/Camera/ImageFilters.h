// A camera's image filters: script components on the camera's game object
// whose script has "OnRenderImage" (or native functions standing in for
// them). Each filter reads the picture rendered so far from a source render
// texture and writes its result into a destination; the filters of one
// camera run as a chain that ping-pongs between two pooled temporary
// textures and ends in the camera's own target (its target texture, or the
// back buffer when that is null). Filters marked "ImageEffectOpaque" run
// right after the opaque queues and the skybox, the others at the end of the
// camera.
//
// The same unit holds the engine's full-screen blit (Blit, "Graphics.Blit"
// to scripts) and BlitCopy, which copies one texture into another with the
// built-in "Internal-BlitCopy.shader".
//
// Temporary textures come from the render-texture pool and go back to it
// within the camera's frame; nothing here creates or deletes a texture.
// Main thread only; chains never nest.
#pragma once

#include <vector>

class Camera;
class Component;
class GfxDevice;
class Object;
class RenderTexture;
namespace Duzad
{
class Material;
}

// Called once per run with (component, source, destination); the scripting
// bridge's function calls "OnRenderImage"(source, destination).
typedef void (*ImageFilterRenderFunction)(Object* component, Object* source, Object* destination);

struct ImageFilterEntry
{
    Component* component = nullptr;
    ImageFilterRenderFunction renderFunc = nullptr;
    bool transformsToLDR = false; // "ImageEffectTransformsToLDR": the output is low range
    bool afterOpaque = false;     // "ImageEffectOpaque": runs after the opaque queues
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // In the order of the components on the game object; filters at equal
    // positions keep the order they were added in.
    void InsertFilter(const ImageFilterEntry& filter);
    // Removes every entry with the filter's component and function.
    void EraseFilter(const ImageFilterEntry& filter);
    bool HasAny() const { return !m_AfterOpaqueFilters.empty() || !m_AfterEverythingFilters.empty(); }

    // Borrows this frame's two temporary targets (the first with depth).
    void BorrowFrameTargets(bool renderIntoTexture, bool hdr);
    RenderTexture* GetSceneTarget() const { return m_FirstTarget; }
    RenderTexture* GetPostOpaqueTarget(bool renderIntoTexture, bool compositeFromScreen) const;
    RenderTexture* GetLastWrittenTarget() const { return m_LastTarget; }
    RenderTexture* GetSecondTarget() const { return m_SecondTarget; }
    // Runs the after-opaque chain or (the frame's last step) the others.
    void RunChain(RenderTexture* finalTarget, bool renderIntoTexture, bool afterOpaque,
                  bool compositeFromScreen, bool hdr);

    const std::vector<ImageFilterEntry>& GetAfterOpaqueFilters() const { return m_AfterOpaqueFilters; }
    const std::vector<ImageFilterEntry>& GetAfterEverythingFilters() const
    {
        return m_AfterEverythingFilters;
    }

    // Draws a unit quad with the material into destination (made current
    // when setRenderTarget); pass -1 draws every pass. source, when given,
    // becomes the material's "_MainTex".
    static void Blit(RenderTexture* source, RenderTexture* destination, Duzad::Material* material, int pass,
                     bool setRenderTarget);
    // Blit with the built-in copy material, every pass, setting the target.
    static void BlitCopy(RenderTexture* source, RenderTexture* destination);

private:
    RenderTexture* SwapForLowRangeTexture(RenderTexture* texture, bool linear);
    void ReturnChainTexture(RenderTexture*& slot);

    std::vector<ImageFilterEntry> m_AfterOpaqueFilters;
    std::vector<ImageFilterEntry> m_AfterEverythingFilters;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_LastTarget = nullptr;
};

// Makes a render texture current (null: the back buffer). While a filter
// runs, its chain's destination of the source's size shares the source's
// depth surface, so that the last filter can depth-test against the scene.
void MakeFilterTargetCurrent(RenderTexture* texture, int flags);
// The quad Blit draws: x and y over 0..1 at z 0.1, v flipped when flipV.
void DrawUnitQuad(GfxDevice& device, bool flipV, float maxU, float maxV);
// The component's position in its game object's component list, or -1.
int FindComponentPosition(const Component* component);
// True only while a filter's function runs.
bool IsInsideImageFilter();

// The camera's list (held by its render loop), which the camera and its
// attach and detach calls use.
ImageFilters& GetCameraImageFilters(Camera& camera);
// Sets (or clears) the script components' addImageFilter and
// removeImageFilter hooks, keeping the others: a script component with
// "OnRenderImage" on a camera's game object becomes that camera's filter.
void InstallScriptImageFilterHooks(bool installed);
