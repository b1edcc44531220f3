#ifndef _KORVANE_NETCONNECTION_H_
#define _KORVANE_NETCONNECTION_H_

// What datablocks need to know of the connection to the server. For now a
// single flag: whether this client downloaded files from it, so preloading
// checks that the files it was sent can be had.

#include "platform/types.h"

class NetConnection
{
public:
   /// Set once files were downloaded for the connection; false at start.
   static bool mFilesWereDownloaded;
};

#endif
