#include "Runtime/Graphics/JpegMemorySource.h"

#include <jerror.h>

namespace
{
// The public record comes first so that cinfo->src points at the whole record.
struct JpegMemorySource
{
    jpeg_source_mgr pub;
    JOCTET endOfImage[2];
};

void InitSource(j_decompress_ptr)
{
    // Nothing to rewind: the block is handed out whole by SetJpegMemorySource.
}

void TermSource(j_decompress_ptr)
{
    // Bytes after the image are ignored.
}

// Called only when every byte of the block has been consumed, so the data has
// run out: warn and supply an end-of-image marker instead of suspending.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegMemorySource* source = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->pub.next_input_byte = source->endOfImage;
    source->pub.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = cinfo->src;
    // A skip past the end consumes the rest, then whole made-up markers.
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        (void)(*source->fill_input_buffer)(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}
} // namespace

void SetJpegMemorySource(j_decompress_ptr cinfo, const void* data, size_t size)
{
    // Reuse only a record of this source: another source's record may be
    // smaller than ours.
    if (cinfo->src == nullptr || cinfo->src->init_source != InitSource)
    {
        // Freed by libjpeg together with the decompression object.
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    }
    jpeg_source_mgr* source = cinfo->src;
    source->next_input_byte = static_cast<const JOCTET*>(data);
    source->bytes_in_buffer = size;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
}
