// JPEG reading and writing through libjpeg (version-62 structures), with
// source and destination managers over engine streams. A fatal codec error
// is printed to the console and comes back here through longjmp; the codec
// is destroyed and the call returns false.

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

namespace
{
const U32 BufferSize = 4096;

//------------------------------------------------------------------ errors

struct ErrorManager
{
   // Must stay the first member: libjpeg holds only a pointer to this part, and the callbacks cast
   // it back to ErrorManager to reach jump.
   jpeg_error_mgr pub;
   jmp_buf jump;
};

// libjpeg requires that this callback does not return. It jumps to whichever setjmp last filled
// errors.jump: first the one in readJPEG or writeJPEG, later the one in decodeJPEG or encodeJPEG.
void jpegErrorExit(j_common_ptr cinfo)
{
   char message[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, message);
   Con::errorf("JPEG error: %s", message);
   longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void jpegOutputMessage(j_common_ptr cinfo)
{
   char message[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, message);
   Con::warnf("JPEG warning: %s", message);
}

// jpeg_std_error fills the whole table with defaults, so the two replacements have to come after
// it.
void initErrors(ErrorManager& errors)
{
   jpeg_std_error(&errors.pub);
   errors.pub.error_exit = jpegErrorExit;
   errors.pub.output_message = jpegOutputMessage;
}

/// Progressive files may hold any number of scans; a damaged or hostile
/// one with thousands would keep the decoder busy for minutes.
const int MaxScans = 1000;

// Runs as libjpeg's progress callback while decoding. Scan 1000 still passes; scan 1001 leaves
// through the same jump as a fatal codec error.
void limitScans(j_common_ptr cinfo)
{
   if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans)
   {
      Con::errorf("GBitmap::readJPEG: more than %d scans", MaxScans);
      longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
   }
}

//------------------------------------------------------------------ source

struct SourceManager
{
   // First member for the same reason as in ErrorManager: cinfo->src is cast back to
   // SourceManager.
   jpeg_source_mgr pub;
   Stream* stream;
   // Tells an empty file, which is a fatal error, from one that breaks off later, which only gets
   // a warning and a made-up end marker.
   bool startOfFile;
   bool suppliedEnd;   ///< the file ended early and an end marker was made up
   JOCTET buffer[BufferSize];
};

void initSource(j_decompress_ptr cinfo)
{
   reinterpret_cast<SourceManager*>(cinfo->src)->startOfFile = true;
}

// Refills the buffer from its start. It returns TRUE whenever it returns, because FALSE would ask
// libjpeg to suspend decoding; ERREXIT leaves through jpegErrorExit instead.
boolean fillInputBuffer(j_decompress_ptr cinfo)
{
   SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
   U32 count = BitmapStream::readSome(*src->stream, src->buffer, BufferSize);
   if (count == 0)
   {
      if (src->startOfFile)
         ERREXIT(cinfo, JERR_INPUT_EMPTY);
      WARNMS(cinfo, JWRN_JPEG_EOF);
      // Supply an end-of-image marker, as libjpeg's own file source does.
      src->suppliedEnd = true;
      src->buffer[0] = (JOCTET)0xFF;
      src->buffer[1] = (JOCTET)JPEG_EOI;
      count = 2;
   }
   src->pub.next_input_byte = src->buffer;
   src->pub.bytes_in_buffer = count;
   src->startOfFile = false;
   return TRUE;
}

// Skips data that may reach past the buffer. With 1000 bytes buffered and 10000 to skip, three
// full refills reduce the count to 9000, 4904 and 808, and the last 808 are stepped over within
// the buffer. At the end of the file the two-byte end markers keep the loop moving.
void skipInputData(j_decompress_ptr cinfo, long count)
{
   SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
   if (count <= 0)
      return;
   while (count > (long)src->pub.bytes_in_buffer)
   {
      count -= (long)src->pub.bytes_in_buffer;
      fillInputBuffer(cinfo);
   }
   src->pub.next_input_byte += count;
   src->pub.bytes_in_buffer -= (size_t)count;
}

void termSource(j_decompress_ptr)
{
}

//------------------------------------------------------------------ destination

struct DestinationManager
{
   jpeg_destination_mgr pub;
   Stream* stream;
   JOCTET buffer[BufferSize];
};

bool streamWriteAll(Stream& stream, const void* data, U32 size)
{
   return size == 0 || stream.write(size, data);
}

void initDestination(j_compress_ptr cinfo)
{
   DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = BufferSize;
}

// Called when the buffer is full. The full BufferSize is written without consulting
// free_in_buffer, which libjpeg does not keep up to date at this point.
boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
   DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
   if (!streamWriteAll(*dest->stream, dest->buffer, BufferSize))
      ERREXIT(cinfo, JERR_FILE_WRITE);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = BufferSize;
   return TRUE;
}

// Writes what is left when compression finishes: with 3000 bytes free, 4096 - 3000 = 1096 go out.
// The stream status is checked as well, so an error it still reports fails the whole write.
void termDestination(j_compress_ptr cinfo)
{
   DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
   const U32 count = BufferSize - (U32)dest->pub.free_in_buffer;
   if (!streamWriteAll(*dest->stream, dest->buffer, count))
      ERREXIT(cinfo, JERR_FILE_WRITE);
   if (dest->stream->getStatus() != Stream::Ok && dest->stream->getStatus() != Stream::EOS)
      ERREXIT(cinfo, JERR_FILE_WRITE);
}

