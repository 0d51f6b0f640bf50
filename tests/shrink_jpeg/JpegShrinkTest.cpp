/*
 * Tests ShrinkJpeg, which before a deadline recodes a JPEG to the same decoded pixels in fewer
 * bytes, naming in Removed the segments it drops, or else returns the input with a reason in
 * KeptBecause. Inputs come from Qt through PictureBytes and from libjpeg through LibraryJpeg, and
 * WithSegment adds segments to them. Results are decoded with DecodeJpeg, and their segments are
 * listed with JpegSegments. The cases cover which segments survive, the choice between sequential
 * and progressive coding, inputs that must be kept, stopping and deadlines, and damage to single
 * bytes.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "JpegFiles.h"
#include "common/ExifBlocks.h"
#include "common/PictureBytes.h"
#include "picture/ExifFields.h"
#include "picture/JpegImage.h"
#include "picture/JpegSegments.h"
#include "shrink/jpeg/JpegShrink.h"

namespace {

using namespace std::chrono_literals;

// These are marker codes of the JPEG standard: APP1 carries EXIF or XMP, APP2 carries ICC profile
// chunks, APP14 carries the colour transform marker, and FE carries comments.
constexpr unsigned char App1 = 0xE1, App2 = 0xE2, App14 = 0xEE, Comment = 0xFE;

std::string Text(const TFile& AFile)
{
    return std::string(AFile.begin(), AFile.end());
}

std::string Text(const QByteArray& ABytes)
{
    return ABytes.toStdString();
}

// A picture with detail in every block, so that its coding has something to gain.
QImage Detailed(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x + y) % 256, (x ^ y) * 5 % 256));
    return image;
}

// A 96 by 64 picture from Qt at quality 90, the input most cases start from.
std::string QtJpeg()
{
    return Text(PictureBytes(Detailed(96, 64), "JPEG", false, 90));
}

std::string ShrinkNow(const std::string& AJpeg)
{
    // Runs ShrinkJpeg with a deadline ten seconds ahead and keeps only its bytes.
    return ShrinkJpeg(AJpeg, std::chrono::steady_clock::now() + 10s).Bytes;
}

QImage Decoded(const std::string& AJpeg)
{
    // The callback accepts every size, so no picture is refused here for its dimensions.
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(AJpeg.data()), AJpeg.size(), [](QSize) { return true; });
}

// The views point into AJpeg, so the string must outlive the returned vector.
std::vector<std::string_view> Payloads(const std::string& AJpeg, unsigned char AMarker)
{
    std::vector<std::string_view> payloads;
    for (const TJpegSegment& segment : JpegSegments(AJpeg))
        if (segment.Marker == AMarker)
            payloads.push_back(segment.Payload);
    return payloads;
}

// Builds an EXIF payload of two IFDs. The first holds a make, the orientation and a pointer to the
// second, which holds GPS latitude fields. The six-byte prefix is the EXIF identifier that an APP1
// payload starts with.
std::string ExifWithOrientationAndGps(uint16_t AOrientation)
{
    const TTiffWriter tiff(false);
    const std::string block = tiff.Block({
        {{tiff.Ascii(ExifMakeTag, "Canon"), tiff.Short(ExifOrientationTag, AOrientation), tiff.Pointer(GpsPointerTag, 1)}},
        {{tiff.Ascii(GpsLatitudeRefTag, "N"), tiff.Rationals(GpsLatitudeTag, {{48, 1}, {51, 1}, {2964, 100}})}},
    });
    return std::string("Exif\0\0", 6) + block;
}

// A segment is named with its payload length plus 4, which counts the two marker bytes and the two
// length bytes, so a 14-byte JFIF payload is named with 18.
std::string Named(const char* AName, size_t APayloadBytes)
{
    return std::string(AName) + "，" + std::to_string(APayloadBytes + 4) + " 字节";
}

// Removed holds String values. Converting them to UTF-8 lets gmock compare them with the expected
// std::string names.
std::vector<std::string> Utf8(const std::vector<String>& ATexts)
{
    std::vector<std::string> texts;
    for (const String& text : ATexts)
        texts.push_back(StringToUtf8(text));
    return texts;
}

// An arithmetic-coded picture with a coefficient in its last block beyond what Huffman coding can
// code, as damaged data may decode to: large enough that a progressive trial has written its
// first scans when it meets that coefficient.
std::string WithOutOfRangeCoefficient()
{
    const std::string source = Text(PictureBytes(Detailed(512, 512), "JPEG", false, 100));
    jpeg_decompress_struct in {};
    jpeg_error_mgr inErrors {};
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(source.data()), source.size());
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    const jpeg_component_info& luma = in.comp_info[0];
    // Opens the last row of luma blocks for writing and sets coefficient 1, the first AC
    // coefficient, of its last block to 30000.
    JBLOCKARRAY rows = in.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&in), coefficients[0], luma.height_in_blocks - 1, 1, TRUE);
    rows[0][luma.width_in_blocks - 1][1] = 30000;
    jpeg_compress_struct out {};
    jpeg_error_mgr outErrors {};
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_compress(&out);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &bytes, &size);
    // Copying the critical parameters keeps the quantisation tables and sampling, so the
    // coefficients keep their meaning. Arithmetic coding is set after the copy so that the copy
    // does not overwrite it.
    jpeg_copy_critical_parameters(&in, &out);
    out.arith_code = TRUE;
    jpeg_write_coefficients(&out, coefficients);
    jpeg_finish_compress(&out);
    std::string jpeg(reinterpret_cast<const char*>(bytes), size);
    jpeg_destroy_compress(&out);
    // jpeg_mem_dest allocates the output buffer, which the caller frees. The decompressor is
    // destroyed last because the coefficient arrays written above live in its memory pool.
    std::free(bytes);
    jpeg_destroy_decompress(&in);
    return jpeg;
}

struct TShrinkCase {
    std::string Name;
    std::string Jpeg;
    // The names of removed parts, compared in any order.
    std::vector<std::string> Removed;
    uint32_t Orientation = 0; // 0: no EXIF block in the result
    std::vector<std::string> Icc {}; // the ICC profile's chunks, in order
    // Whether exactly one APP14 segment must remain.
    bool Adobe = false;
};

std::vector<TShrinkCase> ShrinkCases()
{
    // A JFIF APP0 payload is 14 bytes long.
    const std::string jfif = Named("JFIF 头（APP0）", 14);
    const std::string comment = "written by a test";
    const std::string exif = ExifWithOrientationAndGps(6);
    // The XMP identifier is 29 bytes including its terminating NUL, so the length is given
    // explicitly to keep the NUL.
    const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>";
    // Each ICC chunk starts with the identifier and its NUL, followed by the chunk's sequence
    // number and the chunk count, here 1 of 2 and 2 of 2.
    const std::string icc1 = std::string("ICC_PROFILE\0\x01\x02", 14) + std::string(300, 'a');
    const std::string icc2 = std::string("ICC_PROFILE\0\x02\x02", 14) + std::string(100, 'b');
    TJpegSettings progressive;
    progressive.Width = 80;
    progressive.Height = 40;
    progressive.Progressive = true;
    // Each setting copies the one before and changes only what differs: grey is sequential with
    // one component, CMYK adds the APP14 marker, and YCCK stores CMYK as YCCK.
    TJpegSettings grey = progressive;
    grey.Progressive = false;
    grey.Components = 1;
    grey.Space = JCS_GRAYSCALE;
    TJpegSettings cmyk = grey;
    cmyk.Components = 4;
    cmyk.Space = JCS_CMYK;
    cmyk.AdobeMarker = true;
    TJpegSettings ycck = cmyk;
    ycck.Stored = JCS_YCCK;
    // The orientation 1 case expects no EXIF in the result. It names the block with the
    // orientation-6 block's size, which is equal because only the Short value differs. The
    // trailing bytes are named by their count, 8, with no segment overhead.
    return {
        {"baseline", QtJpeg(), {jfif}},
        {"progressive with a comment", WithSegment(Text(LibraryJpeg(progressive)), Comment, comment), {jfif, Named("注释（COM）", comment.size())}},
        {"grey", Text(LibraryJpeg(grey)), {jfif}},
        {"CMYK", Text(LibraryJpeg(cmyk)), {}, 0, {}, true},
        {"YCCK", Text(LibraryJpeg(ycck)), {}, 0, {}, true},
        {"EXIF orientation, GPS and XMP", WithSegment(WithSegment(QtJpeg(), App1, xmp), App1, exif),
            {jfif, Named("EXIF（APP1）", exif.size()), Named("XMP（APP1）", xmp.size())}, 6},
        {"EXIF orientation 1", WithSegment(QtJpeg(), App1, ExifWithOrientationAndGps(1)), {jfif, Named("EXIF（APP1）", exif.size())}},
        {"ICC profile in two chunks", WithSegment(WithSegment(QtJpeg(), App2, icc2), App2, icc1), {jfif}, 0, {icc1, icc2}},
        {"data after the end", QtJpeg() + "trailing", {jfif, "图像结束后的数据，8 字节"}},
    };
}

TEST(JpegShrink, KeepsPixelsOrientationAndProfileAndNamesWhatItRemoves)
{
    for (const TShrinkCase& test : ShrinkCases()) {
        SCOPED_TRACE(test.Name);
        const TJpegShrunk shrunk = ShrinkJpeg(test.Jpeg, std::chrono::steady_clock::now() + 10s);
        // When a case is kept, its reason is printed.
        ASSERT_FALSE(shrunk.KeptBecause) << StringToUtf8(*shrunk.KeptBecause);
        EXPECT_LT(shrunk.Bytes.size(), test.Jpeg.size());
        const QImage original = Decoded(test.Jpeg);
        ASSERT_FALSE(original.isNull());
        // The decoded pixels must match exactly, so the recoding must be lossless.
        EXPECT_EQ(Decoded(shrunk.Bytes), original);
        EXPECT_THAT(Utf8(shrunk.Removed), testing::UnorderedElementsAreArray(test.Removed));
        std::vector<std::string_view> icc = Payloads(shrunk.Bytes, App2);
        EXPECT_EQ(std::vector<std::string>(icc.begin(), icc.end()), test.Icc);
        EXPECT_EQ(Payloads(shrunk.Bytes, App14).size(), test.Adobe ? 1u : 0u);
        const std::vector<std::string_view> exif = Payloads(shrunk.Bytes, App1);
        if (test.Orientation == 0) {
            EXPECT_TRUE(exif.empty());
            continue;
        }
        // Only the orientation survives in a kept EXIF block.
        ASSERT_EQ(exif.size(), 1u);
        const auto fields = ReadExif(WithoutExifPrefix(exif[0]));
        ASSERT_TRUE(fields);
        ASSERT_EQ(fields->Fields.size(), 1u); // nothing of the GPS position or the camera
        EXPECT_EQ(fields->Unsigned(fields->Fields[0]), test.Orientation);
    }
}

// Both codings are tried and the smaller kept: a large detailed picture codes smaller
// progressively, a tiny one sequentially.
TEST(JpegShrink, ProgressiveWhereThatIsSmaller)
{
    // SOF0 and SOF2 are the frame markers of sequential and progressive coding, so finding one of
    // them shows which coding was kept.
    constexpr unsigned char Sequential = 0xC0, Progressive = 0xC2;
    TJpegSettings tiny;
    // Every other setting stays at its default.
    tiny.Quality = 100;
    const struct {
        const char* Name;
        std::string Jpeg;
        unsigned char Frame;
    } cases[] = {
        {"large", Text(PictureBytes(Detailed(512, 384), "JPEG", false, 95)), Progressive},
        {"tiny", Text(LibraryJpeg(tiny)), Sequential},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string shrunk = ShrinkNow(test.Jpeg);
        EXPECT_EQ(Payloads(shrunk, test.Frame).size(), 1u);
        EXPECT_EQ(Decoded(shrunk), Decoded(test.Jpeg));
    }
}

TEST(JpegShrink, KeepsTheOriginalWhereItCannotProveASmallerOne)
{
    const std::string baseline = QtJpeg();
    // Each of these must come back byte for byte, with a reason and nothing removed: bytes that
    // are not JPEG, truncated data, a header claiming a huge size, output that is already shrunk
    // and gains nothing more, and a coefficient Huffman coding cannot hold.
    struct TKeptCase {
        const char* Name;
        std::string Data;
    } cases[] = {
        {"not JPEG", "plain text"},
        {"cut in half", baseline.substr(0, baseline.size() / 2)},
        {"only its header", baseline.substr(0, 200)},
        {"claiming 60000 x 60000", Text(Resized(LibraryJpeg({}), 60000, 60000))},
        {"shrunk already", ShrinkNow(baseline)},
        {"a coefficient Huffman coding cannot code", WithOutOfRangeCoefficient()},
    };
    for (const TKeptCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const TJpegShrunk shrunk = ShrinkJpeg(test.Data, std::chrono::steady_clock::now() + 10s);
        EXPECT_TRUE(shrunk.KeptBecause);
        EXPECT_EQ(shrunk.Bytes, test.Data);
        EXPECT_TRUE(shrunk.Removed.empty());
    }
}

TEST(JpegShrink, StopsWhenToldAndProvesWhatOneTrialMadePastTheDeadline)
{
    const std::string baseline = QtJpeg();
    // A stop callback that answers true at once leaves the original.
    const TJpegShrunk stopped = ShrinkJpeg(baseline, std::chrono::steady_clock::now() + 10s, [] { return true; });
    EXPECT_TRUE(stopped.KeptBecause);
    EXPECT_EQ(stopped.Bytes, baseline);
    // A deadline already past still lets one trial run, and its result is checked and kept.
    const TJpegShrunk late = ShrinkJpeg(baseline, std::chrono::steady_clock::now() - 1s);
    ASSERT_FALSE(late.KeptBecause);
    EXPECT_LT(late.Bytes.size(), baseline.size());
    EXPECT_EQ(Decoded(late.Bytes), Decoded(baseline));
}

// Whatever byte of a picture is damaged, the shrinker gives the original back or a picture that
// decodes to the same pixels; it never crashes.
TEST(JpegShrink, DamagedPicturesGiveTheOriginalOrTheSamePixels)
{
    const std::string baseline = WithSegment(QtJpeg(), App1, ExifWithOrientationAndGps(3));
    // Damages every 13th byte from 2 on, one at a time, past the two-byte start-of-image marker.
    // XOR with 0x5A changes four bits.
    for (size_t at = 2; at < baseline.size(); at += 13) {
        SCOPED_TRACE(at);
        std::string damaged = baseline;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        const TJpegShrunk shrunk = ShrinkJpeg(damaged, std::chrono::steady_clock::now() + 10s);
        // A kept picture must be the damaged bytes themselves, and a shrunk one must decode
        // exactly as the damaged one does.
        if (shrunk.KeptBecause)
            EXPECT_EQ(shrunk.Bytes, damaged);
        else
            EXPECT_EQ(Decoded(shrunk.Bytes), Decoded(damaged));
    }
}

} // namespace
