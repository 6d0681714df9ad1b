/*
 * Runs a core on generated ROM images to find broken invariants, results that differ between runs,
 * and frames that do not end. RunRandomImages works in the calling process and compares a digest
 * after each frame of two runs. CheckFramesEnd puts each image in a forked child with a time
 * limit, so a hang or crash there becomes a message. An empty string means success throughout.
 */
#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// The SplitMix64 generator: the state moves by a fixed odd step and the output is a mix of it, so
// a seed determines the whole sequence.
uint64_t RandomBytes::Next()
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void RandomBytes::Fill(uint8_t* dst, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        uint64_t v = Next();
        // Bytes are taken lowest first by shifting, which gives the same image on hosts of either
        // byte order. For a size of 10, the second value supplies two bytes and its rest is
        // dropped.
        for (int b = 0; b < 8 && i < size; ++b, ++i)
            dst[i] = static_cast<uint8_t>(v >> (8 * b));
    }
}

// An FNV-1a step per byte. The running digest is a parameter, so several memory blocks can be
// chained into one value.
uint64_t DigestBytes(const void* data, size_t size, uint64_t digest)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        digest ^= p[i];
        digest *= 1099511628211ull;
    }
    return digest;
}

namespace
{
std::string Where(uint64_t seed, int run, int frame)
{
    return "seed " + std::to_string(seed) + ", run " + std::to_string(run) + ", frame " + std::to_string(frame) + ": ";
}
} // namespace

std::string RunRandomImages(RandomImageTarget& target, size_t imageSize, std::initializer_list<uint64_t> seeds,
                            int frames)
{
    std::vector<uint8_t> image(imageSize);
    std::vector<uint64_t> digests(static_cast<size_t>(frames));
    for (uint64_t seed : seeds)
    {
        RandomBytes(seed).Fill(image.data(), image.size());
        for (int run = 0; run < 2; ++run)
        {
            // Loading again before the second run has to bring back the same starting state;
            // anything left over from the first run can show up as a digest mismatch.
            if (!target.Load(image.data(), image.size(), seed))
                return Where(seed, run, 0) + "the core could not be set up";
            for (int frame = 0; frame < frames; ++frame)
            {
                target.RunFrame(frame);
                std::string broken = target.CheckInvariants();
                if (!broken.empty())
                    return Where(seed, run, frame) + broken;
                uint64_t d = target.Digest();
                // Run 0 records the digest of each frame and run 1 is held against it, so the
                // message names the first frame that differs.
                if (run == 0)
                    digests[static_cast<size_t>(frame)] = d;
                else if (d != digests[static_cast<size_t>(frame)])
                    return Where(seed, run, frame) + "the state differs from the first run of the same image";
            }
        }
    }
    return std::string();
}

std::string RunInChildWithDeadline(const std::function<std::string()>& body, int seconds)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::string("pipe failed: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::string("fork failed: ") + std::strerror(errno);
    }
    if (pid == 0)
    {
        ::close(fds[0]);
        // The body works on the child's copy of memory, so what it does to the target does not
        // reach the parent. The text returns through the pipe.
        const std::string text = body();
        size_t done = 0;
        while (done < text.size())
        {
            // A pipe may accept part of the text, so writing goes on from where it stopped.
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read as the child writes, so a long text cannot block it; the end of
    // the pipe means the child has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    bool ended = false;
    while (!ended)
    {
        // Recomputed on each pass, so a child that keeps sending text or an interrupted poll
        // cannot extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the time ran out; leaving with ended still false leads to the kill below.
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(fds[0]);
    // SIGKILL cannot be caught by a stuck child, and the waitpid after it keeps the child from
    // remaining a zombie.
    if (!ended)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return "did not finish within " + std::to_string(seconds) + " s (a frame that never ends)";
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash also closes the pipe, so the exit status must be examined before the text is taken
    // as the result.
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    return text;
}

std::string CheckFramesEnd(RandomImageTarget& target, size_t imageSize, std::initializer_list<uint64_t> seeds,
                           int frames, int seconds)
{
    std::vector<uint8_t> image(imageSize);
    auto runImage = [&](uint64_t seed) -> std::string {
        if (!target.Load(image.data(), image.size(), seed))
            return "the core could not be set up";
        for (int frame = 0; frame < frames; ++frame)
        {
            target.RunFrame(frame);
            std::string broken = target.CheckInvariants();
            if (!broken.empty())
                return "frame " + std::to_string(frame) + ": " + broken;
        }
        return std::string();
    };
    // A constant image feeds the core one byte value as both opcode and operand, and trying the
    // 256 values covers each as the first opcode.
    for (int byte = 0; byte < 256; ++byte)
    {
        std::memset(image.data(), byte, image.size());
        // The child starts with a copy of the image as filled just before the fork, and the parent
        // waits for it before refilling the buffer.
        std::string failure = RunInChildWithDeadline([&] { return runImage(static_cast<uint64_t>(byte)); }, seconds);
        if (!failure.empty())
            return "constant image of byte " + std::to_string(byte) + ": " + failure;
    }
    for (uint64_t seed : seeds)
    {
        RandomBytes(seed).Fill(image.data(), image.size());
        std::string failure = RunInChildWithDeadline([&] { return runImage(seed); }, seconds);
        if (!failure.empty())
            return "random image of seed " + std::to_string(seed) + ": " + failure;
    }
    return std::string();
}
