// The memory source is driven through libjpeg itself: a small picture is
// compressed here, then decoded whole, cut short, from nothing, and with the
// source's skip called directly. Data sits at the very end of a mapped page
// followed by an inaccessible page, so any read past the given size faults.
#include "Runtime/Graphics/JpegMemorySource.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
// An error manager that prints nothing, keeps libjpeg's warning count, records
// the codes of the warnings and turns the error exit into a jump back.
struct RecordingErrors
{
    // This member has to stay first: libjpeg holds only a pointer to it in cinfo->err, and the
    // callbacks cast that pointer back to the whole record.
    jpeg_error_mgr pub;
    std::jmp_buf exitJump;
    std::vector<int> warningCodes;
    int errorCode = 0;
};

// Replaces libjpeg's own emit_message, which would do the counting, so num_warnings has to be
// raised here. A negative level marks a warning; levels from 0 up are trace messages and are
// dropped.
void RecordMessage(j_common_ptr cinfo, int level)
{
    RecordingErrors* errors = reinterpret_cast<RecordingErrors*>(cinfo->err);
    if (level < 0)
    {
        errors->warningCodes.push_back(errors->pub.msg_code);
        errors->pub.num_warnings++;
    }
}

void SilentOutput(j_common_ptr) {}

// libjpeg requires that error_exit does not return. The code is copied first, then control lands
// in the setjmp inside Decode, whose frame has to be live at that moment.
[[noreturn]] void JumpOnError(j_common_ptr cinfo)
{
    RecordingErrors* errors = reinterpret_cast<RecordingErrors*>(cinfo->err);
    errors->errorCode = errors->pub.msg_code;
    std::longjmp(errors->exitJump, 1);
}

