#ifndef _KORVANE_TESTS_SCRIPTFILENAMES_H_
#define _KORVANE_TESTS_SCRIPTFILENAMES_H_

// The script tests of a folder: the names of its ".cs" files, without the
// extension, in sorted order (a missing folder has none).

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

inline std::vector<std::string> scriptFileNames(const std::string& directory)
{
   std::vector<std::string> names;
   if (DIR* dir = opendir(directory.c_str()))
   {
      while (dirent* entry = readdir(dir))
      {
         std::string name = entry->d_name;
         if (name.size() > 3 && name.compare(name.size() - 3, 3, ".cs") == 0)
            names.push_back(name.substr(0, name.size() - 3));
      }
      closedir(dir);
   }
   std::sort(names.begin(), names.end());
   return names;
}

#endif
