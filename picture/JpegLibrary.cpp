#include "picture/JpegLibrary.h"

#include <jerror.h>

#include "picture/PixelBudget.h"

namespace {

// A real picture has a few dozen scans. A block of arithmetic-coded data costs about eight times
// one of Huffman-coded data to decode.
constexpr int MaxScans = 1000;
constexpr int64_t ArithmeticBlockCost = 8;

void ExitToCaller(j_common_ptr AInfo)
{
    longjmp(reinterpret_cast<TJpegErrors*>(AInfo->err)->Exit, 1);
}

// Warnings are not errors; a caller that must not take damaged data asks how many there were.
void CountWarning(j_common_ptr AInfo, int ALevel)
{
    if (ALevel < 0)
        ++AInfo->err->num_warnings;
}

// Called as the library reads each row of blocks of a picture of several scans.
void LimitScans(j_common_ptr AInfo)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(AInfo);
    auto* progress = reinterpret_cast<TJpegProgress*>(info->progress);
    if (info->input_scan_number == progress->Scan)
        return;
    progress->Scan = info->input_scan_number;
    const int64_t cost = info->arith_code ? ArithmeticBlockCost : 1;
    for (int i = 0; i < info->comps_in_scan; ++i)
        progress->Blocks += cost * int64_t(info->cur_comp_info[i]->width_in_blocks) * info->cur_comp_info[i]->height_in_blocks;
    if (info->input_scan_number > MaxScans || progress->Blocks > progress->Limit)
        ERREXIT(info, JERR_NOT_COMPILED); // refuse, as the library refuses what it cannot do
}

} // namespace

jpeg_error_mgr* JpegErrorManager(TJpegErrors& AErrors)
{
    jpeg_std_error(&AErrors.Library);
    AErrors.Library.error_exit = ExitToCaller;
    AErrors.Library.emit_message = CountWarning;
    return &AErrors.Library;
}

int GuardedJpeg(TJpegErrors& AErrors, void (*AStep)(void*), void* AContext)
{
    if (setjmp(AErrors.Exit))
        return AErrors.Library.msg_code == 0 ? -1 : AErrors.Library.msg_code;
    AStep(AContext);
    return 0;
}

TDecompressor::TDecompressor()
{
    Info.err = JpegErrorManager(Errors);
    jpeg_create_decompress(&Info);
    Info.mem->max_memory_to_use = MaxPixelBytes;
    Progress.Library.progress_monitor = LimitScans;
    Progress.Limit = MaxJpegScannedBlocks;
    Info.progress = &Progress.Library;
}

int64_t JpegCoefficientBytes(const jpeg_decompress_struct& AInfo)
{
    int64_t bytes = 0;
    for (int i = 0; i < AInfo.num_components; ++i) {
        const jpeg_component_info& component = AInfo.comp_info[i];
        const int64_t rows = (int64_t(component.height_in_blocks) + component.v_samp_factor - 1) / component.v_samp_factor
            * component.v_samp_factor;
        bytes += int64_t(component.width_in_blocks) * rows * DCTSIZE2 * int64_t(sizeof(JCOEF));
    }
    return bytes;
}

int64_t JpegDecodingBytes(const jpeg_decompress_struct& AInfo)
{
    const bool grey = AInfo.num_components == 1;
    const int64_t pixelBytes = int64_t(AInfo.image_width) * AInfo.image_height * (grey ? 1 : 4);
    const bool severalScans = AInfo.progressive_mode || AInfo.comps_in_scan < AInfo.num_components;
    return pixelBytes + (severalScans ? JpegCoefficientBytes(AInfo) : 0);
}

void ReadJpegHeader(void* ASource)
{
    const auto* source = static_cast<TJpegSource*>(ASource);
    jpeg_decompress_struct& info = source->Decompressor->Info;
    jpeg_mem_src(&info, source->Data, static_cast<unsigned long>(source->Size));
    jpeg_read_header(&info, TRUE);
    if (JpegDecodingBytes(info) > MaxPixelBytes)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
}
