// A libjpeg data source over one block of memory that is already complete.
//
//   jpeg_decompress_struct cinfo;
//   cinfo.err = jpeg_std_error(&errorManager);   // or the caller's manager
//   jpeg_create_decompress(&cinfo);
//   SetJpegMemorySource(&cinfo, bytes, byteCount);
//   jpeg_read_header(&cinfo, TRUE); ...
//
// libjpeg reads the caller's block in place: nothing is copied, and the block
// must stay valid and unchanged until the decompression object is destroyed.
// When libjpeg asks for more bytes than the block holds, the source raises the
// warning JWRN_JPEG_EOF and hands out a made-up end-of-image marker (0xFF
// 0xD9), as often as it is asked; it never suspends. The source record lives
// in libjpeg's permanent pool and is freed with the decompression object; a
// second call on the same object reuses it and starts over at the new data.
// One installation serves one pass over the data.
#pragma once

#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

// data may be null when size is 0.
void SetJpegMemorySource(j_decompress_ptr cinfo, const void* data, size_t size);
