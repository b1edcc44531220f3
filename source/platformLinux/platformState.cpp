/*
 * Defines the shared state record; empty braces keep the header's defaults.
 */
#include "platformLinux/platformState.h"

LinuxPlatState platState = {};
