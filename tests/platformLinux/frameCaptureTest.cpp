// Screenshots and frame files: what the view presents, read back and
// written as PNG or JPEG.

#include "platformLinux/glTestFixture.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include "core/resManager.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/pictureFile.h"
#include "platformLinux/specialFiles.h"

namespace
{
// Decodes the whole file into picture as tightly packed RGB rows, top row first. A false result
// means only that the file could not be opened.
bool readJPEG(const std::string& path, Picture& picture)
{
   FILE* file = std::fopen(path.c_str(), "rb");
   if (!file)
      return false;
   jpeg_decompress_struct info;
   jpeg_error_mgr error;
   // The error manager has to be in place before jpeg_create_decompress, which may already report
   // through it.
   info.err = jpeg_std_error(&error);
   jpeg_create_decompress(&info);
   jpeg_stdio_src(&info, file);
   jpeg_read_header(&info, TRUE);
   // jpeg_read_header sets a default output colour space and jpeg_start_decompress acts on it, so
   // the choice has to fall between the two. The buffer of three bytes a pixel depends on it.
   info.out_color_space = JCS_RGB;
   jpeg_start_decompress(&info);
   picture.width = (S32)info.output_width;
   picture.height = (S32)info.output_height;
   picture.rgb.resize((size_t)picture.width * picture.height * 3);
   // jpeg_read_scanlines moves output_scanline forward, so each row finds its own place: at width
   // 480, row 2 starts at byte 2 * 480 * 3 = 2880.
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW row = &picture.rgb[(size_t)info.output_scanline * picture.width * 3];
      jpeg_read_scanlines(&info, &row, 1);
   }
   jpeg_finish_decompress(&info);
   jpeg_destroy_decompress(&info);
   std::fclose(file);
   return true;
}

// Tells whether the file can be opened for reading; one that is there but unreadable counts as
// missing.
bool exists(const std::string& path)
{
   FILE* f = std::fopen(path.c_str(), "rb");
   if (f)
      std::fclose(f);
   return f != nullptr;
}

class FrameCaptureTest : public GLTests::GLTestFixture
{
protected:
   // The base makes the GL view first. The resource manager then gets the temporary directory as
   // its writeable path, because screenShot refuses a name outside such a path.
   void SetUp() override
   {
      GLTestFixture::SetUp();
      char resolved[PATH_MAX];
      ASSERT_NE(::realpath(tempDir().path(), resolved), nullptr);
      mRoot = resolved;
      ResManager::create();
      ResourceManager->setWriteablePath(mRoot.c_str());
   }
   // The capture state does not belong to the fixture object, so a pending shot or a running frame
   // dump would reach into the next test. Both are ended while the view still exists; the base
   // releases it last.
   void TearDown() override
   {
      plat::FrameCapture::shutdown();
      plat::FrameCapture::stopFrameDump();
      ResManager::destroy();
      GLTestFixture::TearDown();
   }

   /// Left half red, right half blue, a green square at (100, 50).
   void drawPattern()
   {
      clear(ColorI(255, 0, 0));
      glEnable(GL_SCISSOR_TEST);
      // glClear keeps to the scissor box, so this clear and the next one paint only their own part
      // over the red.
      glScissor(width() / 2, 0, width() / 2, height());
      clear(ColorI(0, 0, 255));
      // Scissor boxes count from the bottom-left corner: at height 320 the box starts at GL row
      // 320 - 50 - 20 = 250, which makes it canvas rows 50 to 69.
      glScissor(100, height() - 50 - 20, 20, 20);
      clear(ColorI(0, 255, 0));
      glDisable(GL_SCISSOR_TEST);
   }

   // Runs screenShot as a script would, through the console. It returns the path even if the call
   // was refused, and an accepted shot is written only by the next present().
   std::string shot(const std::string& name, const char* format)
   {
      std::string path = mRoot + "/" + name;
      const char* argv[] = {"screenShot", path.c_str(), format};
      Con::execute(3, argv);
      return path;
   }

