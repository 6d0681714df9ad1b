// The project's player options: names, screen size and orientation rules,
// rendering path and colour space, display-buffer formats, loading
// indicator, background behaviour, and options of other target platforms
// that are read and kept but used by nothing here.
//
// Global manager, ClassID 129, manager-table slot 0.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <string>

// A rectangle in the "Rectf" layout: x, y, width, height.
struct PlayerSettingsRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // The name the data uses for this type, which differs from the struct's own name.
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order x, y, width, height is the stored order and must not change.
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// The screen aspect ratios the resolution dialog offers.
struct AspectRatios
{
    // Every ratio is offered until loaded data says otherwise.
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;
    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored names are the ratios themselves, which cannot be C++ identifiers; they must
        // stay as they are for the fields to be matched by name.
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
        // Five flags in a row end off an aligned position; the padding belongs to the layout, and
        // without it whatever follows this struct would be read from the wrong place.
        transfer.Align();
    }
};

// Mostly a plain holder of options: callers read the public fields directly, and a method exists
// only where the answer needs a choice or a check. The public fields are declared in the same
// order as Transfer handles them, which makes the two easy to compare when one is added.
class PlayerSettings : public GlobalGameManager
{
public:
    enum { kClassID = 129 };
    // GetAutoRotationAllowed takes these as a plain int, so the numbers are part of its contract
    // and must not be reordered.
    enum Orientation
    {
        kPortrait = 0,
        kPortraitUpsideDown = 1,
        kLandscapeRight = 2,
        kLandscapeLeft = 3,
    };

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Registers the old names of the web screen size fields.
    static void InitializeClass();
    static const char* GetTypeString() { return "PlayerSettings"; }

    // Clamps the rendering path into 0..2 and the colour space into 0..1.
    void CheckConsistency() override;

    // One template serves writing, reading, reference remapping and the type tree, so the four
    // cannot disagree about the fields or their order.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // This and the next three are defined by IMPLEMENT_OBJECT_SERIALIZE in the .cpp.
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Whether the screen may rotate into orientation (0 portrait, 1 upside
    // down, 2 landscape right, 3 landscape left); other values are an error.
    bool GetAutoRotationAllowed(int orientation) const;
    // The stored colour space when the device can render linear, else 0
    // (gamma).
    int GetDesiredColorSpace() const;

    // Both getters return references into this object, so the result must not be kept longer than
    // the object.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSourceValue() const { return m_SourceValue; }

    // C++ initialises members in declaration order, whatever the order of the constructor's list;
    // keep the two alike when adding a field.
    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetPlatform;
    int targetResolution;
    int accelerometerFrequency;
    std::string companyName;
    std::string productName;
    std::string m_ReservedString;
    // Starts at 1024 x 768; the web size below is separate and starts at 960 x 600.
    int defaultScreenWidth;
    int defaultScreenHeight;
    // The web width and height are also read from data that uses their older names; see
    // InitializeClass.
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    // Starts at 1; within 0..2 once CheckConsistency has run.
    int m_RenderingPath;
    // 0 is gamma and 1 is linear. This is the project's wish; GetDesiredColorSpace gives what the
    // device can do.
    int m_ActiveColorSpace;
    bool m_MTRendering;
    // An int, not a flag: it starts at -1, which a plain truth test would take for true. The same
    // holds for the Android field below.
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int displayResolutionDialog;
    // These four are what GetAutoRotationAllowed chooses from, one for each orientation number.
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool usePlayerLog;
    bool m_ReservedFlag;
    bool xboxSkinOnGPU;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableSpeech;
    int wiiHio2Usage;
    int wiiLoadingScreenRectPlacement;
    // Opaque white until data is loaded.
    ColorRGBAf wiiLoadingScreenBackground;
    int wiiLoadingScreenPeriod;
    std::string wiiLoadingScreenFileName;
    // An empty rectangle at the origin until data is loaded.
    PlayerSettingsRect wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    int debugUnloadMode;

private:
    // The page hosting a web player; empty in this player.
    std::string m_AbsoluteURL;
    // Neither this nor m_AbsoluteURL takes part in Transfer, so loading and saving leave both
    // untouched.
    std::string m_SourceValue;
};

// The order of the calls is the stored layout. Moving, inserting or removing a field shifts
// everything after it, so data written with the former order would no longer read correctly.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    // The version of the whole layout, declared before the first field.
    transfer.SetVersion(2);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A single flag followed by ints: the padding brings the next field back to an aligned
    // position.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetPlatform, "targetPlatform");
    transfer.Transfer(targetResolution, "targetResolution");
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(m_ReservedString, "m_ReservedString");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    // Pads after the lone flag, as above.
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    // Closes a run of seven flags. The padding comes once after the run, not after each flag, so a
    // flag added inside the run changes the amount of padding.
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored name has spaces and differs from the member's name; matching by name depends on
    // this exact text.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(m_ReservedFlag, "m_ReservedFlag");
    transfer.Transfer(xboxSkinOnGPU, "xboxSkinOnGPU");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableSpeech, "xboxEnableSpeech");
    // Closes a run of eleven flags before the ints that follow.
    transfer.Align();
    transfer.Transfer(wiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(wiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    transfer.Transfer(wiiLoadingScreenBackground, "wiiLoadingScreenBackground");
    transfer.Transfer(wiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(wiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Transfer(wiiLoadingScreenRect, "wiiLoadingScreenRect");
    // Runs the struct's own Transfer, which ends with its own padding, so no Align is needed
    // before the next int.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(debugUnloadMode, "debugUnloadMode");
}

// Slot 0 of the manager table; GetPlayerSettings expects it to exist.
PlayerSettings& GetPlayerSettings();
// For callers that may run while the slot is empty: they get null and must test for it.
PlayerSettings* GetPlayerSettingsPtr();
