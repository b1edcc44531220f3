#ifndef _KORVANE_TESTS_PICTUREFILE_H_
#define _KORVANE_TESTS_PICTUREFILE_H_

// A PNG file the program wrote (a screenshot, a frame file), decoded to RGB
// with libpng for checks independent of the engine's own reader.

#include <algorithm>
#include <dirent.h>
#include <png.h>
#include <string>
#include <vector>

#include "core/color.h"
#include "platform/types.h"

/// A decoded picture: RGB, top row first.
struct Picture
{
   S32 width = 0;
   S32 height = 0;
   std::vector<U8> rgb;
   ColorI at(S32 x, S32 y) const
   {
      const U8* p = &rgb[((size_t)y * width + x) * 3];
      return ColorI(p[0], p[1], p[2]);
   }
};

inline bool readPNG(const std::string& path, Picture& picture)
{
   png_image image = {};
   image.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_file(&image, path.c_str()))
      return false;
   image.format = PNG_FORMAT_RGB;
   picture.width = (S32)image.width;
   picture.height = (S32)image.height;
   picture.rgb.resize(PNG_IMAGE_SIZE(image));
   return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

/// The frame files ("frame-NNNNNN.png") a run with --dump-frames wrote into
/// dir, in order.
inline std::vector<std::string> frameFiles(const std::string& dir)
{
   std::vector<std::string> names;
   if (DIR* d = ::opendir(dir.c_str()))
   {
      while (const dirent* entry = ::readdir(d))
         if (std::string(entry->d_name).rfind("frame-", 0) == 0)
            names.push_back(dir + "/" + entry->d_name);
      ::closedir(d);
   }
   std::sort(names.begin(), names.end());
   return names;
}

#endif