   // Absolute, with links resolved and no slash at the end, so names are joined to it with "/".
   std::string mRoot;
};

TEST_F(FrameCaptureTest, PngShotHoldsTheNextFramePresented)
{
   drawPattern();
   std::string path = shot("shot.png", "png");
   EXPECT_TRUE(plat::FrameCapture::isShotPending());
   EXPECT_FALSE(exists(path));
   // Read back before present(), so the comparison does not depend on what the buffer holds after
   // the swap.
   std::vector<U8> expected = frame();
   present();
   EXPECT_FALSE(plat::FrameCapture::isShotPending());

   Picture picture;
   ASSERT_TRUE(readPNG(path, picture));
   ASSERT_EQ(picture.width, 480);
   ASSERT_EQ(picture.height, 320);
   for (S32 y = 0; y < picture.height; y++)
      for (S32 x = 0; x < picture.width; x++)
      {
         // Four bytes a pixel, top row first: (105, 55) is at (55 * 480 + 105) * 4 = 106020. The
         // frame's alpha byte is left out of the comparison.
         const U8* e = &expected[((size_t)y * 480 + x) * 4];
         ASSERT_EQ(GLTests::colorText(picture.at(x, y)), GLTests::colorText(ColorI(e[0], e[1], e[2])))
            << x << ", " << y;
      }
   // A point inside the green square, checked against a fixed colour. If frame() and the picture
   // were both upside down, the loop above would still pass, but the square would then be at rows
   // 250 to 269.
   EXPECT_EQ(GLTests::colorText(picture.at(105, 55)), GLTests::colorText(ColorI(0, 255, 0)));

   // Only one frame is written.
   std::remove(path.c_str());
   // The shot was used up by the first present(), so the removed file must not come back.
   present();
   EXPECT_FALSE(exists(path));
}

TEST_F(FrameCaptureTest, JpegShotIsCloseToTheFrame)
{
   drawPattern();
   std::string path = shot("shot.jpg", "JPEG");
   present();
   Picture picture;
   ASSERT_TRUE(readJPEG(path, picture));
   ASSERT_EQ(picture.width, 480);
   ASSERT_EQ(picture.height, 320);
   // JPEG is lossy, hence the tolerance. The three points lie well inside their areas, since
   // compression mixes colours along the edges.
   EXPECT_TRUE(near(picture.at(60, 160), ColorI(255, 0, 0), 8));
   EXPECT_TRUE(near(picture.at(360, 160), ColorI(0, 0, 255), 8));
   EXPECT_TRUE(near(picture.at(110, 60), ColorI(0, 255, 0), 8));
}

TEST_F(FrameCaptureTest, RefusedShotsWriteNothing)
{
   drawPattern();
   std::string bmp = shot("shot.bmp", "BMP");
   EXPECT_TRUE(printed("error: screenShot: unknown format \"BMP\" (JPEG or PNG)"));
   EXPECT_FALSE(plat::FrameCapture::isShotPending());

   // Called directly because shot() would put mRoot in front of the name.
   const char* argv[] = {"screenShot", "/korvane-nowhere/shot.png", "PNG"};
   Con::execute(3, argv);
   EXPECT_TRUE(printed("error: screenShot: \"/korvane-nowhere/shot.png\" is not in a writeable path"));
   EXPECT_FALSE(plat::FrameCapture::isShotPending());
   // A refused shot must leave nothing behind that a later frame would write.
   present();
   EXPECT_FALSE(exists(bmp));
}

