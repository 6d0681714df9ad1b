// RandomImageRunner: runs a core over memory images of random bytes.
//
// Random programs reach opcode sequences, operands and addresses that written
// tests never do, so a core runs them under the sanitizers to show that no
// byte sequence makes it access memory outside its image, read uninitialised
// state or break an invariant. Each seed gives the same image every time, so a
// failure names the seed that reproduces it.
//
//   class MyTarget : public RandomImageTarget { ... };
//   MyTarget target;
//   std::string failure = RunRandomImages(target, 0x10000, {1, 2, 3}, 100);
//   EXPECT_EQ(failure, "");
//
// Every seed is run twice from a fresh Load; when the target reports a digest
// of its state, the two runs must agree frame for frame (a difference points
// at state that the core does not initialise).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Deterministic generator for the images (splitmix64): the same seed gives
// the same bytes on every platform and standard library.
class RandomBytes
{
public:
    explicit RandomBytes(uint64_t seed) : state(seed) {}
    uint64_t Next();
    void Fill(uint8_t* dst, size_t size);

private:
    uint64_t state;
};

class RandomImageTarget
{
public:
    virtual ~RandomImageTarget() = default;

    // Gives the core a fresh start from the image (size bytes). Returns false
    // when the core cannot be set up, which fails the run.
    virtual bool Load(const uint8_t* image, size_t size, uint64_t seed) = 0;

    // Runs one emulated frame.
    virtual void RunFrame(int frame) = 0;

    // An empty text while the core's state is sound; otherwise what is wrong.
    virtual std::string CheckInvariants() { return std::string(); }

    // A digest of the core's whole observable state; 0 skips the comparison.
    virtual uint64_t Digest() { return 0; }
};

// Runs every seed for the given number of frames, twice. Returns an empty
// text on success, or the first failure with its seed and frame.
std::string RunRandomImages(RandomImageTarget& target, size_t imageSize, std::initializer_list<uint64_t> seeds,
                            int frames);

// The never-hang check: every frame of every image must end. Runs the given
// number of frames of each constant image (every byte 0x00 to 0xFF in turn,
// the whole image that byte) and of each random seed, one image at a time in a
// child process that may take at most `seconds`; the invariants are checked
// after every frame. Returns an empty text, or the first image that did not
// finish in time (a hang), ended abnormally or broke an invariant. The limit
// is far above what a frame takes, so that only a frame that never ends
// reaches it.
std::string CheckFramesEnd(RandomImageTarget& target, size_t imageSize, std::initializer_list<uint64_t> seeds,
                           int frames, int seconds = 60);

// Runs `body` in a child process and waits for it at most `seconds`. Returns
// what the body returned, or a text saying that it did not finish in time or
// ended abnormally. The child is killed at the deadline.
std::string RunInChildWithDeadline(const std::function<std::string()>& body, int seconds);

// FNV-1a over a block, for building digests.
uint64_t DigestBytes(const void* data, size_t size, uint64_t digest = 14695981039346656037ull);
