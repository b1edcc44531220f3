#include "sim/netConnection.h"

bool NetConnection::mFilesWereDownloaded = false;