TEST_F(FrameCaptureTest, AShotThatCannotBeWrittenKeepsTheEarlierOne)
{
   // A file-size limit far below the picture stops the write part way, as a
   // full disk would: the earlier shot at the name stays, the failure is
   // told, and nothing is left beside it. A shot written whole replaces it.
   const struct
   {
      const char* name;
      const char* format;
   } shots[] = {{"shot.png", "PNG"}, {"shot.jpg", "JPEG"}};
   for (const auto& s : shots)
   {
      SCOPED_TRACE(s.format);
      clear(ColorI(255, 0, 0));
      const std::string path = shot(s.name, s.format);
      present();
      const std::string earlier = FileTests::TestTempDir::readFile(path);
      // Twice the limit of 100 bytes set below, as evidence that a picture of this size in one
      // colour cannot fit under it.
      ASSERT_GT(earlier.size(), 200u);

      clear(ColorI(0, 255, 0));
      shot(s.name, s.format);
      struct rlimit limit;
      ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
      // Kept so that the limit can be put back. Only the soft limit is lowered, because a process
      // without privileges cannot raise its hard limit again.
      const struct rlimit unlimited = limit;
      limit.rlim_cur = 100;
      // Past the limit a write fails (instead of the signal ending the process).
      void (*wasHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
      // The signal is ignored before the limit drops and its handler comes back only after the
      // limit is lifted, so no write in between can end the process.
      ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
      present();
      ::setrlimit(RLIMIT_FSIZE, &unlimited);
      std::signal(SIGXFSZ, wasHandler);
      EXPECT_FALSE(plat::FrameCapture::isShotPending());
      // Console lines pile up over both passes, but the path in the message differs, so each pass
      // finds its own line.
      EXPECT_TRUE(printed("error: frame writer: cannot finish \"" + path + "\""));
      EXPECT_EQ(earlier, FileTests::TestTempDir::readFile(path));
      // Collects the entries whose name contains the shot's, which includes a temporary file named
      // after it. In the second pass shot.png is still there but does not match "shot.jpg".
      std::vector<std::string> beside;
      if (DIR* d = ::opendir(mRoot.c_str()))
      {
         while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name).find(s.name) != std::string::npos)
               beside.push_back(e->d_name);
         ::closedir(d);
      }
      EXPECT_EQ(std::vector<std::string>{s.name}, beside);

      // A third colour, so that neither the earlier red shot nor the failed green one can pass for
      // this one.
      clear(ColorI(0, 0, 255));
      shot(s.name, s.format);
      present();
      Picture picture;
      ASSERT_TRUE(std::string(s.format) == "PNG" ? readPNG(path, picture) : readJPEG(path, picture));
      EXPECT_TRUE(near(picture.at(240, 160), ColorI(0, 0, 255), 8));
   }
}

TEST_F(FrameCaptureTest, AShotOntoAPipeOrADeviceIsRefused)
{
   // A FIFO at the shot's name, or a link to a FIFO or to a device node:
   // the shot is refused with an error naming it, and the node stays (a
   // rename would have put a regular file in its place, even over a
   // device when run as root).
   const std::string nodes = mRoot + "/nodes";
   // The targets of the links get a directory of their own, apart from the shots' names in mRoot.
   ASSERT_EQ(0, ::mkdir(nodes.c_str(), 0700));
   const std::string fifo = nodes + "/fifo";
   ASSERT_TRUE(FileTests::makeFifo(fifo));
   const std::string device = FileTests::deviceNode(nodes + "/null");
   const struct
   {
      const char* name;
      std::string leadsTo;   ///< empty: a FIFO at the name itself
   } rows[] = {{"fifo.png", ""}, {"tofifo.png", fifo}, {"todevice.png", device}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      if (std::string(row.name) == "todevice.png" && device.empty())
         continue;   // root that cannot make a node: never the system's own
      const std::string path = mRoot + "/" + row.name;
      if (row.leadsTo.empty())
         ASSERT_TRUE(FileTests::makeFifo(path));
      else
         ASSERT_EQ(0, ::symlink(row.leadsTo.c_str(), path.c_str()));
      // The node is described before and after the shot, so a regular file put in its place would
      // show as a difference. For a link, its target is compared as well.
      const std::string before = FileTests::describeNode(path);
      const std::string endBefore = row.leadsTo.empty() ? "" : FileTests::describeNode(row.leadsTo);
      clear(ColorI(255, 0, 0));
      shot(row.name, "PNG");
      present();
      EXPECT_FALSE(plat::FrameCapture::isShotPending());
      // Two errors are expected: the first gives the reason and, for a link, the target it leads
      // to; the second comes from the frame writer and names the shot.
      EXPECT_TRUE(printed("error: Cannot save " + path +
                          (row.leadsTo.empty() ? ": it is not a regular file"
                                               : ": it leads to " + row.leadsTo + ", which is not a regular file")))
         << consoleText();
      EXPECT_TRUE(printed("error: frame writer: cannot create \"" + path + "\"")) << consoleText();
      EXPECT_EQ(before, FileTests::describeNode(path));
      if (!row.leadsTo.empty())
      {
         EXPECT_EQ(endBefore, FileTests::describeNode(row.leadsTo));
      }
      std::vector<std::string> beside;
      if (DIR* d = ::opendir(mRoot.c_str()))
      {
         while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name).find(".tmp") != std::string::npos)
               beside.push_back(e->d_name);
         ::closedir(d);
      }
      EXPECT_EQ(std::vector<std::string>{}, beside) << "no temporary file is left";
   }
}

