// What this process holds at the moment.
#pragma once

// With what Wine's native libraries, the decoders among them, have allocated.
double ResidentMegabytes();

int ThreadCount();
int HandleCount();
