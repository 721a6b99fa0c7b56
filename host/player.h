#pragma once

#include "host/media_module.h"
#include "host/options.h"

// Plays the file in a window until it ends or the window is closed, saves the streams and prints a
// summary. Throws HostError.
void PlayFile(const MediaModule& module, const Options& options);