// A shot waits for a frame. Shutting down first drops it with a warning, and a present()
// afterwards must not write it.
TEST_F(FrameCaptureTest, AShotNoFrameFollowedIsReportedAtShutdown)
{
   std::string path = shot("late.png", "PNG");
   plat::FrameCapture::shutdown();
   EXPECT_TRUE(printed("warning: screenShot: no frame was presented after the call; \"" + path + "\" was not written"));
   EXPECT_FALSE(plat::FrameCapture::isShotPending());
   present();
   EXPECT_FALSE(exists(path));
}

TEST_F(FrameCaptureTest, FrameFilesEveryNthPresentedFrame)
{
   std::string dir = mRoot + "/frames";
   char error[256] = "";
   ASSERT_TRUE(plat::FrameCapture::startFrameDump(dir.c_str(), 2, error, sizeof(error))) << error;
   // With a step of 2, frames 2 and 4 are written, and the number in the name counts presented
   // frames, not files. Red is 50 times the frame number, so frame 2 holds 100 and frame 4 holds
   // 200.
   for (U8 i = 1; i <= 4; i++)
   {
      clear(ColorI(i * 50, 0, 0));
      present();
   }
   EXPECT_FALSE(exists(dir + "/frame-000001.png"));
   EXPECT_FALSE(exists(dir + "/frame-000003.png"));
   Picture picture;
   ASSERT_TRUE(readPNG(dir + "/frame-000004.png", picture));
   EXPECT_EQ(GLTests::colorText(picture.at(0, 0)), GLTests::colorText(ColorI(200, 0, 0)));
   ASSERT_TRUE(readPNG(dir + "/frame-000002.png", picture));
   EXPECT_EQ(GLTests::colorText(picture.at(479, 319)), GLTests::colorText(ColorI(100, 0, 0)));
}

// Covers two different refusals: a path that is a plain file, and a path below a plain file, where
// no directory can be made.
TEST_F(FrameCaptureTest, UnusableFrameDirectoriesAreRefused)
{
   std::string file = tempDir().writeFile("plain", "x");
   char error[256] = "";
   EXPECT_FALSE(plat::FrameCapture::startFrameDump(file.c_str(), 1, error, sizeof(error)));
   EXPECT_NE(std::string(error).find("is not a directory"), std::string::npos) << error;
   EXPECT_FALSE(plat::FrameCapture::startFrameDump((file + "/sub").c_str(), 1, error, sizeof(error)));
   EXPECT_NE(std::string(error).find("cannot make"), std::string::npos) << error;
}
}