bool decodeJPEG(GBitmap& bitmap, jpeg_decompress_struct& cinfo, ErrorManager& errors)
{
   // Sets the jump target again so that a fatal error lands here and returns false normally,
   // letting readJPEG destroy the codec and empty the bitmap.
   if (setjmp(errors.jump))
      return false;
   jpeg_read_header(&cinfo, TRUE);

   GBitmap::BitmapFormat format;
   // jpeg_read_header has already proposed an output space: grey stays grey and YCbCr becomes RGB.
   // Others, such as CMYK, are refused.
   if (cinfo.out_color_space == JCS_GRAYSCALE)
      format = GBitmap::Alpha;
   else if (cinfo.out_color_space == JCS_RGB)
      format = GBitmap::RGB;
   else
   {
      Con::errorf("GBitmap::readJPEG: unsupported colour space %d", (int)cinfo.jpeg_color_space);
      return false;
   }
   // Refuse absurd sizes before the codec allocates for them.
   if ((U64)cinfo.image_width * cinfo.image_height * GBitmap::getFormatBytesPerPixel(format) > GBitmap::MaxByteSize)
   {
      Con::errorf("GBitmap::readJPEG: %ux%u image is too large", (U32)cinfo.image_width, (U32)cinfo.image_height);
      return false;
   }
   jpeg_start_decompress(&cinfo);
   // Rows are decoded straight into the bitmap, so the codec's component count must equal the
   // bytes per pixel or a row would have the wrong length.
   if ((U32)cinfo.output_components != GBitmap::getFormatBytesPerPixel(format) ||
       !bitmap.allocateBitmap(cinfo.output_width, cinfo.output_height, false, format))
      return false;
   while (cinfo.output_scanline < cinfo.output_height)
   {
      // jpeg_read_scanlines advances output_scanline itself, which moves the loop to the next row.
      JSAMPROW row = bitmap.getAddress(0, (S32)cinfo.output_scanline);
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
         return false;
   }
   // The codec pads a file cut short inside the image data with grey; such
   // a picture is not what the file holds.
   if (reinterpret_cast<SourceManager*>(cinfo.src)->suppliedEnd)
   {
      Con::errorf("GBitmap::readJPEG: the file ends inside the image data");
      return false;
   }
   jpeg_finish_decompress(&cinfo);
   return true;
}

bool encodeJPEG(const GBitmap& bitmap, jpeg_compress_struct& cinfo, ErrorManager& errors, U8* blankRow)
{
   if (setjmp(errors.jump))
      return false;
   cinfo.image_width = getMax(bitmap.width, U32(1));
   cinfo.image_height = getMax(bitmap.height, U32(1));
   cinfo.input_components = (int)bitmap.bytesPerPixel;
   cinfo.in_color_space = bitmap.internalFormat == GBitmap::RGB ? JCS_RGB : JCS_GRAYSCALE;
   // The defaults depend on in_color_space, so that is set first. The quality call follows because
   // the defaults would overwrite its tables.
   jpeg_set_defaults(&cinfo);
   jpeg_set_quality(&cinfo, gJpegQuality, FALSE);
   jpeg_start_compress(&cinfo, TRUE);
   const bool empty = bitmap.width == 0 || bitmap.height == 0;
   while (cinfo.next_scanline < cinfo.image_height)
   {
      // A bitmap without pixels is written as one blank pixel.
      JSAMPROW row = empty ? blankRow : const_cast<JSAMPROW>(bitmap.getAddress(0, (S32)cinfo.next_scanline));
      jpeg_write_scanlines(&cinfo, &row, 1);
   }
   jpeg_finish_compress(&cinfo);
   return true;
}
}

bool GBitmap::readJPEG(Stream& stream)
{
   jpeg_decompress_struct cinfo;
   ErrorManager errors;
   initErrors(errors);
   cinfo.err = &errors.pub;
   if (setjmp(errors.jump))
      return false;
   // Clears the structure except for a few fields such as err. That is why err is set before it,
   // and src and progress after it.
   jpeg_create_decompress(&cinfo);

   SourceManager source;
   source.pub.init_source = initSource;
   source.pub.fill_input_buffer = fillInputBuffer;
   source.pub.skip_input_data = skipInputData;
   source.pub.resync_to_restart = jpeg_resync_to_restart;
   source.pub.term_source = termSource;
   // Starting with no buffered bytes makes the first read call fillInputBuffer.
   source.pub.bytes_in_buffer = 0;
   source.pub.next_input_byte = nullptr;
   source.stream = &stream;
   source.startOfFile = true;
   source.suppliedEnd = false;
   cinfo.src = &source.pub;
   jpeg_progress_mgr progress;
   progress.progress_monitor = limitScans;
   cinfo.progress = &progress;

   const bool ok = decodeJPEG(*this, cinfo, errors);
   jpeg_destroy_decompress(&cinfo);
   if (!ok)
      deleteImage();
   return ok;
}

bool GBitmap::writeJPEG(Stream& stream) const
{
   if ((internalFormat != RGB && internalFormat != Alpha) || height > 4095)
      return false;

   jpeg_compress_struct cinfo;
   ErrorManager errors;
   initErrors(errors);
   cinfo.err = &errors.pub;
   if (setjmp(errors.jump))
      return false;
   jpeg_create_compress(&cinfo);

   DestinationManager destination;
   destination.pub.init_destination = initDestination;
   destination.pub.empty_output_buffer = emptyOutputBuffer;
   destination.pub.term_destination = termDestination;
   destination.stream = &stream;
   cinfo.dest = &destination.pub;

   // Large enough for the single pixel that encodeJPEG writes for an empty bitmap, whether grey or
   // RGB.
   U8 blankRow[4] = {0, 0, 0, 0};
   const bool ok = encodeJPEG(*this, cinfo, errors, blankRow);
   jpeg_destroy_compress(&cinfo);
   return ok;
}
