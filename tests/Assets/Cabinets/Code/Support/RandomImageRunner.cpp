#include "RandomImageRunner.h"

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
        for (int b = 0; b < 8 && i < size; ++b, ++i)
            dst[i] = static_cast<uint8_t>(v >> (8 * b));
    }
}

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
            if (!target.Load(image.data(), image.size(), seed))
                return Where(seed, run, 0) + "the core could not be set up";
            for (int frame = 0; frame < frames; ++frame)
            {
                target.RunFrame(frame);
                std::string broken = target.CheckInvariants();
                if (!broken.empty())
                    return Where(seed, run, frame) + broken;
                uint64_t d = target.Digest();
                if (run == 0)
                    digests[static_cast<size_t>(frame)] = d;
                else if (d != digests[static_cast<size_t>(frame)])
                    return Where(seed, run, frame) + "the state differs from the first run of the same image";
            }
        }
    }
    return std::string();
}
