// At most one presented frame still being drawn: presenting a frame marks
// it with a fence and waits for the fence of the frame before it, as a
// display's swap chain holds the program back. Headless nothing else waits
// for a display, and a software rasteriser then takes frame after frame
// into its queue, holding the memory of each; past the frames it can queue,
// Mesa's llvmpipe makes every new batch wait for the one before it.
#pragma once

class FrameFences
{
public:
    // The fence operations of the platform; user is passed back to each.
    // create answers null when no fence could be made.
    struct Operations
    {
        void* user = nullptr;
        void* (*create)(void* user) = nullptr;
        void (*wait)(void* user, void* fence) = nullptr;
        void (*destroy)(void* user, void* fence) = nullptr;
    };

    FrameFences() = default;
    explicit FrameFences(const Operations& operations) : m_Operations(operations) {}
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;
    ~FrameFences() { Settle(); }

    bool Available() const { return m_Operations.create != nullptr; }

    // After the frame's commands are flushed: fences this frame, then waits
    // for the frame before it and lets its fence go.
    void FramePresented();

    // Waits for the frame presented last and lets its fence go: before its
    // context stops being current or is destroyed.
    void Settle();

private:
    Operations m_Operations;
    void* m_Pending = nullptr;
};
