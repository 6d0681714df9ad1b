// PassPicture: the converted picture of one upload pass of a title, kept
// from render to render so that only the rows whose source changed are
// converted again.
//
// A pass with a picture of its own never shares its rows with another pass,
// so an unchanged row is neither compared against another pass's output nor
// copied back: it is simply still there. Each row remembers the source bytes
// it was made from; the key (the palette words the rows were converted with)
// is kept once for the whole picture, and a changed key makes every row
// stale. Rows and columns outside what the pass converts stay zero.
//
//   if (picture.Begin(width, rows, columns, words, sizeof words))
//       for each line: if (picture.Stale(line, src)) { convert into picture.Row(line); picture.Made(line, src); }
//       upload picture.Pixels()
//   else: convert every row into the shared buffer as before
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class PassPicture
{
public:
    PassPicture() = default;
    PassPicture(const PassPicture&) = delete;
    PassPicture& operator=(const PassPicture&) = delete;

    // Starts a render of `rows` rows of `width` pixels of `bytesPerPixel`
    // bytes, each row converted from `sourceBytes` source bytes (at most the
    // row's bytes). Another size than the last render's reallocates the
    // picture (zeroed, every row stale). False when the picture cannot be
    // allocated or the sizes make no sense: the pass converts into its shared
    // buffer instead.
    bool Begin(int width, int rows, size_t sourceBytes, const void* key, size_t keyBytes, int bytesPerPixel = 4);
    // True when the row must be converted: its source differs from what it
    // was made from, or it was never made under the current key.
    bool Stale(int row, const uint8_t* source) const;
    // After the row was converted from `source`.
    void Made(int row, const uint8_t* source);
    // Marks every row stale (a pass whose output also depends on something
    // beyond its source and key calls this when that changed).
    void Invalidate();
    // Forgets the picture and releases its memory.
    void Release();

    uint8_t* Row(int row) const { return pixels.get() + static_cast<size_t>(row) * rowBytes; }
    const uint8_t* Pixels() const { return pixels.get(); }
    int Width() const { return width; }
    int Rows() const { return rows; }

private:
    std::unique_ptr<uint8_t[]> pixels, sources, key, made;
    int width = 0, rows = 0, bytesPerPixel = 0;
    size_t rowBytes = 0, sourceBytes = 0, keyBytes = 0, keyCapacity = 0;
};