// Bytes placed so that the byte after the last one is on a PROT_NONE page.
class GuardedBytes
{
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Whole pages for the data plus one guard page. With 4096-byte pages, 10 bytes give (10 +
        // 4095) / 4096 + 1 = 2 pages, the guard starts at offset 4096 and the data at 4086. Empty
        // input gives 0 + 1: just the guard, with m_Data pointing at it.
        m_Length = ((bytes.size() + page - 1) / page + 1) * page;
        m_Map = static_cast<uint8_t*>(mmap(nullptr, m_Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(m_Map, MAP_FAILED);
        uint8_t* guard = m_Map + m_Length - page;
        mprotect(guard, page, PROT_NONE);
        m_Data = guard - bytes.size();
        // The copy has to come before the pages turn read-only. An empty vector may have a null
        // data(), which memcpy must not be given.
        if (!bytes.empty())
            std::memcpy(m_Data, bytes.data(), bytes.size());
        mprotect(m_Map, m_Length - page, PROT_READ);
    }
    ~GuardedBytes() { munmap(m_Map, m_Length); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const uint8_t* Data() const { return m_Data; }

private:
    uint8_t* m_Map = nullptr;
    size_t m_Length = 0;
    uint8_t* m_Data = nullptr;
};

const int kWidth = 160;
const int kHeight = 120;

std::vector<uint8_t> MakeJpeg()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer makes jpeg_mem_dest allocate one and replace it as the stream grows. out and
    // outSize are final only after jpeg_finish_compress, and the caller has to free the buffer.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(kWidth * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Red rises from 0 at x = 0 to 159 * 255 / 159 = 255 at the right edge, and the
            // complete-stream test relies on that rise.
            row[x * 3 + 0] = uint8_t(x * 255 / (kWidth - 1));
            row[x * 3 + 1] = uint8_t(cinfo.next_scanline * 7);
            row[x * 3 + 2] = uint8_t((x ^ cinfo.next_scanline) * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

// Counts the source's refills and checks that each raises exactly one
// end-of-file warning and hands out the end-of-image marker.
struct RefillProbe
{
    // libjpeg calls fill_input_buffer as a plain function pointer, so the probe's state is static
    // and outlives a test. Store the real function and reset both results before decoding.
    static boolean (*original)(j_decompress_ptr);
    static int refills;
    static bool eachAddedOneWarning;
    static boolean Fill(j_decompress_ptr cinfo)
    {
        RecordingErrors* errors = reinterpret_cast<RecordingErrors*>(cinfo->err);
        const long before = errors->pub.num_warnings;
        const boolean result = original(cinfo);
        ++refills;
        // The order of the conditions matters: back() is reached only once the count has risen,
        // and RecordMessage adds a code with each count, so the vector is not empty then.
        const bool one = errors->pub.num_warnings == before + 1 && errors->warningCodes.back() == JWRN_JPEG_EOF &&
                         cinfo->src->bytes_in_buffer == 2 && cinfo->src->next_input_byte[0] == 0xFF &&
                         cinfo->src->next_input_byte[1] == 0xD9;
        eachAddedOneWarning = eachAddedOneWarning && one;
        return result;
    }
};
boolean (*RefillProbe::original)(j_decompress_ptr) = nullptr;
int RefillProbe::refills = 0;
bool RefillProbe::eachAddedOneWarning = true;

class JpegMemorySourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // jpeg_std_error fills the whole table, so the three replacements come after it. They are
        // in place before jpeg_create_decompress, which can already report errors.
        m_Cinfo.err = jpeg_std_error(&m_Errors.pub);
        m_Errors.pub.emit_message = RecordMessage;
        m_Errors.pub.output_message = SilentOutput;
        m_Errors.pub.error_exit = JumpOnError;
        jpeg_create_decompress(&m_Cinfo);
    }
    void TearDown() override { jpeg_destroy_decompress(&m_Cinfo); }

    // Decodes every scanline; false when libjpeg took its error exit.
    bool Decode(std::vector<uint8_t>* pixels)
    {
        // The direct call returns 0; an error in a libjpeg call below comes back here with 1. The
        // abort then drops the image's working memory but leaves an object that TearDown can
        // destroy.
        if (setjmp(m_Errors.exitJump) != 0)
        {
            jpeg_abort_decompress(&m_Cinfo);
            return false;
        }
        jpeg_read_header(&m_Cinfo, TRUE);
        jpeg_start_decompress(&m_Cinfo);
        pixels->assign(size_t(m_Cinfo.output_width) * m_Cinfo.output_height * m_Cinfo.output_components, 0);
        while (m_Cinfo.output_scanline < m_Cinfo.output_height)
        {
            JSAMPROW rows[1] = {pixels->data() + size_t(m_Cinfo.output_scanline) * m_Cinfo.output_width *
                                                     m_Cinfo.output_components};
            jpeg_read_scanlines(&m_Cinfo, rows, 1);
        }
        // Reads on to the end-of-image marker, so a cut stream can cause further refills and
        // warnings after the last scanline.
        jpeg_finish_decompress(&m_Cinfo);
        return true;
    }

    // Counts from the recorded codes, because num_warnings mixes all kinds of warning and libjpeg
    // sets it back to 0 when it starts reading a stream.
    int EofWarnings() const
    {
        int n = 0;
        for (int code : m_Errors.warningCodes)
            n += code == JWRN_JPEG_EOF;
        return n;
    }

    jpeg_decompress_struct m_Cinfo;
    RecordingErrors m_Errors;
};

TEST_F(JpegMemorySourceTest, CompleteStreamDecodesWithoutWarning)
{
    const std::vector<uint8_t> jpeg = MakeJpeg();
    GuardedBytes guarded(jpeg);
    SetJpegMemorySource(&m_Cinfo, guarded.Data(), jpeg.size());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Decode(&pixels));
    EXPECT_EQ(m_Cinfo.output_width, unsigned(kWidth));
    EXPECT_EQ(m_Cinfo.output_height, unsigned(kHeight));
    EXPECT_EQ(m_Errors.pub.num_warnings, 0);
    // The gradient survives compression roughly: far right is brighter red.
    EXPECT_GT(pixels[(kWidth - 1) * 3], pixels[0] + 100);
}

TEST_F(JpegMemorySourceTest, StreamCutInHalfWarnsOncePerRefillAndStaysInsideTheData)
{
    const std::vector<uint8_t> jpeg = MakeJpeg();
    const std::vector<uint8_t> half(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    GuardedBytes guarded(half);
    SetJpegMemorySource(&m_Cinfo, guarded.Data(), half.size());
    // The probe can be hooked in only after SetJpegMemorySource, which supplies the function it
    // wraps.
    RefillProbe::original = m_Cinfo.src->fill_input_buffer;
    RefillProbe::refills = 0;
    RefillProbe::eachAddedOneWarning = true;
    m_Cinfo.src->fill_input_buffer = RefillProbe::Fill;

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Decode(&pixels)) << "libjpeg fills a cut image and finishes, error " << m_Errors.errorCode;
    EXPECT_GE(RefillProbe::refills, 1);
    EXPECT_TRUE(RefillProbe::eachAddedOneWarning);
    // A cut image can raise other warnings as well, so only the end-of-file code is compared with
    // the refills.
    EXPECT_EQ(EofWarnings(), RefillProbe::refills);
}

TEST_F(JpegMemorySourceTest, EmptyDataReachesTheErrorExitAfterOneWarning)
{
    SetJpegMemorySource(&m_Cinfo, nullptr, 0);
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(Decode(&pixels));
    // The one refill hands out FF D9, but a stream has to open with FF D8, so libjpeg gives up on
    // the first two bytes.
    EXPECT_EQ(m_Errors.errorCode, JERR_NO_SOI);
    EXPECT_EQ(EofWarnings(), 1);
}

TEST_F(JpegMemorySourceTest, SkipMovesInsideTheDataAndPastItThroughMarkers)
{
    std::vector<uint8_t> bytes(10);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(0x10 + i);
    GuardedBytes guarded(bytes);
    SetJpegMemorySource(&m_Cinfo, guarded.Data(), bytes.size());
    jpeg_source_mgr* source = m_Cinfo.src;

    // Zero and negative counts change nothing.
    for (long count : {0L, -1L, -13L})
    {
        source->skip_input_data(&m_Cinfo, count);
        EXPECT_EQ(source->next_input_byte, guarded.Data()) << count;
        EXPECT_EQ(source->bytes_in_buffer, 10u) << count;
    }
    // Inside the data only the position moves.
    source->skip_input_data(&m_Cinfo, 3);
    EXPECT_EQ(source->next_input_byte, guarded.Data() + 3);
    EXPECT_EQ(source->bytes_in_buffer, 7u);
    EXPECT_EQ(m_Errors.pub.num_warnings, 0);

    // With 10 bytes left, 13 consume them, one marker whole, and one byte of the next.
    SetJpegMemorySource(&m_Cinfo, guarded.Data(), bytes.size());
    // The 10 data bytes leave 3 to skip. One refill of 2 leaves 1, and a second refill loses its
    // 0xFF and keeps 0xD9, hence two warnings. The source pointer still holds here because the
    // install above reuses the record.
    source->skip_input_data(&m_Cinfo, 13);
    EXPECT_EQ(m_Errors.pub.num_warnings, 2);
    EXPECT_EQ(EofWarnings(), 2);
    ASSERT_EQ(source->bytes_in_buffer, 1u);
    EXPECT_EQ(source->next_input_byte[0], 0xD9);
}

TEST_F(JpegMemorySourceTest, SecondInstallReusesTheRecordAndStartsAtTheNewData)
{
    const std::vector<uint8_t> jpeg = MakeJpeg();
    GuardedBytes guarded(jpeg);
    const std::vector<uint8_t> other(16, 0xAB);
    SetJpegMemorySource(&m_Cinfo, other.data(), other.size());
    jpeg_source_mgr* first = m_Cinfo.src;
    // Moves the position to 5 and the count to 11, so the second install has to set both anew.
    first->skip_input_data(&m_Cinfo, 5);

    SetJpegMemorySource(&m_Cinfo, guarded.Data(), jpeg.size());
    EXPECT_EQ(m_Cinfo.src, first);
    EXPECT_EQ(m_Cinfo.src->next_input_byte, guarded.Data());
    EXPECT_EQ(m_Cinfo.src->bytes_in_buffer, jpeg.size());
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(Decode(&pixels));
    EXPECT_EQ(m_Errors.pub.num_warnings, 0);
}

TEST_F(JpegMemorySourceTest, ForeignSourceRecordIsNotReused)
{
    // libjpeg's own memory source has a smaller record than ours.
    const std::vector<uint8_t> jpeg = MakeJpeg();
    jpeg_mem_src(&m_Cinfo, jpeg.data(), jpeg.size());
    jpeg_source_mgr* foreign = m_Cinfo.src;
    SetJpegMemorySource(&m_Cinfo, nullptr, 0);
    EXPECT_NE(m_Cinfo.src, foreign);
    // Refilling at once shows that the new record's functions work before a header is read.
    m_Cinfo.src->fill_input_buffer(&m_Cinfo);
    EXPECT_EQ(m_Cinfo.src->bytes_in_buffer, 2u);
}
} // namespace
