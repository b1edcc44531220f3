// The korvane program.

#include "platformLinux/linuxProcessEntry.h"

int main(int argc, char** argv)
{
   return plat::runProcess(argc, argv);
}
