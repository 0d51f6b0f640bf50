#include "shrink/jpeg/JpegShrink.h"

#include <cstring>
#include <jerror.h>
#include <map>
#include <new>

#include "picture/ExifFields.h"
#include "picture/JpegLibrary.h"
#include "picture/JpegSegments.h"
#include "picture/PixelBudget.h"
#include "translations/Translated.h"

namespace {

constexpr unsigned char App0 = 0xE0, App1 = 0xE1, App2 = 0xE2, App13 = 0xED, App14 = 0xEE, Comment = 0xFE;
constexpr std::string_view IccPrefix("ICC_PROFILE\0", 12);
constexpr std::string_view ExifPrefix("Exif\0\0", 6);
constexpr std::string_view XmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view ExtendedXmpPrefix("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr std::string_view JfifPrefix("JFIF\0", 5);
constexpr std::string_view JfifExtensionPrefix("JFXX\0", 5);
constexpr std::string_view PhotoshopPrefix("Photoshop 3.0\0", 14);
constexpr std::string_view AdobePrefix("Adobe", 5);
// EXIF orientations other than 1 (as stored) turn or mirror the picture where it is shown.
constexpr uint32_t FirstTurningOrientation = 2, LastOrientation = 8;
// The shrinker holds the picture's coefficients once while writing it, and while proving decodes
// the original and the result, each of which may hold them again.
constexpr int64_t CoefficientCopies = 2;

// What the result keeps of the original's markers, and what it leaves out.
struct TMarkers {
    std::vector<std::string_view> IccChunks; // payloads of the ICC profile's APP2 segments, in order
    uint32_t Orientation = 1;
    bool Adobe = false;
    std::map<String, size_t> Removed; // a kind of segment's name, and the bytes its segments took
};

// A segment of a kind the result leaves out, by its marker and how its payload starts.
String RemovedName(unsigned char AMarker, std::string_view APayload)
{
    if (AMarker == App0 && APayload.starts_with(JfifPrefix))
        return Translated("JpegShrink", "JFIF 头（APP0）");
    if (AMarker == App0 && APayload.starts_with(JfifExtensionPrefix))
        return Translated("JpegShrink", "JFIF 缩略图（APP0）");
    if (AMarker == App1 && APayload.starts_with(ExifPrefix))
        return Translated("JpegShrink", "EXIF（APP1）");
    if (AMarker == App1 && (APayload.starts_with(XmpPrefix) || APayload.starts_with(ExtendedXmpPrefix)))
        return Translated("JpegShrink", "XMP（APP1）");
    if (AMarker == App13 && APayload.starts_with(PhotoshopPrefix))
        return Translated("JpegShrink", "Photoshop 信息（APP13）");
    if (AMarker == Comment)
        return Translated("JpegShrink", "注释（COM）");
    return Filled(Translated("JpegShrink", "APP%1 段"), {Utf8ToString(std::to_string(AMarker - App0))});
}

uint32_t Orientation(std::string_view AExif)
{
    const auto exif = ReadExif(WithoutExifPrefix(AExif));
    if (!exif)
        return 1;
    const TExifField* field = exif->Find(TExifDirectory::Main, ExifOrientationTag);
    const auto value = field ? exif->Unsigned(*field) : std::nullopt;
    return value && *value >= FirstTurningOrientation && *value <= LastOrientation ? *value : 1;
}

TMarkers ReadMarkers(const std::vector<TJpegSegment>& ASegments)
{
    TMarkers markers;
    bool exifRead = false;
    for (const TJpegSegment& segment : ASegments) {
        const bool application = segment.Marker >= App0 && segment.Marker <= App0 + 15;
        if (!application && segment.Marker != Comment)
            continue;
        if (segment.Marker == App2 && segment.Payload.starts_with(IccPrefix)) {
            markers.IccChunks.push_back(segment.Payload);
            continue;
        }
        if (segment.Marker == App14 && segment.Payload.starts_with(AdobePrefix)) {
            markers.Adobe = true; // the library writes it again, for the colour transform it read
            continue;
        }
        if (segment.Marker == App1 && segment.Payload.starts_with(ExifPrefix) && !exifRead) {
            exifRead = true; // a viewer takes the orientation of the first EXIF block
            markers.Orientation = Orientation(segment.Payload);
        }
        markers.Removed[RemovedName(segment.Marker, segment.Payload)] += segment.Payload.size() + 4;
    }
    return markers;
}

// An EXIF block of one field, the orientation: IFD0 of one entry, big-endian.
std::string OrientationExif(uint32_t AOrientation)
{
    std::string exif(ExifPrefix);
    exif += std::string_view("MM\0*\0\0\0\x08", 8);
    exif += std::string_view("\0\x01", 2);                                       // one entry
    exif += std::string_view("\x01\x12\0\x03\0\0\0\x01", 8);                    // orientation, SHORT, one value
    exif += {'\0', static_cast<char>(AOrientation), '\0', '\0'};
    exif += std::string_view("\0\0\0\0", 4);                                     // no IFD1
    return exif;
}

struct TRead {
    TDecompressor* Decompressor;
    jvirt_barray_ptr* Coefficients = nullptr;
};

void ReadCoefficients(void* ARead)
{
    auto* read = static_cast<TRead*>(ARead);
    read->Coefficients = jpeg_read_coefficients(&read->Decompressor->Info);
}

// Where a trial's bytes go: a buffer of the library's, emptied into a string of ours, so that a
// trial the library gives up midway leaves nothing to release but the string.
struct TDestination {
    static constexpr size_t BufferBytes = 64 * 1024;

    jpeg_destination_mgr Library {};
    std::string Bytes;
    std::vector<JOCTET> Buffer = std::vector<JOCTET>(BufferBytes);

    // Appends what the buffer holds; false where it could not.
    bool Keep(size_t ABytes)
    {
        try {
            Bytes.append(reinterpret_cast<const char*>(Buffer.data()), ABytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        Library.next_output_byte = Buffer.data();
        Library.free_in_buffer = Buffer.size();
        return true;
    }
};

TDestination& DestinationOf(j_compress_ptr AInfo)
{
    return *reinterpret_cast<TDestination*>(AInfo->dest);
}

void StartDestination(j_compress_ptr AInfo)
{
    DestinationOf(AInfo).Keep(0);
}

boolean EmptyDestination(j_compress_ptr AInfo)
{
    if (!DestinationOf(AInfo).Keep(TDestination::BufferBytes))
        ERREXIT1(AInfo, JERR_OUT_OF_MEMORY, 0); // out of the catch: no exception is left unfinished
    return TRUE;
}

void FinishDestination(j_compress_ptr AInfo)
{
    TDestination& destination = DestinationOf(AInfo);
    if (!destination.Keep(TDestination::BufferBytes - destination.Library.free_in_buffer))
        ERREXIT1(AInfo, JERR_OUT_OF_MEMORY, 0);
}

// The compressor and its error manager, released in every case.
struct TCompressor {
    jpeg_compress_struct Info {};
    TJpegErrors Errors {};
    TDestination Destination;

    TCompressor()
    {
        Info.err = JpegErrorManager(Errors);
        jpeg_create_compress(&Info);
        Info.mem->max_memory_to_use = MaxPixelBytes;
        Destination.Library.init_destination = StartDestination;
        Destination.Library.empty_output_buffer = EmptyDestination;
        Destination.Library.term_destination = FinishDestination;
        Info.dest = &Destination.Library;
    }
    ~TCompressor() { jpeg_destroy_compress(&Info); }
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;
};

struct TTrial {
    TCompressor* Compressor;
    TRead* Source;
    const TMarkers* Markers;
    const std::string* Exif; // empty where no orientation is kept
    bool Progressive;
};

void WriteTrial(void* ATrial)
{
    const auto* trial = static_cast<TTrial*>(ATrial);
    jpeg_compress_struct& info = trial->Compressor->Info;
    jpeg_decompress_struct& source = trial->Source->Decompressor->Info;
    jpeg_copy_critical_parameters(&source, &info);
    info.optimize_coding = TRUE;
    info.arith_code = FALSE; // browsers decode Huffman coding only
    // Without JFIF a decoder takes three components as YCbCr all the same, which the proof checks;
    // its pixel density means nothing on a page.
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = info.write_Adobe_marker || trial->Markers->Adobe;
    if (trial->Progressive)
        jpeg_simple_progression(&info);
    jpeg_write_coefficients(&info, trial->Source->Coefficients);
    if (!trial->Exif->empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(trial->Exif->data()), static_cast<unsigned>(trial->Exif->size()));
    for (std::string_view chunk : trial->Markers->IccChunks)
        jpeg_write_marker(&info, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(chunk.data()), static_cast<unsigned>(chunk.size()));
    jpeg_finish_compress(&info);
}

// Both pictures decoded to the same colour space, a row of each at a time.
struct TProof {
    TDecompressor* Original;
    TDecompressor* Result;
    bool Same = false;
};

J_COLOR_SPACE ComparedSpace(const jpeg_decompress_struct& AInfo)
{
    if (AInfo.jpeg_color_space == JCS_CMYK || AInfo.jpeg_color_space == JCS_YCCK)
        return JCS_CMYK;
    if (AInfo.jpeg_color_space == JCS_UNKNOWN)
        return JCS_UNKNOWN; // the samples as stored
    return AInfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
}

void ComparePixels(void* AProof)
{
    auto* proof = static_cast<TProof*>(AProof);
    jpeg_decompress_struct& original = proof->Original->Info;
    jpeg_decompress_struct& result = proof->Result->Info;
    // Where an Adobe marker stands, viewers take inks as stored inverted: the same samples without
    // it are other colours.
    const bool inks = ComparedSpace(original) == JCS_CMYK;
    if (original.jpeg_color_space != result.jpeg_color_space || (inks && original.saw_Adobe_marker != result.saw_Adobe_marker))
        return;
    original.out_color_space = result.out_color_space = ComparedSpace(original);
    jpeg_start_decompress(&original);
    jpeg_start_decompress(&result);
    if (original.output_width != result.output_width || original.output_height != result.output_height
        || original.output_components != result.output_components)
        return;
    const size_t rowBytes = size_t(original.output_width) * original.output_components;
    std::vector<JSAMPLE> rows(2 * rowBytes);
    JSAMPROW originalRow = rows.data(), resultRow = rows.data() + rowBytes;
    while (original.output_scanline < original.output_height) {
        jpeg_read_scanlines(&original, &originalRow, 1);
        jpeg_read_scanlines(&result, &resultRow, 1);
        if (std::memcmp(originalRow, resultRow, rowBytes) != 0)
            return;
    }
    proof->Same = original.err->num_warnings == 0 && result.err->num_warnings == 0;
}

bool SamePixels(std::string_view AOriginal, const std::string& AResult)
{
    TDecompressor original, result;
    TJpegSource originalSource {&original, reinterpret_cast<const unsigned char*>(AOriginal.data()), AOriginal.size()};
    TJpegSource resultSource {&result, reinterpret_cast<const unsigned char*>(AResult.data()), AResult.size()};
    TProof proof {&original, &result};
    return GuardedJpeg(original.Errors, ReadJpegHeader, &originalSource) == 0 && GuardedJpeg(result.Errors, ReadJpegHeader, &resultSource) == 0
        && GuardedJpeg(original.Errors, ComparePixels, &proof) == 0 && proof.Same;
}

TJpegShrunk Kept(std::string_view AData, String AWhy)
{
    return {std::string(AData), {}, std::move(AWhy)};
}

String NamedWithBytes(const String& AName, size_t ABytes)
{
    return Filled(Translated("JpegShrink", "%1，%2 字节"), {AName, Utf8ToString(std::to_string(ABytes))});
}

// The smallest of the trials, or nothing where none could be written.
std::optional<std::string> SmallestTrial(TRead& ASource, const TMarkers& AMarkers, std::chrono::steady_clock::time_point ADeadline,
    const std::function<bool()>& AStop)
{
    const std::string exif = AMarkers.Orientation == 1 ? std::string() : OrientationExif(AMarkers.Orientation);
    std::optional<std::string> smallest;
    for (const bool progressive : {false, true}) {
        if (smallest && (std::chrono::steady_clock::now() >= ADeadline || (AStop && AStop())))
            break;
        TCompressor compressor;
        TTrial trial {&compressor, &ASource, &AMarkers, &exif, progressive};
        if (GuardedJpeg(compressor.Errors, WriteTrial, &trial) != 0)
            continue;
        if (!smallest || compressor.Destination.Bytes.size() < smallest->size())
            smallest = std::move(compressor.Destination.Bytes);
    }
    return smallest;
}

} // namespace

TJpegShrunk ShrinkJpeg(std::string_view AData, std::chrono::steady_clock::time_point ADeadline, const std::function<bool()>& AStop)
{
    const std::vector<TJpegSegment> segments = JpegSegments(AData);
    if (segments.empty())
        return Kept(AData, Translated("JpegShrink", "不是 JPEG 数据。"));
    const TMarkers markers = ReadMarkers(segments);
    std::optional<std::string> smallest;
    size_t trailing = 0;
    {
        TDecompressor decompressor;
        TJpegSource source {&decompressor, reinterpret_cast<const unsigned char*>(AData.data()), AData.size()};
        if (GuardedJpeg(decompressor.Errors, ReadJpegHeader, &source) != 0)
            return Kept(AData, Translated("JpegShrink", "JPEG 数据读不出来。"));
        const jpeg_decompress_struct& info = decompressor.Info;
        const int64_t pixels = int64_t(info.image_width) * info.image_height;
        if (pixels > int64_t(AData.size()) * MaxJpegPixelsPerByte || JpegCoefficientBytes(info) > MaxPixelBytes / CoefficientCopies)
            return Kept(AData, Translated("JpegShrink", "图片太大，超出了解码的限度。"));
        TRead read {&decompressor};
        if (GuardedJpeg(decompressor.Errors, ReadCoefficients, &read) != 0 || info.err->num_warnings != 0)
            return Kept(AData, Translated("JpegShrink", "JPEG 数据有损坏，原样保留。"));
        trailing = info.src->bytes_in_buffer; // what follows the end of the picture
        smallest = SmallestTrial(read, markers, ADeadline, AStop);
    }
    if (!smallest)
        return Kept(AData, Translated("JpegShrink", "JPEG 数据无法重新写出。"));
    if (smallest->size() >= AData.size())
        return Kept(AData, Translated("JpegShrink", "重新编码后并不更小。"));
    if (AStop && AStop())
        return Kept(AData, Translated("JpegShrink", "已取消。"));
    if (!SamePixels(AData, *smallest))
        return Kept(AData, Translated("JpegShrink", "重新编码后像素有所不同。"));
    TJpegShrunk shrunk {std::move(*smallest), {}, std::nullopt};
    for (const auto& [name, bytes] : markers.Removed)
        shrunk.Removed.push_back(NamedWithBytes(name, bytes));
    if (trailing > 0)
        shrunk.Removed.push_back(NamedWithBytes(Translated("JpegShrink", "图像结束后的数据"), trailing));
    return shrunk;
}
